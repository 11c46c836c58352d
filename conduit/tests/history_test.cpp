#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conduit/tests/sync_fixture.h"
#include "conduit/transaction_dump.h"
#include "formats/dump/history_entry.h"
#include "formats/pdb/pdb.h"
#include "platform/cdk/call_control.h"
#include "platform/cdk/hotsync_log.h"
#include "safe_write/atomic_file_faults.h"
#include "testing/fixtures.h"

namespace conduit {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kDump[] = "Transactions.tsv";
const std::vector<std::string> kCopies = {"RUV_W_Account.pdb", "RUV_W_Category.pdb", "RUV_W_Currency.pdb",
                                          "RUV_W_DB.pdb",      "RUV_W_Project.pdb",  "RUV_W_Trip.pdb"};

// A transaction the handheld knows by `id`, told apart in every file by its amount.
fixtures::Transaction Record(std::uint32_t id, double amount, std::uint8_t attributes = 0) {
  fixtures::Transaction t{.account = 1, .date = Day(2026, 11, 2), .amount = amount, .currency = 1,
                          .description = "Shop " + std::to_string(id)};
  t.unique_id = id;
  t.attributes = attributes;
  return t;
}

std::string AmountText(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%12.2f", amount);
  return text;
}

bool FileHolds(const fs::path& file, const std::string& text) {
  const fixtures::Bytes bytes = ReadBytes(file);
  return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cdk::ClearLog();
    backup_.preference = fixtures::ConduitPreference(0);
  }
  void TearDown() override {
    cdk::DisconnectHandheld();
    cdk::ClearCallFailures();
    safe_write::SetFileFaultHook({});
    cdk::SetHandheldFileFaultHook({});
  }

  // The handheld now holds `transactions` (what an earlier sync purged is no longer among them).
  void Handheld(std::vector<fixtures::Transaction> transactions) {
    backup_.transactions = std::move(transactions);
    backup_.Write(handheld_.path());
    for (const fixtures::Transaction& t : backup_.transactions) ever_held_.insert(t.amount);
  }

  std::int32_t Sync() {
    cdk::ClearLog();
    return RunDump(handheld_.path(), user_.path().string(), properties_);
  }

  fs::path HistoryFolder() const { return user_ / "history"; }
  std::vector<std::string> HistoryEntries() const {
    return fs::exists(HistoryFolder()) ? Entries(HistoryFolder()) : std::vector<std::string>{};
  }
  fs::path Entry(std::size_t i) const { return HistoryFolder() / HistoryEntries().at(i); }

  // The dumps a user can read: the one in place and every kept one.
  std::vector<fs::path> Dumps() const {
    std::vector<fs::path> dumps;
    if (fs::exists(user_ / kDump)) dumps.push_back(user_ / kDump);
    for (const std::string& entry : HistoryEntries()) {
      if (fs::exists(HistoryFolder() / entry / kDump)) dumps.push_back(HistoryFolder() / entry / kDump);
    }
    return dumps;
  }

  bool OnTheHandheld(double amount) const {
    const auto db = pdb::ParsePdb(ReadBytes(handheld_ / "ruv_w_db.pdb"));
    for (const pdb::PdbRecord& r : db->records) {
      const fixtures::Bytes record = fixtures::TransactionRecord(Record(0, amount));
      if (std::equal(record.begin() + 4, record.begin() + 12, r.data.begin() + 4)) return true;
    }
    return false;
  }

  // Every transaction the handheld ever held is still on it or in a dump a user can read.
  void ExpectNothingLost() const {
    for (const double amount : ever_held_) {
      bool found = OnTheHandheld(amount);
      for (const fs::path& dump : Dumps()) found = found || FileHolds(dump, AmountText(amount));
      EXPECT_TRUE(found) << amount << " is lost";
    }
  }

