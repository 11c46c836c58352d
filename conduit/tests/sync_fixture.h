// What the conduit's tests share: a small household on the handheld, the
// records that make every lookup run or the purge act, and one dump run
// against a handheld folder as a sync host runs it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conduit/transaction_dump.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "platform/cdk/call_control.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/sync_manager.h"
#include "safe_write/atomic_file_faults.h"
#include "testing/fixtures.h"

namespace conduit {

inline std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// Two dollar accounts and a euro account, one name in each list.
inline fixtures::SecondGenerationBackup Household() {
  fixtures::SecondGenerationBackup b;
  b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}, {3, "Euro", 2}};
  b.currencies = {{1, "USD", 1, true}, {2, "EUR", 0.9}};
  b.categories = {{1, "Food"}};
  b.trips = {{1, "Paris"}};
  b.projects = {{1, "Home"}};
  b.preference = fixtures::ConduitPreference(0);
  return b;
}

// A transfer naming every list, so that each of the six lookups runs.
inline fixtures::Transaction EveryLookup(double amount) {
  return {.account = 1, .transfer = 2, .date = Day(1999, 2, 26), .amount = amount, .rate = 0.5,
          .currency = 1, .category = 1, .trip = 1, .project = 1, .marks = 0x05,
          .description = "Safeway", .note = "weekly"};
}

// A record marked deleted, which the purge removes from the handheld.
inline fixtures::Transaction Deleted() {
  fixtures::Transaction deleted = EveryLookup(-30);
  deleted.transfer = 0;
  deleted.attributes = pdb::record_attr::kDeleted;
  return deleted;
}

inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline fixtures::Bytes ReadBytes(const std::filesystem::path& file) {
  return pdb::ReadWholeFile(file).value_or(fixtures::Bytes{});
}

// One dump of the handheld in `handheld` into `folder`, registered as a
// sync host does, with `properties`' history bounds; the databases it left
// open into `left_open` when given.
inline std::int32_t RunDump(const std::filesystem::path& handheld, const std::string& folder,
                            SyncProperties properties = {}, std::vector<std::string>* left_open = nullptr) {
  cdk::ConnectHandheld(handheld);
  ConduitHandle conduit = 0;
  EXPECT_EQ(SyncRegisterConduit(&conduit), 0);
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  std::strncpy(properties.local_path, folder.c_str(), sizeof properties.local_path - 1);
  const std::int32_t status = DumpTransactions(properties);
  if (left_open != nullptr) *left_open = cdk::OpenDatabases();
  SyncUnRegisterConduit(conduit);
  cdk::DisconnectHandheld();
  return status;
}

// The file steps of a sync: the conduit's own writes and the handheld's
// (a purge), each through its fault hook.
inline void SetFileStepHook(const safe_write::FileFaultHook& hook) {
  safe_write::SetFileFaultHook(hook);
  cdk::SetHandheldFileFaultHook(hook);
}

// How many file steps `run` takes.
inline int CountFileSteps(const std::function<void()>& run) {
  int steps = 0;
  SetFileStepHook([&](safe_write::FileStep) { return ++steps, 0; });
  run();
  SetFileStepHook({});
  return steps;
}

// Runs `run` in a child process that `signal_number` ends at its
// `kill_at`-th file step; false when it ended otherwise.
inline bool RunKilledAtStep(int kill_at, int signal_number, const std::function<void()>& run) {
  const pid_t child = fork();
  if (child == 0) {
    int step = 0;
    SetFileStepHook([&](safe_write::FileStep) {
      if (++step == kill_at) raise(signal_number);
      return 0;
    });
    run();
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

}  // namespace conduit
