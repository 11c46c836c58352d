// Settings, log and handheld files opened only when they are regular files:
// a FIFO or a device under such a name would hang the host or swallow what
// it writes. The open itself never waits (O_NONBLOCK); the type is checked
// on what was opened, so nothing can swap the file in between.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace hotsync {

// Far more than any settings file the host reads ever holds.
inline constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;

// `path` opened for reading: the descriptor, in blocking mode again; -1 with
// `error` empty when it does not exist, with `error` set when it is no
// regular file or cannot be opened.
int OpenRegularFile(const std::filesystem::path& path, std::string& error);

// The content of a settings file. Nothing with `error` empty when it does
// not exist; nothing with `error` set when it is no regular file, is larger
// than kMaxSettingsFileSize or cannot be read.
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path, std::string& error);

// `path` opened for appending, created when missing; null with `error` set
// when it is no regular file or cannot be opened.
std::FILE* AppendToRegularFile(const std::filesystem::path& path, std::string& error);

}  // namespace hotsync
