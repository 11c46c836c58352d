// Settings and log files opened only when they are regular files: a FIFO or
// a device under such a name would hang the host or swallow what it writes.
// The open itself never waits (O_NONBLOCK); the type is checked on what was
// opened, so nothing can swap the file in between.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace hotsync {

// The content of `path`. Nothing with `error` empty when it does not exist;
// nothing with `error` set when it is no regular file or cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& error);

// `path` opened for appending, created when missing; null with `error` set
// when it is no regular file or cannot be opened.
std::FILE* AppendToRegularFile(const std::filesystem::path& path, std::string& error);

// Empty when `path` is missing or a regular file, else why it must not be replaced.
std::string RefuseIfNotRegular(const std::filesystem::path& path);

}  // namespace hotsync
