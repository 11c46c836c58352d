// Loading a conduit library and finding its five entry points by name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/cdk/conduit_api.h"

namespace hotsync {

struct LoadedConduit {
  std::shared_ptr<void> library;  // unloaded with the last copy
  OpenConduitFn open = nullptr;
  GetConduitNameFn name = nullptr;
  GetConduitVersionFn version = nullptr;
  GetConduitInfoFn info = nullptr;
  ConfigureConduitFn configure = nullptr;
};

// The library at `path` with every entry point resolved; none, and the
// reason in `error`, when it cannot be loaded or lacks one of them.
std::optional<LoadedConduit> LoadConduit(const std::filesystem::path& path, std::string& error);

}  // namespace hotsync