  // No entry half written: each holds its databases, a dump, or both, and nothing else.
  void ExpectWholeEntries() const {
    for (const std::string& entry : HistoryEntries()) {
      ASSERT_TRUE(dump::HistoryEntryTime(entry)) << entry << " is no entry";
      std::vector<std::string> files = Entries(HistoryFolder() / entry);
      std::erase(files, kDump);
      if (!files.empty()) {
        EXPECT_EQ(files, kCopies) << entry;
      }
      EXPECT_FALSE(files.empty() && !fs::exists(HistoryFolder() / entry / kDump)) << entry << " is empty";
    }
  }

  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const cdk::LogEntry& e : cdk::LogEntries()) texts.push_back(e.text);
    return texts;
  }

  fixtures::TempFolder handheld_, user_;
  fixtures::SecondGenerationBackup backup_ = Household();
  SyncProperties properties_;
  std::set<double> ever_held_;
};

// Three syncs with every kind of change between them: each sync's entry
// holds the databases as it read them and, once the next sync replaced it,
// its dump; what a purge dropped stays in both.
TEST_F(HistoryTest, EachSyncKeepsItsDatabasesAndTheDumpTheNextOneReplaces) {
  Handheld({Record(1, -10), Record(2, -20), Record(3, -30, pdb::record_attr::kDeleted)});
  ASSERT_EQ(Sync(), 0);
  ASSERT_EQ(HistoryEntries().size(), 1u);
  EXPECT_EQ(Entries(Entry(0)), kCopies) << "the dump in place is the newest entry's";
  const auto copy = pdb::ParsePdb(ReadBytes(Entry(0) / "RUV_W_DB.pdb"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "RUV_W_DB");
  ASSERT_EQ(copy->records.size(), 3u);
  EXPECT_EQ(copy->records[2].unique_id, 3u);
  EXPECT_EQ(copy->records[2].attributes, pdb::record_attr::kDeleted);
  EXPECT_EQ(copy->records[2].data, fixtures::TransactionRecord(Record(3, -30)));
  const auto accounts = pdb::ParsePdb(ReadBytes(Entry(0) / "RUV_W_Account.pdb"));
  ASSERT_TRUE(accounts);
  ASSERT_EQ(accounts->records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(accounts->records[i].unique_id, backup_.accounts[i].id);
    EXPECT_EQ(accounts->records[i].data, fixtures::AccountRecord(backup_.accounts[i]));
  }
  const fixtures::Bytes first_dump = ReadBytes(user_ / kDump);

  // Edited, deleted and added on the handheld; the purged one gone.
  Handheld({Record(1, -11), Record(2, -20, pdb::record_attr::kDeleted), Record(4, -40)});
  ASSERT_EQ(Sync(), 0);
  ASSERT_EQ(HistoryEntries().size(), 2u);
  EXPECT_EQ(ReadBytes(Entry(0) / kDump), first_dump);
  EXPECT_THAT(Entries(Entry(0)), ::testing::Contains(kDump));
  EXPECT_FALSE(fs::exists(Entry(1) / kDump));

  // A new transaction under the purged one's ID.
  Handheld({Record(1, -11), Record(4, -40), Record(2, -50)});
  ASSERT_EQ(Sync(), 0);
  ASSERT_EQ(HistoryEntries().size(), 3u);
  EXPECT_LT(HistoryEntries()[0], HistoryEntries()[1]);
  EXPECT_LT(HistoryEntries()[1], HistoryEntries()[2]);
  EXPECT_TRUE(FileHolds(Entry(1) / kDump, AmountText(-20)));
  EXPECT_TRUE(FileHolds(Entry(0) / kDump, AmountText(-30)));
  EXPECT_TRUE(LogTexts().empty()) << LogTexts()[0];
  ExpectNothingLost();
  ExpectWholeEntries();
}

// A dump from before the history (or from a sync that wrote no entry) is
// kept in an entry of its own, named by its modification time.
TEST_F(HistoryTest, ADumpNoEntryHoldsIsKeptInOneOfItsOwn) {
  fixtures::WriteBytes(user_ / kDump, {'o', 'l', 'd', '\r', '\n'});
  // 2020-05-17 09:00:00.250 UTC.
  const timespec modified[2] = {{1589706000, 250000000}, {1589706000, 250000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (user_ / kDump).c_str(), modified, 0), 0);
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  const std::vector<std::string> entries = HistoryEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "2020-05-17T09-00-00.250Z");
  EXPECT_THAT(Entries(Entry(0)), ElementsAre(kDump));
  EXPECT_EQ(ReadBytes(Entry(0) / kDump), (fixtures::Bytes{'o', 'l', 'd', '\r', '\n'}));
  EXPECT_EQ(Entries(Entry(1)), kCopies);
}

