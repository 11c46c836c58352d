// The sync type chosen with --configure, kept in the user's folder between
// runs: a permanent choice, and one for the next synchronisation only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "outcome/outcome.h"

namespace hotsync {

inline constexpr char kKeptSyncTypeFile[] = "hotsync-host.conf";

struct KeptSyncType {
  std::optional<std::int32_t> permanent;
  std::optional<std::int32_t> next;  // used by the next synchronisation, then dropped

  // What a synchronisation runs with when no type is asked for.
  std::int32_t Current() const;
};

// Nothing kept when the file is missing; lines it does not know are
// ignored. Fails when it is no regular file or cannot be read.
outcome::Result<KeptSyncType> ReadKeptSyncType(const std::filesystem::path& user_dir);

outcome::Result<> WriteKeptSyncType(const std::filesystem::path& user_dir, const KeptSyncType& kept);

}  // namespace hotsync
