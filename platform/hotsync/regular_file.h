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
#include <string_view>

#include "safe_write/file_entry.h"

namespace hotsync {

// Far more than any settings file the host reads ever holds.
inline constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;

// `path` opened for reading: the descriptor, in blocking mode again; -1 with
// `error` empty when it does not exist, with `error` set when it is no
// regular file or cannot be opened.
int OpenRegularFile(const std::filesystem::path& path, std::string& error);

// A settings file read to be written back: what it holds (nothing when it
// does not exist) and the directory entry it was read through, which the
// write-back replaces.
struct SettingsFile {
  safe_write::FileEntry entry;
  std::string content;
};

// Nothing, with `error` set, when `path` is no regular file, is larger than
// kMaxSettingsFileSize or cannot be read; a missing file reads as empty.
std::optional<SettingsFile> ReadSettingsFile(const std::filesystem::path& path, std::string& error);

// Replaces the file read with `content`, through the entry it was read
// through, unless that entry holds anything else now. Returns an error text,
// empty on success; `parted_links`, when given, tells that the file had
// other hard links, which keep the old content.
std::string WriteBack(const SettingsFile& file, std::string_view content, bool* parted_links = nullptr);

// `path` opened for appending, created when missing; null with `error` set
// when it is no regular file or cannot be opened.
std::FILE* AppendToRegularFile(const std::filesystem::path& path, std::string& error);

}  // namespace hotsync
