// The sync type chosen with --configure, kept in the user's folder between
// runs: a permanent choice, and one for the next synchronisation only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "outcome/outcome.h"

namespace hotsync {

inline constexpr char kKeptSyncTypeFile[] = "hotsync-host.conf";

struct KeptSyncType {
  std::optional<std::int32_t> permanent;
  std::optional<std::int32_t> next;  // used by the next synchronisation, then dropped

  // What a synchronisation runs with when no type is asked for.
  std::int32_t Current() const;

  friend bool operator==(const KeptSyncType&, const KeptSyncType&) = default;
};

// What the settings file's `text` keeps; lines it does not know are ignored.
KeptSyncType ParseKeptSyncType(std::string_view text);

// Nothing kept when the file is missing; lines it does not know are
// ignored. Fails when it is no regular file or cannot be read.
outcome::Result<KeptSyncType> ReadKeptSyncType(const std::filesystem::path& user_dir);

// Reads the file afresh, lets `change` change what it keeps, and writes it
// back, through the entry it was read from, only when something changed:
// the lines of the values changed, every other line as it was. Run under the
// lock of the user's folder (SyncLock), so that a synchronisation and a
// configuration never write over each other's choice.
outcome::Result<> ChangeKeptSyncType(const std::filesystem::path& user_dir,
                                     const std::function<void(KeptSyncType&)>& change);

}  // namespace hotsync