// Names stay unique and in the order of the syncs, even for syncs in one
// millisecond or after a clock set back.
TEST_F(HistoryTest, ANewEntryIsNamedAfterEveryOther) {
  fs::create_directories(HistoryFolder() / "2099-12-31T23-59-59.999Z");
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  EXPECT_THAT(HistoryEntries(), ElementsAre("2099-12-31T23-59-59.999Z", "2100-01-01T00-00-00.000Z"));
}

TEST_F(HistoryTest, ADumpTheHistoryCannotKeepStaysInPlaceAndNothingIsPurged) {
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  const fixtures::Bytes first_dump = ReadBytes(user_ / kDump);
  Handheld({Record(1, -11), Record(2, -20, pdb::record_attr::kDeleted)});
  safe_write::SetFileFaultHook(
      [](safe_write::FileStep step) { return step == safe_write::FileStep::kHardLink ? EIO : 0; });
  EXPECT_EQ(Sync(), dump_status::kHistoryNotKept);
  safe_write::SetFileFaultHook({});
  const std::string dump = (user_ / kDump).string();
  EXPECT_THAT(LogTexts(), ElementsAre(dump + ": the history cannot keep the dump in place, which stays",
                                      (Entry(0) / kDump).string() + ": " + std::strerror(EIO)));
  EXPECT_EQ(ReadBytes(user_ / kDump), first_dump);
  EXPECT_TRUE(OnTheHandheld(-20));
  EXPECT_EQ(HistoryEntries().size(), 1u);
}

// A sync whose entry cannot be written leaves its dump in place and the
// deleted records on the handheld; the next sync keeps that dump.
TEST_F(HistoryTest, ASyncWithoutItsEntryPurgesNothingAndItsDumpIsKeptLater) {
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  Handheld({Record(1, -11), Record(2, -20, pdb::record_attr::kDeleted)});
  safe_write::SetFileFaultHook(
      [](safe_write::FileStep step) { return step == safe_write::FileStep::kMakeFolder ? ENOSPC : 0; });
  EXPECT_EQ(Sync(), dump_status::kHistoryNotKept);
  safe_write::SetFileFaultHook({});
  ASSERT_EQ(LogTexts().size(), 1u);
  EXPECT_THAT(LogTexts()[0], HasSubstr(std::strerror(ENOSPC)));
  EXPECT_THAT(LogTexts()[0], HasSubstr("the deleted transactions stay on the handheld"));
  EXPECT_TRUE(FileHolds(user_ / kDump, AmountText(-20)));
  EXPECT_TRUE(OnTheHandheld(-20));
  EXPECT_EQ(HistoryEntries().size(), 1u);

  ASSERT_EQ(Sync(), 0);
  ASSERT_EQ(HistoryEntries().size(), 3u);
  EXPECT_THAT(Entries(Entry(1)), ElementsAre(kDump));
  EXPECT_TRUE(FileHolds(Entry(1) / kDump, AmountText(-11)));
  EXPECT_FALSE(OnTheHandheld(-20));
  ExpectNothingLost();
}

// A dump that ends at a failed lookup still replaces the one in place, which the history keeps.
TEST_F(HistoryTest, ADumpCutShortByALookupKeepsTheOneItReplaces) {
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  fixtures::Transaction unknown = Record(2, -20);
  unknown.account = 9;
  Handheld({Record(1, -11), unknown});
  EXPECT_EQ(Sync(), sync_error::kNotFound);
  EXPECT_TRUE(FileHolds(Entry(0) / kDump, AmountText(-10)));
  EXPECT_TRUE(FileHolds(user_ / kDump, AmountText(-11)));
  EXPECT_EQ(HistoryEntries().size(), 1u) << "no entry for a sync that read only part of the handheld";
}

