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

#include "outcome/outcome.h"

namespace hotsync {

// Far more than any settings file the host reads ever holds.
inline constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;

// `path` opened for reading: the descriptor, in blocking mode again, or -1
// when it does not exist. Fails when it is no regular file or cannot be
// opened.
outcome::Result<int> OpenRegularFile(const std::filesystem::path& path);

// The content of a settings file, or nothing when it does not exist. Fails
// when it is no regular file, is larger than kMaxSettingsFileSize or cannot
// be read.
outcome::Result<std::optional<std::string>> ReadSettingsFile(const std::filesystem::path& path);

// `path` opened for appending, created when missing. Fails when it is no
// regular file or cannot be opened.
outcome::Result<std::FILE*> AppendToRegularFile(const std::filesystem::path& path);

}  // namespace hotsync
