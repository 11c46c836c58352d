// The conduit manager's registry: which conduit library HotSync runs for
// which creator ID. It is a text file in HotSync Manager's core folder, one
// conduit a line: creator ID, absolute library path and name, separated by
// tabs. Written by CondMgr.dll; read by the sync host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"

namespace condmgr {

inline constexpr char kCorePathVariable[] = "CONDMGR_CORE_PATH";
inline constexpr char kRegistryFileName[] = "conduits.txt";
// Beside the registry: locked for each change, so that programs changing
// the registry at once keep each other's changes.
inline constexpr char kRegistryLockFileName[] = "conduits.txt.lock";
inline constexpr char kLibraryFileName[] = "CondMgr.dll";

struct Conduit {
  std::string creator_id;  // four printable ASCII characters
  std::string library;     // absolute path of the conduit library
  std::string name;
  bool operator==(const Conduit&) const = default;
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// The core folder: $CONDMGR_CORE_PATH, else $XDG_DATA_HOME/HotSync, else
// $HOME/.local/share/HotSync. Relative settings are ignored, so every
// program finds the same registry wherever it runs. Nothing when none is set.
std::optional<std::filesystem::path> CoreFolderFrom(const EnvironmentLookup& getenv);
std::optional<std::filesystem::path> CoreFolder();

bool IsValidCreatorId(std::string_view creator_id);
bool IsValidConduit(const Conduit& conduit);

// The registry text. Parsing skips blank lines and '#' comments and refuses
// a text with any other line that is not a valid conduit.
std::optional<std::vector<Conduit>> ParseRegistry(std::string_view text);
std::string FormatRegistry(const std::vector<Conduit>& conduits);

// Far more than the lines of every conduit there is.
inline constexpr std::uint64_t kMaxRegistrySize = 1 << 20;

// Results are the CM_* codes of condmgr.h.
// A missing registry file is an empty registry; one larger than
// kMaxRegistrySize is refused by its size, unread.
std::int32_t LoadRegistry(const std::filesystem::path& core_folder, std::vector<Conduit>& conduits);
// Both hold the registry's lock while they read, change and write it, and
// write it through the entry they read it from: a registry that became a
// link, a FIFO or another file meanwhile is left alone (CM_ERR_REGISTRY_WRITE).
// Replaces what is registered for the conduit's creator ID; creates the core folder.
std::int32_t RegisterConduit(const std::filesystem::path& core_folder, const Conduit& conduit);
std::int32_t RemoveConduit(const std::filesystem::path& core_folder, std::string_view creator_id);

// The library registered for `creator_id` in the core folder of this
// environment; fails, saying why, when there is none (no core folder, an
// unreadable registry, no registration).
outcome::Result<std::filesystem::path> FindRegisteredConduit(std::string_view creator_id);

}  // namespace condmgr
