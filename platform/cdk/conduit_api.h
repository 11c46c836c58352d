// What HotSync Manager and a conduit hand each other through the conduit's
// five entry points: the records passed by reference, the sync types, and
// the codes of GetConduitInfo. The byte offsets are part of the contract.
#pragma once

#include <cstddef>
#include <cstdint>

// Sync types in the sync manager's numbering.
namespace sync_type {
inline constexpr std::int32_t kFast = 0;
inline constexpr std::int32_t kSlow = 1;
inline constexpr std::int32_t kHandheldOverwritesDesktop = 2;
inline constexpr std::int32_t kDesktopOverwritesHandheld = 3;
inline constexpr std::int32_t kDoNothing = 6;
}  // namespace sync_type

// How long a choice made in ConfigureConduit holds.
namespace preference_kind {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kPermanent = 1;  // becomes the default
inline constexpr std::int32_t kTemporary = 2;  // the next synchronisation only
}  // namespace preference_kind

// Argument of OpenConduit: one synchronisation.
struct SyncProperties {
  std::int32_t sync_type = sync_type::kFast;
  char local_path[256] = {};  // the synchronising user's desktop folder, NUL-terminated
  char user_name[64] = {};    // the handheld user's name
  // The host's bounds on the conduit's history of dumps: how many syncs'
  // entries and how many days of them to keep (0: no bound), and whether
  // those bounds may take an entry holding the only copy of a purged
  // transaction (1) or must keep it (0).
  std::int32_t history_keep_syncs = 0;
  std::int32_t history_keep_days = 0;
  std::int32_t history_prune_purged = 0;
};
static_assert(offsetof(SyncProperties, local_path) == 4);

// Argument of ConfigureConduit. The conduit writes the last two fields only.
struct SyncPreference {
  std::uint32_t version = 0;
  char conduit_key[256] = {};  // where HotSync Manager keeps this conduit's settings
  char user_path[256] = {};    // the user's desktop folder
  std::int32_t preference_kind = preference_kind::kNone;
  std::int32_t sync_type = sync_type::kFast;
};
static_assert(offsetof(SyncPreference, preference_kind) == 516);
static_assert(offsetof(SyncPreference, sync_type) == 520);

// GetConduitInfo: what is asked for, the name request record, the results.
namespace conduit_info {
inline constexpr std::int32_t kName = 0;
inline constexpr std::int32_t kWindowLibraryVersion = 1;
inline constexpr std::int32_t kDefaultAction = 2;

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kUnknownType = 0x1070;
inline constexpr std::int32_t kNullOutput = 0x1071;
inline constexpr std::int32_t kBadOutputSize = 0x1073;
inline constexpr std::int32_t kMissingRequest = 0x1074;
inline constexpr std::int32_t kBadRequest = 0x1075;
inline constexpr std::int32_t kNullOutputSize = 0x1077;

inline constexpr std::uint32_t kNameRequestVersion = 1;
}  // namespace conduit_info

struct ConduitNameRequest {
  std::uint32_t version = conduit_info::kNameRequestVersion;
  std::uint32_t size = 80;  // of this record
  std::uint32_t creator = 0;
  std::uint32_t reserved = 0;
  char user_name[64] = {};
};
static_assert(sizeof(ConduitNameRequest) == 80);

// HotSync Manager's progress callback; conduits may ignore it.
using ProgressCallback = void (*)(const char* text);

// The entry points as HotSync Manager resolves them by name.
using OpenConduitFn = std::int32_t (*)(ProgressCallback progress, SyncProperties* properties);
using GetConduitNameFn = std::int32_t (*)(char* name, std::uint16_t length);
using GetConduitVersionFn = std::int32_t (*)();
using GetConduitInfoFn = std::int32_t (*)(std::int32_t type, void* request, void* out,
                                          std::uint32_t* out_size);
using ConfigureConduitFn = std::int32_t (*)(SyncPreference* preference);
