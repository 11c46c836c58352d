// Loading a conduit library and finding its five entry points by name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "outcome/outcome.h"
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

// The library at `path` with every entry point resolved; fails when it
// cannot be loaded or lacks one of them.
outcome::Result<LoadedConduit> LoadConduit(const std::filesystem::path& path);

}  // namespace hotsync