// The bounds prune the oldest entries and say so; an entry holding the
// last copy of a purged transaction stays unless the bounds allow it.
TEST_F(HistoryTest, TheBoundsPruneTheOldestButNotTheLastCopyOfAPurgedTransaction) {
  properties_.history_keep_syncs = 2;
  Handheld({Record(1, -10), Record(2, -20, pdb::record_attr::kDeleted)});  // entry 0 holds the purged -20
  ASSERT_EQ(Sync(), 0);
  Handheld({Record(1, -11)});
  ASSERT_EQ(Sync(), 0);
  const std::vector<std::string> first_two = HistoryEntries();
  Handheld({Record(1, -12)});
  ASSERT_EQ(Sync(), 0);
  EXPECT_EQ(HistoryEntries().size(), 3u);
  EXPECT_THAT(LogTexts(), ElementsAre(HistoryFolder().string() +
                                      ": 1 entry kept past the history's bounds, as it holds the last copy of 1 "
                                      "purged transaction; history-prune-purged=yes lets the bounds take them"));
  Handheld({Record(1, -13)});
  ASSERT_EQ(Sync(), 0);
  EXPECT_EQ(HistoryEntries().size(), 3u);
  EXPECT_EQ(HistoryEntries()[0], first_two[0]);
  EXPECT_THAT(LogTexts(), ::testing::Contains((HistoryFolder() / first_two[1]).string() + ": pruned"));

  properties_.history_prune_purged = 1;
  Handheld({Record(1, -14)});
  ASSERT_EQ(Sync(), 0);
  EXPECT_EQ(HistoryEntries().size(), 2u);
  EXPECT_THAT(LogTexts(), ::testing::Contains((HistoryFolder() / first_two[0]).string() + ": pruned"));
  ExpectWholeEntries();
}

TEST_F(HistoryTest, AnAgeBoundPrunesEntriesOlderThanItAndKeepsTheNewest) {
  for (const char* old : {"2001-01-01T00-00-00.000Z", "2001-01-02T00-00-00.000Z"}) {
    fs::create_directories(HistoryFolder() / old);
  }
  fixtures::WriteBytes(HistoryFolder() / "2001-01-01T00-00-00.000Z" / "RUV_W_DB.pdb",
                       pdb::WritePdb(fixtures::Database("RUV_W_DB")));
  properties_.history_keep_days = 30;
  Handheld({Record(1, -10)});
  ASSERT_EQ(Sync(), 0);
  // The second holds neither databases nor a dump: nothing tells what it lost.
  ASSERT_EQ(HistoryEntries().size(), 2u);
  EXPECT_EQ(HistoryEntries()[0], "2001-01-02T00-00-00.000Z");
}

// A sync killed at any step of its dump, its history or its purge loses no
// transaction: each is on the handheld or in a dump a user can read; and
// the next sync, run to its end, leaves every entry whole.
TEST_F(HistoryTest, ASyncKilledAtAnyStepLosesNothing) {
  const auto prepare = [&] {
    for (const fs::path& folder : {user_.path(), handheld_.path()}) {
      fs::remove_all(folder);
      fs::create_directory(folder);
    }
    ever_held_.clear();
    Handheld({Record(1, -10), Record(2, -20), Record(3, -30, pdb::record_attr::kDeleted)});
    ASSERT_EQ(Sync(), 0);
    Handheld({Record(1, -11), Record(2, -20, pdb::record_attr::kDeleted), Record(4, -40)});
  };
  prepare();
  const int steps = CountFileSteps([&] { ASSERT_EQ(Sync(), 0); });
  ASSERT_GT(steps, 20);

  for (int kill_at = 1; kill_at <= steps; ++kill_at) {
    SCOPED_TRACE("killed at step " + std::to_string(kill_at));
    prepare();
    EXPECT_TRUE(RunKilledAtStep(kill_at, SIGKILL, [&] { Sync(); }));
    ExpectNothingLost();

    // Whatever the handheld kept, and a transaction more.
    auto db = pdb::ParsePdb(ReadBytes(handheld_ / "ruv_w_db.pdb"));
    db->records.push_back({fixtures::TransactionRecord(Record(5, -50)), 0, 5});
    fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", *db);
    ever_held_.insert(-50);
    ASSERT_EQ(Sync(), 0);
    ExpectNothingLost();
    ExpectWholeEntries();
  }
}

}  // namespace
}  // namespace conduit
