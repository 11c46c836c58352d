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

#include "outcome/outcome.h"
#include "safe_write/file_entry.h"

namespace hotsync {

// Far more than any settings file the host reads ever holds.
inline constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;

// `path` opened for reading: the descriptor, in blocking mode again, or -1
// when it does not exist. Fails when it is no regular file or cannot be
// opened.
outcome::Result<int> OpenRegularFile(const std::filesystem::path& path);

// A settings file read to be written back: what it holds (nothing when it
// does not exist) and the directory entry it was read through, which the
// write-back replaces.
struct SettingsFile {
  safe_write::FileEntry entry;
  std::string content;
};

// Fails when `path` is no regular file, is larger than kMaxSettingsFileSize
// or cannot be read; a missing file reads as empty.
outcome::Result<SettingsFile> ReadSettingsFile(const std::filesystem::path& path);

struct WrittenBack {
  bool parted_links = false;  // the file had other hard links, which keep the old content
};

// Replaces the file read with `content`, through the entry it was read
// through; fails when that entry holds anything else now.
outcome::Result<WrittenBack> WriteBack(const SettingsFile& file, std::string_view content);

// `path` opened for appending, created when missing. Fails when it is no
// regular file or cannot be opened.
outcome::Result<std::FILE*> AppendToRegularFile(const std::filesystem::path& path);

}  // namespace hotsync
