/*
 * Runs the whole transaction dump against a handheld made of database files in a temporary folder,
 * and checks the returned status, the log, the dump file and what is left on the handheld. A test
 * describes its data in `backup_`, WriteHandheld() turns that into files, and Dump() syncs them
 * into the `user_` folder. Failures come in through injected call failures, hooks on the steps of
 * file writing, process limits and damaged files. The rule behind most cases is that deleted
 * records may leave the handheld only once a complete dump is in place. Log, hooks and recorded
 * calls are shared by the process, so the fixture resets them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conduit/transaction_dump.h"
#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "platform/cdk/call_control.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_files.h"
#include "platform/cdk/sync_manager.h"
#include "safe_write/atomic_file_faults.h"
#include "conduit/tests/sync_fixture.h"
#include "testing/fixtures.h"

namespace conduit {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using cdk::SyncCall;
using Bytes = std::vector<std::uint8_t>;

// The status given to injected failures; the tests expect it back from the dump unchanged.
constexpr std::int32_t kStatus = 0x4321;
constexpr char kTabHeader[] =
    "Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\tTransfer\tCleared\tReceipt\tBillable\tNote";
// The last two marks change places between the forms: Receipt then Billable with tabs, Billable
// then Receipt with commas.
constexpr char kCommaHeader[] =
    "Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,Transfer,Cleared,Billable,Receipt,Note";

// Also checks that each entry is a failure, so a test that expects other kinds of entry has to use
// LogLines().
std::vector<std::string> LogTexts() {
  std::vector<std::string> texts;
  for (const cdk::LogEntry& e : cdk::LogEntries()) {
    EXPECT_EQ(e.activity, log_activity::kFailure) << e.text;
    texts.push_back(e.text);
  }
  return texts;
}

// Every entry, as "activity text".
std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  for (const cdk::LogEntry& e : cdk::LogEntries()) lines.push_back(std::to_string(e.activity) + " " + e.text);
  return lines;
}

// Holds the two folders and the data of one simulated sync. The handheld's files are written at
// the first Dump() unless a test wrote them before.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override { cdk::ClearLog(); }
  // Several hooks capture local variables of a test by reference, so they must be gone before the
  // next test runs. This also covers a test that an ASSERT ended early.
  void TearDown() override {
    cdk::DisconnectHandheld();
    cdk::ClearCallFailures();
    cdk::RecordCalls(false);
    cdk::ClearRecordedCalls();
    safe_write::SetFileFaultHook({});
    cdk::SetHandheldFileFaultHook({});
    cdk::SetFilesTheSyncWrites({});
  }

  // Tests that damage a file write the handheld first, then replace the file.
  void WriteHandheld() {
    // Writes again whenever it is called; `written_` only stops Dump() from doing so, which would
    // undo damage a test has made to a file.
    backup_.Write(handheld_.path());
    written_ = true;
  }

  // Syncs into `folder` and collects in `left_open_` the databases that are still open afterwards.
  std::int32_t Dump(const std::string& folder) {
    if (!written_) WriteHandheld();
    return RunDump(handheld_.path(), folder, {}, &left_open_);
  }
  std::int32_t Dump() { return Dump(user_.path().string()); }

  // The lines of an output file without their CR LF; none when there is no file.
  std::optional<std::vector<std::string>> Lines(const char* name = "Transactions.tsv") const {
    const auto bytes = pdb::ReadWholeFile(user_ / name);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      // Each line must end in CR LF: "a\r\nb\r\n" gives "a" and "b". A last line without it fails
      // the test and is left out.
      const std::size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  // Replaces the record with unique ID `id` of one of the handheld's files.
  void ReplaceRecord(const char* file, std::uint32_t id, Bytes data) {
    // Matches by unique ID and not by position; the other records are written back as they were
    // parsed.
    auto db = pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / file));
    for (auto& r : db->records) {
      if (r.unique_id == id) r.data = data;
    }
    fixtures::WriteDatabase(handheld_ / file, *db);
  }

  // The content is no valid dump, so a test can tell the untouched old file from a new one at
  // once.
  void WritePreviousDump() { fixtures::WriteBytes(user_ / "Transactions.tsv", kPreviousDump); }
  // The same, as the history already keeps it, so that a dump replacing it
  // writes to the user's folder alone.
  void WriteKeptPreviousDump() {
    // The history entry is a hard link to the dump, so KeepReplaced() finds the same file there
    // and adds nothing. File steps counted or failed by a hook are then those of the dump itself.
    WritePreviousDump();
    const std::filesystem::path entry = user_ / "history" / "2026-12-01T14-30-05.123Z";
    std::filesystem::create_directories(entry);
    std::filesystem::create_hard_link(user_ / "Transactions.tsv", entry / "Transactions.tsv");
  }

  // Counts deleted records too, as long as no purge has removed them.
  std::size_t HandheldRecordCount() const {
    return pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"))->records.size();
  }

  // After a failed dump: the previous one is whole and nothing was purged.
  void ExpectNothingLost(std::size_t records) {
    // Needs call recording switched on before the dump; the count of purges means nothing without
    // it.
    EXPECT_EQ(pdb::ReadWholeFile(user_ / "Transactions.tsv"), kPreviousDump);
    EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
    EXPECT_EQ(HandheldRecordCount(), records);
  }

  const Bytes kPreviousDump = {'p', 'r', 'e', 'v', 'i', 'o', 'u', 's', '\r', '\n'};
  fixtures::TempFolder handheld_, user_;
  // What the handheld holds. Tests change its transactions or preference, and call WriteHandheld()
  // again if its files exist already.
  fixtures::SecondGenerationBackup backup_ = Household();
  bool written_ = false;
  // Empty after a dump that closed what it opened; a database whose close failed stays listed.
  std::vector<std::string> left_open_;
};

// One case for each call the dump makes to the handheld. `skip` is how many matching calls succeed
// first: the account database is read twice for a transaction, for the account and for the
// transfer, so a skip of 1 hits the first transfer and a skip of 2 the second transaction's
// account. A transfer gives two lines, hence 1 line for the header alone, 3 after one transaction
// and 5 after both. What was written before the failing call stays in the file.
TEST_F(DumpTest, EveryFailingCallIsLoggedAndEndsTheDumpWithItsStatus) {
  backup_.transactions = {EveryLookup(-10), EveryLookup(-20)};
  const struct {
    cdk::CallFailure failure;
    const char* message;
    std::size_t lines;  // header included; 0: no file
  } cases[] = {
      {{SyncCall::kOpenDB, kStatus, "RUV_W_DB"}, "SyncOpenDB 1 failed", 0},
      {{SyncCall::kReadAppPreference, kStatus}, "SyncReadAppPreference failed", 0},
      {{SyncCall::kGetDBRecordCount, kStatus}, "SyncGetDBRecordCount failed", 1},
      {{SyncCall::kReadRecordByIndex, kStatus}, "SyncReadRecordByIndex failed", 1},
      {{SyncCall::kReadRecordByIndex, kStatus, "", 1}, "SyncReadRecordByIndex failed", 3},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_DB"}, "SyncDBClose <Transaction DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_Account"}, "SyncOpenDB <Account DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Account"}, "SyncReadRecordByID <Account DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Account", 1},
       "SyncReadRecordByID <Account DB - Transfer > failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Account", 2}, "SyncReadRecordByID <Account DB> failed", 3},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_Account"}, "SyncDBClose <Account DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_Currency"}, "SyncOpenDB <Currency DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Currency"}, "SyncReadRecordByID <Currency DB> failed", 1},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_Currency"}, "SyncDBClose <Currency DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_Category"}, "SyncOpenDB <Category DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Category"}, "SyncReadRecordByID <Category DB> failed", 1},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_Category"}, "SyncDBClose <Category DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_Trip"}, "SyncOpenDB <Trip DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Trip"}, "SyncReadRecordByID <Trip DB> failed", 1},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_Trip"}, "SyncDBClose <Trip DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_Project"}, "SyncOpenDB <Project DB> failed", 1},
      {{SyncCall::kReadRecordByID, kStatus, "RUV_W_Project"}, "SyncReadRecordByID <Project DB> failed", 1},
      {{SyncCall::kCloseDB, kStatus, "RUV_W_Project"}, "SyncDBClose <Project DB> failed", 1},
      {{SyncCall::kOpenDB, kStatus, "RUV_W_DB", 1}, "SyncOpenDB 1 failed", 3},
      {{SyncCall::kPurgeDeletedRecs, kStatus}, "SyncPurgeDeletedRecs failed", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + (" after " + std::to_string(c.failure.skip)));
    cdk::ClearLog();
    // A file left by the case before would pass for this case's output, above all where no file is
    // expected.
    std::filesystem::remove(user_ / "Transactions.tsv");
    cdk::FailCall(c.failure);
    EXPECT_EQ(Dump(), kStatus);
    EXPECT_THAT(LogTexts(), ElementsAre(c.message));
    const auto lines = Lines();
    // A missing file counts as 0 lines, apart from a file with just its header, which counts as 1.
    EXPECT_EQ(lines ? lines->size() : 0, c.lines);
    if (lines) {
      EXPECT_EQ(lines->at(0), kTabHeader);
    }
    EXPECT_TRUE(left_open_.empty()) << "the clean-up closes what a failure left open";
    cdk::ClearCallFailures();
  }
}

// The clean-up's own failure is logged in both halves, but it sets the status only in the first,
// where all went well until then. In the second the failed currency read has set it already, and
// 0x4999 appears nowhere.
TEST_F(DumpTest, AFailingCloseInTheCleanUpBecomesTheStatusOnlyWhenNothingFailedBefore) {
  backup_.transactions = {EveryLookup(-10), EveryLookup(-20)};
  // The transaction database is reopened after each record and after the
  // name databases are copied for the history, and closed by the clean-up.
  cdk::FailCall({SyncCall::kCloseDB, kStatus, "RUV_W_DB", 3});
  EXPECT_EQ(Dump(), kStatus);
  EXPECT_THAT(LogTexts(), ElementsAre("SyncDBClose failed"));
  EXPECT_EQ(Lines()->size(), 5u);
  // The close itself failed, so the database is still open.
  EXPECT_THAT(left_open_, ElementsAre("RUV_W_DB"));

  cdk::ClearLog();
  cdk::FailCall({SyncCall::kReadRecordByID, kStatus, "RUV_W_Currency"});
  cdk::FailCall({SyncCall::kCloseDB, 0x4999, "RUV_W_Currency"});
  EXPECT_EQ(Dump(), kStatus);
  EXPECT_THAT(LogTexts(), ElementsAre("SyncReadRecordByID <Currency DB> failed", "SyncDBClose failed"));
}

// Follows the recorded opens and closes in order. The running difference may not pass 1 and must
// end at 0, which shows that the transaction database is closed before a name database opens.
TEST_F(DumpTest, OneDatabaseIsOpenAtATimeAndNamesAreReadForEveryTransaction) {
  backup_.transactions = {EveryLookup(-10), EveryLookup(-20)};
  cdk::RecordCalls(true);
  EXPECT_EQ(Dump(), 0);
  int open = 0;
  for (const cdk::CallRecord& call : cdk::RecordedCalls()) {
    if (call.call == SyncCall::kOpenDB) ++open;
    if (call.call == SyncCall::kCloseDB) --open;
    EXPECT_LE(open, 1);
  }
  EXPECT_EQ(open, 0);
  // Then, for the history, each name database is copied whole (3 accounts,
  // 2 currencies, a name in each list), the transaction database closed meanwhile.
  EXPECT_EQ(cdk::CountCalls(SyncCall::kReadRecordByIndex), 2 + 8);
  // Two transactions with six lookups each: account, transfer, currency, category, trip and
  // project. Names are not remembered from one transaction to the next, though both use the same
  // ones.
  EXPECT_EQ(cdk::CountCalls(SyncCall::kReadRecordByID), 12);
  // The first open, then for each transaction five name databases and the transaction database
  // again, and the same six once more for the history: 19 in all. The closes below add up to 19
  // too, the last one made by the clean-up.
  EXPECT_EQ(cdk::CountCalls(SyncCall::kOpenDB), 1 + 2 * 6 + 6);
  EXPECT_EQ(cdk::CountCalls(SyncCall::kCloseDB), 2 * 6 + 6 + 1);
  EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 1);
}

// A form byte of 1 selects the comma form, which goes to a file of another name, and no tab file
// appears beside it. The one transaction is a transfer, so it gives two lines with opposite
// amounts and with account and transfer exchanged.
TEST_F(DumpTest, PreferenceByte54ChoosesTheForm) {
  backup_.transactions = {EveryLookup(-10)};
  backup_.preference = fixtures::ConduitPreference(1);
  EXPECT_EQ(Dump(), 0);
  EXPECT_FALSE(Lines("Transactions.tsv"));
  ASSERT_TRUE(Lines("Transactions.csv"));
  EXPECT_THAT(*Lines("Transactions.csv"),
              ElementsAre(kCommaHeader,
                          "02/26/99,Checking,USD,      -10.00,    1.0000,Safeway,Food,Paris,Home,Savings,X, ,X,weekly",
                          "02/26/99,Savings,USD,       10.00,    0.5000,Safeway,Food,Paris,Home,Checking,X, ,X,weekly"));
  EXPECT_TRUE(LogTexts().empty());
}

// An unknown form is logged but is no failing status. The folder stays empty, without even a
// history, and since no dump exists nothing is purged.
TEST_F(DumpTest, AnyOtherPreferenceByteWritesNoFile) {
  backup_.transactions = {EveryLookup(-10)};
  backup_.preference = fixtures::ConduitPreference(2);
  cdk::RecordCalls(true);
  EXPECT_EQ(Dump(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(user_.path()));
  EXPECT_THAT(LogTexts(), ElementsAre("fopen(" + user_.path().string() + ") failed",
                                      user_.path().string() + ": the preference asks for output form 2, neither 0 nor 1"));
  EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
}

TEST_F(DumpTest, TheFileLandsInTheFolderWithOrWithoutATrailingSeparator) {
  for (const std::string& folder : {user_.path().string(), user_.path().string() + "/"}) {
    // Without this the second round would find the file of the first and pass without writing one.
    std::filesystem::remove(user_ / "Transactions.tsv");
    EXPECT_EQ(Dump(folder), 0);
    EXPECT_TRUE(Lines());
  }
}

// The dump does not create the user folder. The log gives the call that failed first and then the
// path with the system's reason.
TEST_F(DumpTest, AFileThatCannotBeCreatedIsAFailure) {
  const std::string missing = (user_ / "no such folder").string();
  EXPECT_EQ(Dump(missing), dump_status::kFileNotCreated);
  EXPECT_THAT(LogTexts(), ElementsAre("fopen(" + missing + "/Transactions.tsv) failed",
                                      missing + "/Transactions.tsv: " + std::strerror(ENOENT)));
}

// Fills the path field to its last byte. If the read ran on into the user name, the b's would show
// up in the logged path.
TEST_F(DumpTest, AFolderPathWithoutItsTerminatorIsReadOnlyToTheFieldsEnd) {
  WriteHandheld();
  // Connects and registers by hand, because Dump() takes the folder as a string and could not pass
  // a field without a terminator.
  cdk::ConnectHandheld(handheld_.path());
  ConduitHandle conduit = 0;
  SyncRegisterConduit(&conduit);
  SyncProperties properties;
  std::memset(properties.local_path, 'a', sizeof properties.local_path);
  std::memset(properties.user_name, 'b', sizeof properties.user_name);
  EXPECT_EQ(DumpTransactions(properties), dump_status::kFileNotCreated);
  // A single name of 256 characters is longer than the 255 that Linux allows, so opening the file
  // fails with a reason that is known beforehand.
  const std::string path = std::string(256, 'a') + "/Transactions.tsv";
  EXPECT_THAT(LogTexts(), ElementsAre("fopen(" + path + ") failed", path + ": " + std::strerror(ENAMETOOLONG)));
}

// A preference cut just before its form byte must count as form 0, and must not take whatever an
// earlier read left at that place in the buffer.
TEST_F(DumpTest, APreferenceShorterThanItsFormByteGivesTheTabForm) {
  // A first dump leaves a long record's bytes in the read buffer.
  backup_.transactions = {{.account = 1, .currency = 1, .description = std::string(60, 'x')}};
  EXPECT_EQ(Dump(), 0);
  std::filesystem::remove(user_ / "Transactions.tsv");
  backup_.preference.resize(kFormPreferenceByte);
  // Needed here: the first dump has set `written_`, so Dump() would go on with the old preference.
  WriteHandheld();
  EXPECT_EQ(Dump(), 0);
  EXPECT_EQ(Lines()->size(), 2u);
}

// Writing to the "full" device fails with ENOSPC. The header is flushed on its own, so the failure
// is found there and not at a later line or at the close.
TEST_F(DumpTest, AHeaderThatCannotBeWrittenIsAFailure) {
  const fixtures::TempFolder devices;
  const std::filesystem::path full = fixtures::DeviceNode(devices, "full");
  if (full.empty()) GTEST_SKIP() << "no device to write to";
  std::filesystem::create_symlink(full, user_ / "Transactions.tsv");
  EXPECT_EQ(Dump(), dump_status::kHeaderNotWritten);
  EXPECT_THAT(LogTexts(), ElementsAre((user_ / "Transactions.tsv").string() + ": " + std::strerror(ENOSPC)));
}

// Files of this process cannot grow past `bytes` while it lives.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored first, since a write past the limit would otherwise kill the process
  // instead of failing with EFBIG. The soft limit alone is lowered, so the destructor may raise it
  // again without special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handler, so no write can meet the low limit with the
    // default handler in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

// A failed write leaves the previous dump whole and the handheld as it was.
TEST_F(DumpTest, ALineThatCannotBeWrittenEndsTheDump) {
  // More than the file buffers, so that a line write reaches the disk.
  for (int i = 0; i < 600; ++i) backup_.transactions.push_back(EveryLookup(i));
  // The deleted record makes 601 in all; it would be gone if the failed dump had purged.
  backup_.transactions.push_back(Deleted());
  // Written before the limit is set, as the handheld's own file is larger than 2000 bytes and
  // could not be written under it.
  WriteHandheld();
  WritePreviousDump();
  cdk::RecordCalls(true);
  std::int32_t status = 0;
  {
    // The header fits in 2000 bytes. The 1200 lines of 92 bytes make about 110,000, more than the
    // 64 KiB buffer, so the buffer is flushed in the middle of the dump and that write fails.
    const FileSizeLimit limit(2000);
    status = Dump();
  }
  EXPECT_EQ(status, dump_status::kLineNotWritten);
  EXPECT_THAT(LogTexts(), ElementsAre("WriteTransactionToFile failed",
                                      (user_ / "Transactions.tsv").string() + ": " + std::strerror(EFBIG)));
  EXPECT_TRUE(left_open_.empty());
  ExpectNothingLost(601);
}

// The few lines stay in the buffer until the file is committed, so the loss shows up only there.
// It must still count as a failed dump, with the old file kept and nothing purged.
TEST_F(DumpTest, LinesLostWhenTheFileIsClosedAreAFailure) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  WriteHandheld();
  WritePreviousDump();
  cdk::RecordCalls(true);
  std::int32_t status = 0;
  {
    // `sizeof` counts the terminator, so for a header of n characters the limit is n + 11 bytes.
    // The header line with its CR LF takes n + 2, which leaves 9 bytes, too few for any line.
    const FileSizeLimit limit(sizeof kTabHeader + 10);  // the header, flushed at once, fits
    status = Dump();
  }
  EXPECT_EQ(status, dump_status::kFileNotClosed);
  const std::string path = (user_ / "Transactions.tsv").string();
  EXPECT_THAT(LogTexts(), ElementsAre("fclose(" + path + ") failed", path + ": " + std::strerror(EFBIG)));
  ExpectNothingLost(2);
}

// The dump is put in place only after its last bytes were written and
// synced, and only then are the deleted records purged.
TEST_F(DumpTest, AFailurePuttingTheFileInPlaceKeepsTheDeletedRecords) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  using safe_write::FileStep;
  for (const FileStep failing : {FileStep::kWrite, FileStep::kSync, FileStep::kLink, FileStep::kClose,
                                 FileStep::kRename, FileStep::kSyncFolder}) {
    SCOPED_TRACE(static_cast<int>(failing));
    cdk::ClearLog();
    cdk::ClearRecordedCalls();
    // Each round starts from the same state: the last step's case puts the new dump in place, and
    // an old history would hold entries of the round before.
    std::filesystem::remove_all(user_ / "history");
    WriteHandheld();
    // With the old dump in the history already, keeping it takes no file steps, and the fault hits
    // the new dump.
    WriteKeptPreviousDump();
    cdk::RecordCalls(true);
    int writes = 0;
    // The first write is the header's; the last flush comes with the commit.
    safe_write::SetFileFaultHook([&](FileStep step) {
      // The header's write is let through, since its failure would give kHeaderNotWritten and not
      // the status tested here.
      if (step == FileStep::kWrite && ++writes == 1) return 0;
      return step == failing ? EIO : 0;
    });
    const std::int32_t status = Dump();
    safe_write::SetFileFaultHook({});
    EXPECT_EQ(status, dump_status::kFileNotClosed);
    const std::string path = (user_ / "Transactions.tsv").string();
    EXPECT_THAT(LogTexts(), ElementsAre("fclose(" + path + ") failed", path + ": " + std::strerror(EIO)));
    EXPECT_TRUE(left_open_.empty());
    if (failing == FileStep::kSyncFolder) {
      // Already in place, but not known to be on disk: still no purge.
      EXPECT_EQ(Lines()->size(), 4u);
      EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
      EXPECT_EQ(HandheldRecordCount(), 2u);
    } else {
      ExpectNothingLost(2);
    }
    // No temporary file may be left beside the dump, whichever step failed.
    EXPECT_THAT(Entries(user_.path()), ElementsAre("Transactions.tsv", "history"));
  }
}

TEST_F(DumpTest, TheDumpGoesOutInLargeWrites) {
  // Each of these is a transfer, so the file gets 4000 lines of 92 bytes, about 368,000 bytes.
  // That allows 6 writes of 64 KiB besides the header's, 7 in all.
  for (int i = 0; i < 2000; ++i) backup_.transactions.push_back(EveryLookup(i));
  // Up to the dump's rename; the history's copies come after it.
  int writes = 0;
  bool renamed = false;
  safe_write::SetFileFaultHook([&](safe_write::FileStep step) {
    renamed = renamed || step == safe_write::FileStep::kRename;
    if (step == safe_write::FileStep::kWrite && !renamed) ++writes;
    return 0;
  });
  EXPECT_EQ(Dump(), 0);
  safe_write::SetFileFaultHook({});
  const auto size = std::filesystem::file_size(user_ / "Transactions.tsv");
  ASSERT_GT(size, 300000u);
  // The header's own write, then one per 64 KiB.
  EXPECT_LE(writes, 1 + static_cast<int>((size + 65535) / 65536));
}

// A database without records still gets a dump and a purge, so an empty one is no special case for
// the caller.
TEST_F(DumpTest, AnEmptyDatabaseGivesTheHeaderAndIsStillPurged) {
  cdk::RecordCalls(true);
  EXPECT_EQ(Dump(), 0);
  EXPECT_THAT(*Lines(), ElementsAre(kTabHeader));
  EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 1);
}

// Four lines: the header, one for the deleted record and two for the transfer. A deleted record is
// thus in the dump before the purge takes it from the handheld.
TEST_F(DumpTest, DeletedRecordsAreWrittenThenPurged) {
  backup_.transactions = {Deleted(), EveryLookup(-10)};
  EXPECT_EQ(Dump(), 0);
  EXPECT_EQ(Lines()->size(), 4u);
  const auto db = pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"));
  ASSERT_EQ(db->records.size(), 1u);
  EXPECT_EQ(db->records[0].data, fixtures::TransactionRecord(EveryLookup(-10)));
}

TEST_F(DumpTest, TransfersInEitherCurrencySwapTheRate) {
  // Dollars on a dollar account to savings; dollars from the euro account.
  backup_.transactions = {
      {.account = 1, .transfer = 2, .date = 1, .amount = -400, .rate = 0.9, .currency = 1, .description = "Save"},
      {.account = 3, .transfer = 1, .date = 1, .amount = -50, .rate = 0.9, .currency = 1, .description = "Home"}};
  // The rate of 0.9 belongs to one line of each pair, and the other shows 1.0000. In the first
  // transfer the currency is that of the paying account, so the receiving line gets the rate; in
  // the second it is not, so the paying line has it. The second line of a pair has the amount
  // negated.
  EXPECT_EQ(Dump(), 0);
  EXPECT_THAT(*Lines(), ElementsAre(kTabHeader,
                                    "01/02/04\tChecking\tUSD\t     -400.00\t    1.0000\tSave\t \t \t \tSavings\t \t \t \t ",
                                    "01/02/04\tSavings\tUSD\t      400.00\t    0.9000\tSave\t \t \t \tChecking\t \t \t \t ",
                                    "01/02/04\tEuro\tUSD\t      -50.00\t    0.9000\tHome\t \t \t \tChecking\t \t \t \t ",
                                    "01/02/04\tChecking\tUSD\t       50.00\t    1.0000\tHome\t \t \t \tEuro\t \t \t \t "));
}

// Each text holds both expected forms around a bar, five characters each. 0x05 sets Cleared and
// Receipt, which stand side by side with tabs but have Billable between them with commas. 0x08 is
// no mark and must print nothing.
TEST_F(DumpTest, TheThreeMarksInBothForms) {
  const std::pair<std::uint8_t, const char*> marks[] = {
      {0x05, "X\tX\t |X, ,X"}, {0x02, " \t \tX| ,X, "}, {0x08, " \t \t | , , "}, {0x07, "X\tX\tX|X,X,X"}};
  for (const auto& [byte, expected] : marks) {
    const std::string both = expected;
    for (const std::uint8_t form : {0, 1}) {
      backup_.transactions = {{.account = 1, .currency = 1, .marks = byte}};
      backup_.preference = fixtures::ConduitPreference(form);
      WriteHandheld();
      EXPECT_EQ(Dump(), 0);
      const auto lines = Lines(form == 0 ? "Transactions.tsv" : "Transactions.csv");
      const std::string line = lines->at(1);
      const std::string want = form == 0 ? both.substr(0, 5) : both.substr(6);
      // The line ends in the marks, a separator and the empty note's single space, so the five
      // characters of the marks start 7 from the end.
      EXPECT_EQ(line.substr(line.size() - 7, 5), want) << int{byte} << " form " << int{form};
    }
  }
}

// A missing name or text is printed as one space, so each line keeps its 14 fields. The dates try
// both ends of the 16-bit day count: 0 is 1 January 2004, and 65535 falls in 2183, printed as 83.
TEST_F(DumpTest, EmptyTextsAndNoNamesAreASingleSpace) {
  backup_.transactions = {{.account = 1, .date = 0, .amount = 1, .currency = 1},
                          {.account = 1, .date = 65535, .amount = 1, .currency = 1}};
  EXPECT_EQ(Dump(), 0);
  EXPECT_THAT(*Lines(), ElementsAre(kTabHeader,
                                    "01/01/04\tChecking\tUSD\t        1.00\t    1.0000\t \t \t \t \t \t \t \t \t ",
                                    "06/05/83\tChecking\tUSD\t        1.00\t    1.0000\t \t \t \t \t \t \t \t \t "));
}

// An absent category or trip becomes a space, but an absent currency is looked up all the same and
// ends the dump. The three lines are the header and the first transaction's pair, which stay in
// the file.
TEST_F(DumpTest, ATransactionWithoutItsCurrencyEndsTheDump) {
  backup_.transactions = {EveryLookup(-10), {.account = 1, .currency = 0}};
  EXPECT_EQ(Dump(), sync_error::kNotFound);
  EXPECT_THAT(LogTexts(), ElementsAre("SyncReadRecordByID <Currency DB> failed"));
  EXPECT_EQ(Lines()->size(), 3u);
}

// One record too short for its layout in each name database, with the account database tried
// twice: record 1 is the transaction's account and record 2 its transfer. The message tells the
// two apart. A name record of 0 bytes is already too short.
TEST_F(DumpTest, ARecordShorterThanItsLayoutFailsItsLookup) {
  const struct {
    const char* file;
    std::uint32_t id;
    std::size_t size;
    const char* message;
  } cases[] = {{"ruv_w_account.pdb", 1, 25, "Record too short <Account DB>"},
               {"ruv_w_account.pdb", 2, 20, "Record too short <Account DB - Transfer >"},
               {"ruv_w_currency.pdb", 1, 9, "Record too short <Currency DB>"},
               {"ruv_w_category.pdb", 1, 0, "Record too short <Category DB>"},
               {"ruv_w_trip.pdb", 1, 0, "Record too short <Trip DB>"},
               {"ruv_w_project.pdb", 1, 0, "Record too short <Project DB>"}};
  backup_.transactions = {EveryLookup(-10)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    cdk::ClearLog();
    // Undoes the damage of the case before, so one short record is present at a time.
    WriteHandheld();
    ReplaceRecord(c.file, c.id, Bytes(c.size, 'x'));
    EXPECT_EQ(Dump(), dump_status::kShortRecord);
    EXPECT_THAT(LogTexts(), ElementsAre(c.message));
    EXPECT_THAT(*Lines(), ElementsAre(kTabHeader));
    EXPECT_TRUE(left_open_.empty());
  }
}

TEST_F(DumpTest, AShortTransactionRecordFailsToo) {
  // The record is cut to 29 bytes, so the fields before its texts are no longer complete.
  backup_.transactions = {EveryLookup(-10)};
  WriteHandheld();
  pdb::PdbDatabase db = backup_.TransactionDatabase();
  db.records[0].data.resize(29);
  fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", db);
  EXPECT_EQ(Dump(), dump_status::kShortRecord);
  EXPECT_THAT(LogTexts(), ElementsAre("Record too short <Transaction DB>"));
  EXPECT_TRUE(left_open_.empty());
}

// The first record fills the read buffer with a long note. If the second one's text were read up
// to a terminator and not to the record's end, the leftover bytes of that note would follow "Bob"
// in the output.
TEST_F(DumpTest, TextsAreReadOnlyWithinTheRecord) {
  fixtures::Transaction long_note = {.account = 1, .currency = 1, .description = "First",
                                     .note = std::string(200, 'A')};
  backup_.transactions = {long_note, {.account = 1, .currency = 1}};
  WriteHandheld();
  pdb::PdbDatabase db = backup_.TransactionDatabase();
  // The description runs to the record's end, without its terminator.
  db.records[1].data.resize(pdb::transaction_layout::kDescription);
  for (const char c : std::string("Bob")) db.records[1].data.push_back(static_cast<std::uint8_t>(c));
  fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", db);
  // So does the account's name.
  Bytes account = fixtures::AccountRecord({1, "Checking", 1});
  // Takes off the terminator, so the name ends with the record.
  account.pop_back();
  ReplaceRecord("ruv_w_account.pdb", 1, account);
  EXPECT_EQ(Dump(), 0);
  EXPECT_EQ(Lines()->at(2), "01/01/04\tChecking\tUSD\t        0.00\t    1.0000\tBob\t \t \t \t \t \t \t \t ");
}

// A record of some 60,000 bytes passes whole, while one of 65536 is refused: a 16-bit size goes up
// to 65535. The refusal ends the dump after the first record's line, and a shortened record is
// never written.
TEST_F(DumpTest, RecordsUpToTheLargestAreWrittenWholeAndNoneIsCut) {
  const std::string note(60000, 'n');
  fixtures::Transaction big = {.account = 1, .currency = 1, .description = "Big", .note = note};
  backup_.transactions = {big, big};
  WriteHandheld();
  pdb::PdbDatabase db = backup_.TransactionDatabase();
  db.records[1].data.resize(65536, 'z');  // one byte more than a record request can carry
  fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", db);
  EXPECT_EQ(Dump(), sync_error::kBufferTooSmall);
  EXPECT_THAT(LogTexts(), ElementsAre("SyncReadRecordByIndex failed"));
  const auto lines = Lines();
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ(lines->at(1).substr(lines->at(1).size() - note.size()), note);
}

// The handheld frees a deleted record's data and keeps its entry until the
// purge: such an entry is skipped and purged, and the dump goes on past it.
TEST_F(DumpTest, ADeletedRecordWithoutDataIsSkippedAndPurged) {
  backup_.transactions = {EveryLookup(-10), Deleted(), EveryLookup(-20), Deleted()};
  WriteHandheld();
  pdb::PdbDatabase db = backup_.TransactionDatabase();
  // Only the data goes; the entries keep their delete flags, which is what allows the dump to skip
  // them.
  db.records[1].data.clear();
  db.records[3].data.clear();
  fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", db);
  EXPECT_EQ(Dump(), 0);
  EXPECT_TRUE(LogTexts().empty());
  const auto lines = Lines();
  ASSERT_EQ(lines->size(), 5u);
  EXPECT_THAT(lines->at(1), ::testing::HasSubstr("-10.00"));
  EXPECT_THAT(lines->at(3), ::testing::HasSubstr("-20.00"));
  const auto kept = pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"));
  ASSERT_EQ(kept->records.size(), 2u);
  EXPECT_EQ(kept->records[1].data, fixtures::TransactionRecord(EveryLookup(-20)));

  // Without the delete flag a record without data is damage, as before.
  db.records[1].attributes = 0;
  fixtures::WriteDatabase(handheld_ / "ruv_w_db.pdb", db);
  cdk::ClearLog();
  EXPECT_EQ(Dump(), dump_status::kShortRecord);
  EXPECT_THAT(LogTexts(), ElementsAre("Record too short <Transaction DB>"));
}

// Only a regular file, synced and renamed into place, lets the purge drop
// the deleted records; a device or a FIFO is written and they stay.
TEST_F(DumpTest, ADumpToADeviceOrAFifoIsWrittenAndNothingPurged) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  const fixtures::TempFolder devices;
  const std::filesystem::path null = fixtures::DeviceNode(devices, "null");
  if (null.empty()) GTEST_SKIP() << "no device to write to";
  const std::string path = (user_ / "Transactions.tsv").string();
  const std::string not_purged = path + " is not a regular file: the deleted transactions stay on the handheld";

  // The dump's name is a link to the device, and the dump follows it. The lines are gone once
  // written, so the deleted records on the handheld are the last copy.
  std::filesystem::create_symlink(null, path);
  cdk::RecordCalls(true);
  EXPECT_EQ(Dump(), 0);
  EXPECT_THAT(LogTexts(), ElementsAre(not_purged));
  EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
  EXPECT_EQ(HandheldRecordCount(), 2u);

  // A FIFO with a reader gets every line; one without fails at once.
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The reader must be there before the dump starts, and opens without waiting for a writer. The
  // dump's few lines fit in the pipe, so they can be read after it has finished.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  cdk::ClearLog();
  EXPECT_EQ(Dump(), 0);
  std::string received(4096, '\0');
  // A failed read returns -1, which is raised to 0 so that the text is empty and the count below
  // fails.
  received.resize(static_cast<std::size_t>(std::max<ssize_t>(read(reader, received.data(), received.size()), 0)));
  close(reader);
  EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), 4);
  EXPECT_THAT(LogTexts(), ElementsAre(not_purged));

  cdk::ClearLog();
  // The reader is closed now. The dump has to report that at once and not wait for another, and
  // the FIFO itself must stay.
  EXPECT_EQ(Dump(), dump_status::kFileNotCreated);
  EXPECT_THAT(LogTexts(), ElementsAre("fopen(" + path + ") failed", path + ": No process reads from it"));
  EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
  EXPECT_EQ(HandheldRecordCount(), 2u);
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// The dump and the handheld's database are replaced, never rewritten in
// place: another hard link to either keeps the old file, and the log says so.
TEST_F(DumpTest, HardLinksToTheDumpAndTheDatabaseArePartedAndKeepTheOldFiles) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  WriteHandheld();
  WritePreviousDump();
  std::filesystem::create_hard_link(user_ / "Transactions.tsv", user_ / "linked.tsv");
  std::filesystem::create_hard_link(handheld_ / "ruv_w_db.pdb", handheld_ / "linked.pdb");
  // Taken before the dump, to compare with what the other link still holds after the purge.
  const Bytes database = ReadBytes(handheld_ / "ruv_w_db.pdb");
  EXPECT_EQ(Dump(), 0);
  // The activity is checked with the text here, since these entries are notes and not failures.
  EXPECT_THAT(LogLines(),
              ElementsAre("-1 " + (user_ / "Transactions.tsv").string() + ": its other hard links keep the previous dump",
                          "-1 " + (handheld_ / "ruv_w_db.pdb").string() +
                              ": its other hard links keep the records before the purge"));
  EXPECT_EQ(Lines()->size(), 4u);
  EXPECT_EQ(ReadBytes(user_ / "linked.tsv"), kPreviousDump);
  EXPECT_EQ(HandheldRecordCount(), 1u);
  EXPECT_EQ(ReadBytes(handheld_ / "linked.pdb"), database);
}

// A synchronisation killed at any step of writing the dump or purging the
// handheld loses nothing: the previous dump or the whole new one is in
// place, the records are purged only once the new one is, and hard links
// keep the old files. SIGTERM, held back where a temporary file has a name,
// leaves no such name either.
TEST_F(DumpTest, ASyncKilledAtAnyStepLosesNothing) {
  backup_.transactions = {EveryLookup(-10), Deleted(), EveryLookup(-20)};
  // Empties both folders completely, as a killed run may leave temporary files or a history behind
  // that would change the number of steps in the next one.
  const auto prepare = [&] {
    for (const std::filesystem::path& folder : {user_.path(), handheld_.path()}) {
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
    }
    WriteHandheld();
    WritePreviousDump();
    std::filesystem::create_hard_link(user_ / "Transactions.tsv", user_ / "linked.tsv");
    std::filesystem::create_hard_link(handheld_ / "ruv_w_db.pdb", handheld_ / "linked.pdb");
  };
  prepare();
  const Bytes database = ReadBytes(handheld_ / "ruv_w_db.pdb");
  // One undisturbed run gives the number of steps at which to kill, and its dump is the complete
  // new file that the killed runs are compared with.
  const int steps = CountFileSteps([&] { ASSERT_EQ(Dump(), 0); });
  const Bytes dump = ReadBytes(user_ / "Transactions.tsv");
  // Keeps the loop below from passing with hardly a step to try.
  ASSERT_GT(steps, 10);

  // Asks the file system whether it can make files without a name. Where it cannot, the check for
  // leftovers after SIGTERM is passed over.
  const bool unnamed_files = [&] {
    const int fd = open(user_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) close(fd);
    return fd >= 0;
  }();
  for (const int signal_number : {SIGKILL, SIGTERM}) {
    for (int kill_at = 1; kill_at <= steps; ++kill_at) {
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " at step " + std::to_string(kill_at));
      prepare();
      // The dump runs in a process of its own that the signal ends; this one then looks at the
      // files it left.
      EXPECT_TRUE(RunKilledAtStep(kill_at, signal_number, [&] { Dump(); }));
      const Bytes now = ReadBytes(user_ / "Transactions.tsv");
      EXPECT_TRUE(now == kPreviousDump || now == dump) << std::string(now.begin(), now.end());
      const std::size_t records = HandheldRecordCount();
      // Three records are the untouched database. Two mean that the purge was done, which is
      // allowed only with the whole new dump in place.
      EXPECT_TRUE(records == 3 || (records == 2 && now == dump)) << records << " records left";
      EXPECT_EQ(ReadBytes(user_ / "linked.tsv"), kPreviousDump);
      EXPECT_EQ(ReadBytes(handheld_ / "linked.pdb"), database);
      if (signal_number == SIGTERM && unnamed_files) {
        std::vector<std::string> entries = Entries(user_.path());
        // The history is there only if the run got that far, so it is taken out before the exact
        // comparison. Temporary names begin with a dot, and SIGTERM may leave none in it.
        if (std::erase(entries, "history") > 0) {
          for (const std::string& entry : Entries(user_ / "history")) EXPECT_NE(entry[0], '.') << entry;
        }
        EXPECT_THAT(entries, ElementsAre("Transactions.tsv", "linked.tsv"));
        EXPECT_EQ(Entries(handheld_.path()).size(), 9u);
      }
    }
  }
}

// Each failure of a handheld file adds a line with the file and the reason
// before the line the conduit logs for the failing call.
TEST_F(DumpTest, AFailingHandheldFileIsNamedWithItsReason) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  const auto damaged = [&] {
    pdb::PdbDatabase db = backup_.TransactionDatabase();
    Bytes bytes = pdb::WritePdb(db);
    // Entries are 8 bytes long, so the second starts 8 after the header. Its offset of 65535 is
    // far past the end of this small file.
    pdb::WriteBE32(bytes.data() + pdb::kPdbHeaderSize + 8, 0xFFFF);  // the second record's offset
    fixtures::WriteBytes(handheld_ / "ruv_w_db.pdb", bytes);
  };
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::string file;
    std::string reason;
    std::string failure;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(handheld_ / "ruv_w_currency.pdb"); },
       (handheld_ / "RUV_W_Currency.pdb").string(), std::strerror(ENOENT), "SyncOpenDB <Currency DB> failed"},
      {"a FIFO", [&] {
         std::filesystem::remove(handheld_ / "ruv_w_trip.pdb");
         ASSERT_EQ(mkfifo((handheld_ / "ruv_w_trip.pdb").c_str(), 0600), 0);
       },
       (handheld_ / "ruv_w_trip.pdb").string(), "Is a FIFO (named pipe), not a file", "SyncOpenDB <Trip DB> failed"},
      {"damaged", damaged, (handheld_ / "ruv_w_db.pdb").string(), "Record 2 starts past the end of the file.",
       "SyncOpenDB 1 failed"},
      {"preferences too large", [&] {
         // One byte more than the 1 MiB that preferences may have.
         backup_.preference.resize((1 << 20) + 1);
         WriteHandheld();
       },
       (handheld_ / "Saved_Preferences.prc").string(), "Larger than 1 MiB, too large for preferences",
       "SyncReadAppPreference failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case enlarges the preference, so the data is set up afresh for each one.
    backup_ = Household();
    backup_.transactions = {EveryLookup(-10), Deleted()};
    std::filesystem::remove(handheld_ / "ruv_w_trip.pdb");  // a FIFO of the case before
    WriteHandheld();
    c.prepare();
    cdk::ClearLog();
    EXPECT_NE(Dump(), 0);
    EXPECT_THAT(LogTexts(), ElementsAre(c.file + ": " + c.reason, c.failure));
  }

  // The purge's own write.
  backup_ = Household();
  backup_.transactions = {EveryLookup(-10), Deleted()};
  WriteHandheld();
  cdk::ClearLog();
  // This hook acts on the handheld's files alone, so the dump itself succeeds and the failure
  // comes at the purge. Both records are still there afterwards.
  cdk::SetHandheldFileFaultHook(
      [](safe_write::FileStep step) { return step == safe_write::FileStep::kRename ? EIO : 0; });
  EXPECT_EQ(Dump(), sync_error::kWriteFailed);
  cdk::SetHandheldFileFaultHook({});
  EXPECT_THAT(LogTexts(), ElementsAre((handheld_ / "ruv_w_db.pdb").string() + ": " + std::strerror(EIO),
                                      "SyncPurgeDeletedRecs failed"));
  EXPECT_EQ(HandheldRecordCount(), 2u);
}

// Another step of the synchronisation would replace the dump after the
// purge, or the dump that file: whatever path leads there (a link, another
// case of a name to be, a hard link), nothing is written and nothing purged.
TEST_F(DumpTest, ADumpIntoAFileTheSynchronisationWritesIsRefused) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  WriteHandheld();
  std::filesystem::create_directory(user_ / "backup");
  fixtures::WriteBytes(user_ / "backup" / "ruv_w_db.pdb", {'b', 'a', 'c', 'k'});
  const std::filesystem::path handheld_db = handheld_ / "ruv_w_db.pdb";
  const std::filesystem::path backup_db = user_ / "backup" / "ruv_w_db.pdb";
  // The file does not exist, so it cannot be recognised by device and inode; the folder and the
  // name without regard to case have to do.
  const std::filesystem::path preferences = user_ / "backup" / "Saved_Preferences.prc";  // not there yet
  cdk::SetFilesTheSyncWrites({handheld_db, backup_db, preferences});
  const std::filesystem::path dump = user_ / "Transactions.tsv";
  const struct {
    const char* what;
    std::function<void()> make;
    std::filesystem::path named;
  } cases[] = {
      {"a link to the handheld's file", [&] { std::filesystem::create_symlink(handheld_db, dump); }, handheld_db},
      {"a hard link of a backup file", [&] { std::filesystem::create_hard_link(backup_db, dump); }, backup_db},
      {"a link to a backup to be, in another case",
       [&] { std::filesystem::create_symlink(user_ / "backup" / "SAVED_PREFERENCES.PRC", dump); }, preferences},
  };
  cdk::RecordCalls(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cdk::ClearLog();
    // Removes the link or the extra name made by the case before, and not the file it leads to.
    std::filesystem::remove(dump);
    c.make();
    EXPECT_EQ(Dump(), dump_status::kFileWrittenByTheSync);
    EXPECT_THAT(LogTexts(), ElementsAre("fopen(" + dump.string() + ") failed",
                                        dump.string() + ": leads to " + c.named.string() +
                                            ", which the synchronisation writes too: nothing is written, nothing purged"));
    EXPECT_EQ(cdk::CountCalls(SyncCall::kPurgeDeletedRecs), 0);
    EXPECT_EQ(HandheldRecordCount(), 2u);
    // The backup file keeps its four bytes, which shows that the dump was refused before anything
    // was opened for writing through the link.
    EXPECT_EQ(ReadBytes(backup_db), (Bytes{'b', 'a', 'c', 'k'}));
    EXPECT_FALSE(std::filesystem::exists(preferences));
  }
  // A link to any other file is the user's to make: it is followed.
  std::filesystem::remove(dump);
  // The dump goes to the file the link names. That is a regular file, so the purge follows and one
  // record is left.
  std::filesystem::create_symlink(user_ / "elsewhere.tsv", dump);
  cdk::ClearLog();
  EXPECT_EQ(Dump(), 0);
  EXPECT_EQ(Lines("elsewhere.tsv")->size(), 4u);
  EXPECT_EQ(HandheldRecordCount(), 1u);
}

// The purge replaces the directory entry the database was read from, and
// nothing else: a FIFO (never waited for), a link (never followed) or
// another file put in its place after the read stays as it is, and so do
// the deleted records; the log says why.
TEST_F(DumpTest, ADatabaseSwappedAfterItWasReadIsLeftAsItIs) {
  backup_.transactions = {EveryLookup(-10), Deleted()};
  const std::filesystem::path db = handheld_ / "ruv_w_db.pdb";
  const std::filesystem::path unrelated = user_ / "unrelated.txt";
  // While the dump is written (before the purge looks), and during the
  // purge's own write, after it looked.
  const struct {
    const char* moment;
    safe_write::FileStep step;
    void (*set_hook)(safe_write::FileFaultHook);
  } moments[] = {
      {"during the dump", safe_write::FileStep::kRename, &safe_write::SetFileFaultHook},
      {"during the purge", safe_write::FileStep::kSync, &cdk::SetHandheldFileFaultHook},
  };
  for (const auto& m : moments) {
    for (const fixtures::FileSwap& swap : fixtures::kFileSwaps) {
      SCOPED_TRACE(std::string(swap.what) + " " + m.moment);
      // The case before may have left a link or a FIFO here. Writing the handheld through it would
      // change the unrelated file or wait for a reader.
      std::filesystem::remove(db);
      WriteHandheld();
      fixtures::WriteBytes(unrelated, {'m', 'i', 'n', 'e'});
      int reader = -1;  // so that a purge writing into the FIFO would not wait for ever
      bool swapped = false;
      m.set_hook(fixtures::ChangeAt(
          m.step,
          [&] {
            swap.put(db, unrelated);
            if (std::filesystem::is_fifo(db)) reader = open(db.c_str(), O_RDONLY | O_NONBLOCK);
          },
          swapped));
      cdk::ClearLog();
      EXPECT_EQ(Dump(), sync_error::kWriteFailed);
      // The hook refers to variables of this round, so it is taken away before they go out of
      // scope.
      m.set_hook({});
      // Makes sure that the step was reached and the file really exchanged; the other checks would
      // prove little without it.
      EXPECT_TRUE(swapped);
      if (reader >= 0) close(reader);
      EXPECT_THAT(LogTexts(), ElementsAre(db.string() + ": " + swap.reason, "SyncPurgeDeletedRecs failed"));
      EXPECT_TRUE(swap.still_there(db));
      EXPECT_EQ(ReadBytes(unrelated), (Bytes{'m', 'i', 'n', 'e'}));
      EXPECT_EQ(Lines()->size(), 4u) << "the dump is complete";
    }
  }
}

// A database whose bytes are not all part of it is dumped as far as its
// count goes, and never rewritten: what lies outside its parts would be
// lost by the purge, or folded into a record.
TEST_F(DumpTest, ADatabaseWithBytesOutsideItsPartsIsDumpedButNotRewritten) {
  backup_.transactions = {EveryLookup(-10), Deleted(), EveryLookup(-20), EveryLookup(-30), Deleted()};
  const Bytes file = pdb::WritePdb(backup_.TransactionDatabase());
  // A PDB file has a header of 78 bytes and then 8 bytes for each record, the first four being the
  // record's offset. It reads the undamaged file, so the cases can shift offsets without shifting
  // them twice.
  const auto entry_offset = [&](int i) { return pdb::ReadBE32(file.data() + 78 + 8 * i); };
  const struct {
    const char* what;
    std::function<Bytes()> damaged;
    std::string reason;
    std::size_t lines;  // header included
  } cases[] = {
      {"a count lower than its record list",
       [&] {
         Bytes b = file;
         // The big-endian count becomes 3 while the list still has 5 entries. The first three
         // records give 2 + 1 + 2 lines, 6 with the header.
         b[76] = 0, b[77] = 3;  // the 16-bit count at 76
         return b;
       },
       "The header's count is 3, but its record list holds 2 more entries.", 6},
      {"bytes between the record list and the first record",
       [&] {
         Bytes b = file;
         const std::size_t first = entry_offset(0);
         // The three bytes join two that already lie between the list and the first record, so the
         // reason speaks of 5. The offsets are moved up by 3, and all five records still read
         // correctly: 2 + 1 + 2 + 2 + 1 lines and the header make 9.
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(first), {0xFF, 0xFF, 0xFF});
         for (int i = 0; i < 5; ++i) pdb::WriteBE32(b.data() + 78 + 8 * i, entry_offset(i) + 3);
         return b;
       },
       "5 bytes after its record list belong to no record or block.", 9},
      {"an application block inside a record",
       [&] {
         Bytes b = file;
         // Points the block 4 bytes into the third record. The records themselves can still be
         // read, so the dump is complete with 9 lines.
         pdb::WriteBE32(b.data() + 52, entry_offset(2) + 4);  // the application block's offset at 52
         return b;
       },
       "Its application block starts at " + std::to_string(entry_offset(2) + 4) +
           ", outside the space between its record list and its first record.",
       9},
  };
  // With nothing to purge too: records beyond the count were never dumped,
  // so the purge refuses before it looks for deleted ones.
  for (const bool with_deleted : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (with_deleted ? "" : ", nothing deleted"));
      WriteHandheld();
      Bytes damaged = c.damaged();
      if (!with_deleted) {
        // Clears the delete flag in the byte after the offset. Such a record is dumped either way,
        // so the expected number of lines stays the same.
        for (int i = 0; i < 5; ++i) damaged[78 + 8 * i + 4] &= ~pdb::record_attr::kDeleted;  // each entry's attributes
      }
      fixtures::WriteBytes(handheld_ / "ruv_w_db.pdb", damaged);
      cdk::ClearLog();
      EXPECT_EQ(Dump(), sync_error::kDamagedDatabase);
      EXPECT_THAT(LogTexts(),
                  ElementsAre((handheld_ / "ruv_w_db.pdb").string() + ": " + c.reason +
                                  (with_deleted ? " It is not rewritten: its deleted records stay." : ""),
                              "SyncPurgeDeletedRecs failed"));
      // Compared byte for byte: a refused purge may not even tidy the file.
      EXPECT_EQ(ReadBytes(handheld_ / "ruv_w_db.pdb"), damaged);
      EXPECT_EQ(Lines()->size(), c.lines);
    }
  }
}

}  // namespace
}  // namespace conduit
