// Damaged handheld databases through the whole dump: the stand-in's sync
// manager reads them (from memory: writing them to a folder would cost far
// more than the dump), the conduit decodes, looks up and writes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "conduit/transaction_dump.h"
#include "formats/pdb/database_files.h"
#include "fuzz/conduit_fuzz_input.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"

namespace {

// The dump file goes to a folder in memory where the system has one.
std::filesystem::path UserFolderParent() {
  std::error_code ec;
  return std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
             ? std::filesystem::path("/dev/shm")
             : std::filesystem::temp_directory_path();
}

// The files under the names the conduit asks for, so that each is found at
// the first look (the case-blind search is the readers' tests' business).
std::vector<std::filesystem::path> HandheldPaths() {
  const std::string_view databases[] = {pdb::kTransactionDb, pdb::kAccountDb, pdb::kCurrencyDb,
                                        pdb::kCategoryDb,    pdb::kTripDb,    pdb::kProjectDb};
  std::vector<std::filesystem::path> paths;
  for (const std::string_view db : databases) paths.push_back("/handheld/" + std::string(db) + ".pdb");
  paths.emplace_back("/handheld/Saved_Preferences.prc");
  return paths;
}

// The dump files are links to /dev/null: the dump writes through the same
// code, without the twenty-odd system calls of replacing a file per input
// (the replacing is the unit tests' business, with every step failed there).
// A dump into a device is not followed by the purge, which each input runs
// afterwards.
struct Folders {
  Folders() {
    for (const char* name : {"Transactions.tsv", "Transactions.csv"}) {
      std::filesystem::create_symlink("/dev/null", user / name);
    }
  }
  pdb::MemoryFiles handheld;
  const std::vector<std::filesystem::path> paths = HandheldPaths();
  fixtures::TempFolder user{UserFolderParent()};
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
    folders.handheld.Put(folders.paths[i], files[i]);
  }
  cdk::ClearLog();
  cdk::ConnectHandheld("/handheld", &folders.handheld);
  ConduitHandle conduit = 0;
  SyncRegisterConduit(&conduit);
  SyncProperties properties;
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  std::strncpy(properties.local_path, folders.user.path().c_str(), sizeof properties.local_path - 1);
  conduit::DumpTransactions(properties);
  // A dump into a device leaves the handheld unpurged: its purge is run here.
  if (DbHandle db = 0; SyncOpenDB(pdb::kTransactionDb.data(), 0, &db, open_mode::kRead) == 0) {
    SyncPurgeDeletedRecs(db);
    SyncCloseDB(db);
  }
  SyncUnRegisterConduit(conduit);
  cdk::DisconnectHandheld();
  return 0;
}
