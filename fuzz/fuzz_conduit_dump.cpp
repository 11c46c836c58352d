// Damaged handheld databases through the whole dump: the stand-in's sync
// manager reads them, the conduit decodes, looks up and writes.
#include <cstdint>
#include <cstring>

#include "conduit/transaction_dump.h"
#include "fuzz/conduit_fuzz_input.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"

namespace {

struct Folders {
  fixtures::TempFolder handheld;
  fixtures::TempFolder user;
  std::vector<conduit_fuzz::Bytes> base = conduit_fuzz::BaseFiles();
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Folders& folders = TheFolders();
  const auto files = conduit_fuzz::FilesOf({data, size}, folders.base);
  for (std::size_t i = 0; i < conduit_fuzz::kFileCount; ++i) {
    fixtures::WriteBytes(folders.handheld / conduit_fuzz::kFiles[i], files[i]);
  }
  cdk::ClearLog();
  cdk::ConnectHandheld(folders.handheld.path());
  ConduitHandle conduit = 0;
  SyncRegisterConduit(&conduit);
  SyncProperties properties;
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  std::strncpy(properties.local_path, folders.user.path().c_str(), sizeof properties.local_path - 1);
  ruv_conduit::DumpTransactions(properties);
  SyncUnRegisterConduit(conduit);
  cdk::DisconnectHandheld();
  return 0;
}
