/*
 * Runs the sync manager against real files in a temporary folder. The fixture writes an account
 * database and a preference file, connects the folder as the handheld and registers a conduit, so
 * a test can begin by opening a database. Since a file is read once per session, tests change or
 * remove files after opening to tell what comes from memory from what comes from the disk. A test
 * that needs a changed file read again has to connect again and register anew.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "platform/cdk/call_control.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kDeleted = pdb::record_attr::kDeleted;

// Three records whose IDs (7, 8, 9) differ from their indexes (0, 1, 2), so a mix-up of the two
// shows. Only the middle one is deleted, and its category 1 shares a byte with that flag.
pdb::PdbDatabase Accounts() {
  pdb::PdbDatabase db = fixtures::Database("RUV_W_Account");
  db.app_info = {'c', 'a', 't'};
  db.records = {{{1, 2, 3}, 0x03, 7},
                {{4, 5}, static_cast<std::uint8_t>(kDeleted | 0x01), 8},
                {{6}, 0, 9}};
  return db;
}

class SyncManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // Upper-case names, as backups copied from Windows have them.
    fixtures::WriteDatabase(folder_ / "RUV_W_ACCOUNT.PDB", Accounts());
    fixtures::WriteDatabase(folder_ / "Saved_Preferences.prc",
                            fixtures::SavedPreferences(fixtures::ConduitPreference(1)));
    cdk::ConnectHandheld(folder_.path());
    ASSERT_EQ(SyncRegisterConduit(&conduit_), 0);
  }
  // Chosen failures and recorded calls are not part of the session, so disconnecting does not
  // clear them; left in place, they would reach into the next test.
  void TearDown() override {
    cdk::DisconnectHandheld();
    cdk::ClearCallFailures();
    cdk::RecordCalls(false);
    cdk::ClearRecordedCalls();
  }

  // Uses EXPECT because ASSERT can only be used in functions returning void. A failed opening
  // returns 0, which is no valid handle, so the calls that follow fail as well.
  DbHandle Open(const char* name = "RUV_W_Account") {
    DbHandle handle = 0;
    EXPECT_EQ(SyncOpenDB(name, 0, &handle, open_mode::kRead), 0);
    return handle;
  }

  fixtures::TempFolder folder_;
  ConduitHandle conduit_ = 0;
  std::uint8_t buffer_[16] = {};
};

// Members of the packed requests are compared as values (+r.field): a
// reference to one could be misaligned.
SyncRecordRequest Request(DbHandle db, std::uint8_t* buffer, std::uint16_t size) {
  SyncRecordRequest r;
  r.db = db;
  r.buffer = buffer;
  r.buffer_size = size;
  return r;
}

TEST_F(SyncManager, RegistrationComesFirstAndOnlyOnce) {
  ConduitHandle other = 0;
  EXPECT_EQ(SyncRegisterConduit(&other), sync_error::kAlreadyRegistered);
  // A wrong handle must not end the registration, which the successful call after it confirms.
  EXPECT_EQ(SyncUnRegisterConduit(conduit_ + 1), sync_error::kBadHandle);
  EXPECT_EQ(SyncUnRegisterConduit(conduit_), 0);
  DbHandle handle = 0;
  EXPECT_EQ(SyncOpenDB("RUV_W_Account", 0, &handle, open_mode::kRead), sync_error::kNotRegistered);
  cdk::DisconnectHandheld();
  // A conduit is not registered now either, but the missing handheld is what gets reported.
  EXPECT_EQ(SyncRegisterConduit(&other), sync_error::kNoHandheld);
}

TEST_F(SyncManager, OpensDatabasesByNameWhateverTheFileCase) {
  const DbHandle handle = Open();
  EXPECT_NE(handle, 0);
  EXPECT_THAT(cdk::OpenDatabases(), ElementsAre("RUV_W_Account"));
  DbHandle again = 0;
  EXPECT_EQ(SyncOpenDB("RUV_W_Account", 0, &again, open_mode::kRead), sync_error::kAlreadyOpen);
  EXPECT_EQ(SyncOpenDB("RUV_W_Trip", 0, &again, open_mode::kRead), sync_error::kNotFound);
  // The arguments are checked before the database is looked up, so this is kBadArgument although
  // the database is already open.
  EXPECT_EQ(SyncOpenDB("RUV_W_Account", 1, &again, open_mode::kRead), sync_error::kBadArgument);
  EXPECT_EQ(SyncCloseDB(handle), 0);
  // Closing emptied the handle's slot, so the same number is now unknown.
  EXPECT_EQ(SyncCloseDB(handle), sync_error::kBadHandle);
  EXPECT_TRUE(cdk::OpenDatabases().empty());
}

TEST_F(SyncManager, ReadsEachFileOncePerSynchronisation) {
  SyncCloseDB(Open());
  // With the file gone, the second opening can succeed only from what the session kept in memory.
  std::filesystem::remove(folder_ / "RUV_W_ACCOUNT.PDB");
  const DbHandle handle = Open();
  std::uint16_t count = 0;
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), 0);
  EXPECT_EQ(count, 3);
}

TEST_F(SyncManager, ADamagedFileCannotBeOpened) {
  // 40 bytes are too few for the 78-byte header of a PDB file.
  fixtures::WriteBytes(folder_ / "ruv_w_trip.pdb", Bytes(40, 0));
  // Well formed, but a resource database: it is refused for its kind, not for broken contents.
  fixtures::WriteDatabase(folder_ / "ruv_w_project.pdb", fixtures::SavedPreferences({1}));
  DbHandle handle = 0;
  EXPECT_EQ(SyncOpenDB("RUV_W_Trip", 0, &handle, open_mode::kRead), sync_error::kDamagedDatabase);
  EXPECT_EQ(SyncOpenDB("RUV_W_Project", 0, &handle, open_mode::kRead), sync_error::kDamagedDatabase);
}

TEST_F(SyncManager, ReadsRecordsByIndexAndByIdWithTheirAttributes) {
  const DbHandle handle = Open();
  SyncRecordRequest by_index = Request(handle, buffer_, sizeof buffer_);
  by_index.record_index = 1;
  ASSERT_EQ(SyncReadRecordByIndex(by_index), 0);
  EXPECT_EQ(+by_index.record_id, 8u);
  EXPECT_EQ(+by_index.record_size, 2u);
  // The deleted flag arrives without the category bits, which are checked on their own in the next
  // line. A deleted record is still readable until it is purged.
  EXPECT_EQ(+by_index.attributes, kDeleted);
  EXPECT_EQ(+by_index.category, 1);
  EXPECT_THAT(Bytes(buffer_, buffer_ + 2), ElementsAre(4, 5));

  SyncRecordRequest by_id = Request(handle, buffer_, sizeof buffer_);
  by_id.record_id = 7;
  ASSERT_EQ(SyncReadRecordByID(by_id), 0);
  EXPECT_EQ(+by_id.record_size, 3u);
  EXPECT_EQ(+by_id.category, 3);
  EXPECT_THAT(Bytes(buffer_, buffer_ + 3), ElementsAre(1, 2, 3));

  by_id.record_id = 10;
  EXPECT_EQ(SyncReadRecordByID(by_id), sync_error::kNotFound);
  // One past the last of the three records.
  by_index.record_index = 3;
  EXPECT_EQ(SyncReadRecordByIndex(by_index), sync_error::kNotFound);
}

// Small IDs (as the name lists have) and IDs spread over the 24-bit range
// are looked up alike: the first record with an ID is the one read.
TEST_F(SyncManager, ReadsTheFirstRecordWithAnIdWhateverTheIdsRange) {
  // One look-up: the IDs in file order, the ID asked for, and the expected status. The record is
  // compared only when the status is 0, so the failing cases leave it out.
  struct Case {
    std::vector<std::uint32_t> ids;  // record i holds the byte i
    std::uint32_t asked;
    std::int32_t status;
    std::uint8_t record = 0;
  };
  // ID 5 occurs at 0 and 2 and must give 0. ID 0 is an ID like any other, 4 lies between existing
  // IDs and 6 above them. The last case has no records at all.
  const Case cases[] = {
      {{5, 3, 5, 0}, 5, 0, 0},          {{5, 3, 5, 0}, 0, 0, 3},
      {{5, 3, 5, 0}, 4, sync_error::kNotFound}, {{5, 3, 5, 0}, 6, sync_error::kNotFound},
      {{0xFFFFFF, 3, 0xFFFFFF}, 0xFFFFFF, 0, 0}, {{0xFFFFFF, 3, 0xFFFFFF}, 3, 0, 1},
      {{0xFFFFFF, 3, 0xFFFFFF}, 4, sync_error::kNotFound}, {{}, 0, sync_error::kNotFound},
  };
  for (const Case& c : cases) {
    pdb::PdbDatabase db = fixtures::Database("RUV_W_Trip");
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      db.records.push_back({{static_cast<std::uint8_t>(i)}, 0, c.ids[i]});
    }
    fixtures::WriteDatabase(folder_ / "RUV_W_Trip.pdb", db);
    cdk::ConnectHandheld(folder_.path());  // forgets what was read
    // The new session starts without a registration, so each case has to register before it opens.
    ASSERT_EQ(SyncRegisterConduit(&conduit_), 0);
    SyncRecordRequest r = Request(Open("RUV_W_Trip"), buffer_, sizeof buffer_);
    r.record_id = c.asked;
    EXPECT_EQ(SyncReadRecordByID(r), c.status) << c.asked;
    if (c.status == 0) {
      EXPECT_EQ(buffer_[0], c.record) << c.asked;
    }
  }
}

// A conduit may open databases with one buffer, changing the name in it.
TEST_F(SyncManager, TheSameNameBufferHoldingAnotherNameOpensThatDatabase) {
  fixtures::WriteDatabase(folder_ / "RUV_W_Trip.pdb", fixtures::Database("RUV_W_Trip"));
  char name[32] = "RUV_W_Account";
  SyncCloseDB(Open(name));
  // The pointer stays the same and only the characters change, so a manager that remembered the
  // pointer would open the wrong database.
  std::strcpy(name, "RUV_W_Trip");
  const DbHandle trip = Open(name);
  EXPECT_THAT(cdk::OpenDatabases(), ElementsAre("RUV_W_Trip"));
  SyncCloseDB(trip);
  std::strcpy(name, "RUV_W_Acc");  // a start of a known name is no name
  DbHandle handle = 0;
  EXPECT_EQ(SyncOpenDB(name, 0, &handle, open_mode::kRead), sync_error::kNotFound);
  std::strcpy(name, "RUV_W_Account");
  SyncCloseDB(Open(name));
}

TEST_F(SyncManager, ARecordLargerThanTheBufferIsNotCut) {
  const DbHandle handle = Open();
  // A fill that does not occur in the record, so that a partial copy would show in the first byte.
  std::memset(buffer_, 0xEE, sizeof buffer_);
  // Record 7 has 3 bytes, one more than the buffer size given here.
  SyncRecordRequest r = Request(handle, buffer_, 2);
  r.record_id = 7;
  EXPECT_EQ(SyncReadRecordByID(r), sync_error::kBufferTooSmall);
  // The size is filled in although the call failed, so a conduit can tell how large a buffer it
  // needs.
  EXPECT_EQ(+r.record_size, 3u);
  EXPECT_EQ(buffer_[0], 0xEE);
}

TEST_F(SyncManager, ReadsTheApplicationPreferenceFromTheSavedPreferences) {
  SyncPreferenceRequest r;
  r.creator = pdb::FourCC("RUV2");
  r.saved = 1;
  std::uint8_t preference[64] = {};
  r.buffer = preference;
  r.buffer_size = sizeof preference;
  ASSERT_EQ(SyncReadAppPreference(r), 0);
  EXPECT_EQ(preference[54], 1);
  EXPECT_EQ(+r.returned_size, 64);
  EXPECT_EQ(+r.actual_size, 64);

  // Too small a buffer is no error for a preference: 10 of the 64 bytes are copied and both sizes
  // are reported.
  r.buffer_size = 10;
  ASSERT_EQ(SyncReadAppPreference(r), 0);
  EXPECT_EQ(+r.returned_size, 10);
  EXPECT_EQ(+r.actual_size, 64);

  // Each change spoils one part of the key: the ID, the creator or the choice of file. For the
  // last, the fixture wrote no unsaved preferences. The unary plus turns the lambdas into function
  // pointers, as the elements of the list need one common type.
  for (auto change : {+[](SyncPreferenceRequest& q) { q.preference_id = 1; },
                      +[](SyncPreferenceRequest& q) { q.creator = pdb::FourCC("RUV1"); },
                      +[](SyncPreferenceRequest& q) { q.saved = 0; }}) {
    SyncPreferenceRequest other = r;
    change(other);
    EXPECT_EQ(SyncReadAppPreference(other), sync_error::kNotFound);
  }
}

TEST_F(SyncManager, PurgeRewritesTheFileWithoutTheDeletedRecords) {
  const DbHandle handle = Open();
  ASSERT_EQ(SyncPurgeDeletedRecs(handle), 0);
  std::uint16_t count = 0;
  SyncGetDBRecordCount(handle, &count);
  // This count comes from memory; the file is read back separately below, so both sides of the
  // purge are checked.
  EXPECT_EQ(count, 2);

  const auto file = pdb::ReadWholeFile(folder_ / "RUV_W_ACCOUNT.PDB");
  ASSERT_TRUE(file.ok());
  const auto db = pdb::ParsePdb(*file);
  ASSERT_TRUE(db.ok());
  ASSERT_EQ(db->records.size(), 2u);
  EXPECT_EQ(db->records[0].unique_id, 7u);
  EXPECT_EQ(db->records[1].unique_id, 9u);
  EXPECT_EQ(db->app_info, Accounts().app_info);
  // Only the database file itself is left: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()), 2);
}

TEST_F(SyncManager, PurgeWithNothingDeletedLeavesTheFileAlone) {
  pdb::PdbDatabase db = Accounts();
  // Takes out the only deleted record, at index 1.
  db.records.erase(db.records.begin() + 1);
  fixtures::WriteDatabase(folder_ / "ruv_w_category.pdb", db);
  const DbHandle handle = Open("RUV_W_Category");
  // Gone from the disk, the file would come back if the purge wrote it.
  std::filesystem::remove(folder_ / "ruv_w_category.pdb");
  EXPECT_EQ(SyncPurgeDeletedRecs(handle), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ruv_w_category.pdb"));
}

TEST_F(SyncManager, AFailedRewriteKeepsTheRecords) {
  const DbHandle handle = Open();
  // A folder where the file was makes the final rename fail, even for root.
  std::filesystem::remove(folder_ / "RUV_W_ACCOUNT.PDB");
  std::filesystem::create_directory(folder_ / "RUV_W_ACCOUNT.PDB");
  // The database was read while its file still existed, so the purge gets as far as the
  // replacement and fails there.
  EXPECT_EQ(SyncPurgeDeletedRecs(handle), sync_error::kWriteFailed);
  std::uint16_t count = 0;
  SyncGetDBRecordCount(handle, &count);
  // All three records, the deleted one included, are still served from memory.
  EXPECT_EQ(count, 3);
}

TEST_F(SyncManager, AnyCallCanBeMadeToFailOnceWithAChosenStatus) {
  cdk::RecordCalls(true);
  // The 1 lets one matching call through: the opening in the next line succeeds and the one after
  // it returns 77.
  cdk::FailCall({cdk::SyncCall::kOpenDB, 77, "RUV_W_Account", 1});
  SyncCloseDB(Open());
  DbHandle handle = 0;
  EXPECT_EQ(SyncOpenDB("RUV_W_Account", 0, &handle, open_mode::kRead), 77);
  // The failed call returned the chosen status without opening anything.
  EXPECT_TRUE(cdk::OpenDatabases().empty());
  SyncCloseDB(Open());
  // The call made to fail counts too: one success, one failure, one success.
  EXPECT_EQ(cdk::CountCalls(cdk::SyncCall::kOpenDB, "RUV_W_Account"), 3);
  // Entry 0 is the first opening and entry 1 its close, so the failed opening is entry 2, recorded
  // with the status the conduit saw.
  EXPECT_EQ(cdk::RecordedCalls()[2], (cdk::CallRecord{cdk::SyncCall::kOpenDB, "RUV_W_Account", 77}));

  // Without a database name or a number of calls to let through, the next close fails, whatever
  // database it is for.
  cdk::FailCall({cdk::SyncCall::kCloseDB, 5});
  const DbHandle open = Open();
  EXPECT_EQ(SyncCloseDB(open), 5);
  // The close did not take place, so the handle is still valid and the second try succeeds.
  EXPECT_THAT(cdk::OpenDatabases(), ElementsAre("RUV_W_Account"));
  EXPECT_EQ(SyncCloseDB(open), 0);
}

TEST(SyncHHToHostWord, TurnsHandheldOrderIntoDesktopOrder) {
  // The word is built from bytes in memory, not written as a number, so the test holds for either
  // byte order of the host.
  const std::uint8_t in_memory[2] = {0x88, 0xF8};
  std::uint16_t word = 0;
  std::memcpy(&word, in_memory, sizeof word);
  EXPECT_EQ(SyncHHToHostWord(word), 0x88F8);
}

}  // namespace
