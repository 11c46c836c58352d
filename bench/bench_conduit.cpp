// The dump of 65,535 transactions through the CDK stand-in against the
// viewer's load of the same folder. Prints the ratio (target: at most 10).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "conduit/transaction_dump.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"

namespace {

constexpr int kTransactions = 65535;

struct Folders {
  fixtures::TempFolder handheld;
  fixtures::TempFolder user;
  Folders() { fixtures::LargeBackup(kTransactions, 10).Write(handheld.path()); }
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// One whole synchronisation: the stand-in reads the folder, the conduit dumps.
void BM_DumpThroughStandIn(benchmark::State& state) {
  Folders& folders = TheFolders();
  SyncProperties properties;
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  std::strncpy(properties.local_path, folders.user.path().c_str(), sizeof properties.local_path - 1);
  for (auto _ : state) {
    cdk::ConnectHandheld(folders.handheld.path());
    ConduitHandle conduit = 0;
    SyncRegisterConduit(&conduit);
    const std::int32_t status = ruv_conduit::DumpTransactions(properties);
    SyncUnRegisterConduit(conduit);
    cdk::DisconnectHandheld();
    if (status != 0) state.SkipWithError(("dump status " + std::to_string(status)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_DumpThroughStandIn)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ViewerLoad(benchmark::State& state) {
  Folders& folders = TheFolders();
  for (auto _ : state) {
    MoneyData data;
    std::string message;
    const std::int32_t result = data.Load(folders.handheld.path().string(), 2, message);
    if (result == kLoadFailed) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(data.records.count());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}
BENCHMARK(BM_ViewerLoad)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Folders in memory where there is such a file system: each dump writes
  // megabytes, and the disk's writeback of earlier runs would be measured too.
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) {
    setenv("TMPDIR", "/dev/shm", 0);
  }
  return bench_support::RunAndPrintRatios(
      argc, argv, {{"conduit dump / viewer load", "BM_DumpThroughStandIn", "BM_ViewerLoad", 10}});
}
