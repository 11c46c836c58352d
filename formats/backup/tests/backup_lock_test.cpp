#include "formats/backup/backup_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "testing/fixtures.h"

namespace backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// flock locks belong to an open file, so one process can play the sync and
// a reader at once.
class UserFolder : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(user_ / "backup"); }
  fs::path Backup() const { return user_ / "backup"; }

  fixtures::TempFolder user_;
};

TEST_F(UserFolder, ReadersAndTheSyncExcludeEachOther) {
  BackupLock sync = BackupLock::Writing(user_.path(), [] { FAIL() << "nobody reads yet"; });
  ASSERT_TRUE(sync.held()) << sync.status();
  // Another spelling of the folder, and a link to it, are the same backup.
  fs::create_symlink(Backup(), user_ / "link");
  for (const fs::path& folder : {Backup(), user_ / "x" / ".." / "backup" / "", user_ / "link"}) {
    fs::create_directories(user_ / "x");
    const BackupLock reader = BackupLock::TryReading(folder);
    EXPECT_TRUE(reader.busy()) << folder;
    EXPECT_FALSE(reader.held()) << folder;
  }
  sync.Release();
  BackupLock reader = BackupLock::TryReading(Backup());
  EXPECT_TRUE(reader.held());
  EXPECT_TRUE(BackupLock::TryReading(user_ / "link").held());  // readers share it

  // The sync waits for the reader, and says so first.
  std::atomic<bool> told = false, locked = false;
  std::thread next_sync([&] {
    const BackupLock lock = BackupLock::Writing(user_.path(), [&] { told = true; });
    locked = lock.held();
  });
  while (!told) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(locked);
  reader.Release();
  next_sync.join();
  EXPECT_TRUE(locked);
}

TEST_F(UserFolder, AReaderWaitsWithinItsPatienceAndSaysSoOnce) {
  BackupLock sync = BackupLock::Writing(user_.path(), [] {});
  int told = 0;
  const auto start = std::chrono::steady_clock::now();
  const BackupLock gave_up = BackupLock::WaitReading(Backup(), 200ms, [&] { ++told; });
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_TRUE(gave_up.busy());
  EXPECT_EQ(told, 1);

  std::thread finish([&] {
    std::this_thread::sleep_for(100ms);
    sync.Release();
  });
  const BackupLock waited = BackupLock::WaitReading(Backup(), 10s, [&] { ++told; });
  finish.join();
  EXPECT_TRUE(waited.held());
  EXPECT_EQ(told, 2);
  EXPECT_TRUE(BackupLock::WaitReading(Backup(), 10s, [&] { ++told; }).held());
  EXPECT_EQ(told, 2);  // no wait, no word
}

// A reader that never lets go (stopped, stuck) makes the sync give up on
// the backup after its patience instead of hanging.
TEST_F(UserFolder, TheSyncWaitsForAReaderOnlyWithinItsPatience) {
  BackupLock reader = BackupLock::TryReading(Backup());
  ASSERT_TRUE(reader.held());
  int told = 0;
  const auto start = std::chrono::steady_clock::now();
  const BackupLock gave_up = BackupLock::Writing(user_.path(), [&] { ++told; }, 200ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(gave_up.held());
  EXPECT_TRUE(gave_up.busy());
  ASSERT_FALSE(gave_up.status());
  EXPECT_EQ(gave_up.status().failure().message,
            (user_ / "backup.lock").string() + ": a program reading the backup still held it after 0.2 s");

  std::thread finish([&] {
    std::this_thread::sleep_for(100ms);
    reader.Release();
  });
  const BackupLock waited = BackupLock::Writing(user_.path(), [&] { ++told; }, 10s);
  finish.join();
  EXPECT_TRUE(waited.held());
  EXPECT_FALSE(waited.busy());
  EXPECT_EQ(told, 2);
}

// A folder that no sync writes has no lock, and nothing is made beside it.
TEST_F(UserFolder, OtherFoldersAreReadWithoutALock) {
  fs::create_directories(user_ / "history" / "2024-01-01");
  fs::create_directories(user_ / "Backup");
  const BackupLock sync = BackupLock::Writing(user_.path(), [] {});
  for (const fs::path& folder : {user_ / "history" / "2024-01-01", user_ / "Backup", user_.path(), user_ / "missing"}) {
    const BackupLock reader = BackupLock::TryReading(folder);
    EXPECT_FALSE(reader.held()) << folder;
    EXPECT_FALSE(reader.busy()) << folder;
  }
  EXPECT_FALSE(fs::exists(user_ / "history" / "backup.lock"));
  EXPECT_FALSE(fs::exists(user_.path().parent_path() / "backup.lock"));
}

// A lock file that is a FIFO or a link is never waited on nor followed.
TEST_F(UserFolder, ALockFileThatIsNoRegularFileHoldsNobody) {
  for (const bool fifo : {true, false}) {
    fs::remove(user_ / "backup.lock");
    if (fifo) {
      ASSERT_EQ(mkfifo((user_ / "backup.lock").c_str(), 0600), 0);
    } else {
      fs::create_symlink(user_ / "elsewhere", user_ / "backup.lock");
    }
    errno = EWOULDBLOCK;  // left over from elsewhere, as an event loop's reads leave it
    const BackupLock reader = BackupLock::TryReading(Backup());
    EXPECT_FALSE(reader.held());
    EXPECT_FALSE(reader.busy());
    const BackupLock sync = BackupLock::Writing(user_.path(), [] {});
    EXPECT_FALSE(sync.held());
    ASSERT_FALSE(sync.status());
    EXPECT_TRUE(sync.status().failure().message.starts_with((user_ / "backup.lock").string() + ": "))
        << sync.status();
  }
  EXPECT_FALSE(fs::exists(user_ / "elsewhere"));
}

}  // namespace
}  // namespace backup
