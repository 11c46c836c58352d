/*
 * Writes second-generation backups to a temporary folder, loads them into a MoneyData and checks
 * the contents, the result code and the exact failure text. Many tests start from SmallBackup(),
 * change a field or replace a file, and then load. The SecondGeneration fixture holds the folder
 * and the data set, and GoogleTest builds a new one for each test, so state carries over only
 * between loads within a test. Several tests load more than once into the same data set to show
 * that a load replaces what the last one left. Writing a backup restores its files, so a file has
 * to be damaged after that call and before the load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/data/MoneyData.h"

namespace {

using fixtures::SecondGenerationBackup;

// Only the opening of the expected message: the test adds the file's path and the record at fault,
// each on its own line.
constexpr char kOldHotSync[] =
    "Probably you are using an old, not supported version of 3Com HotSync manager.\r\n"
    "Only HotSync manager 3.0 and later is supported.";

// Account ids start at 10, the only trip has id 2 and the only project id 3, so a reader that took
// an entry's position for its id would fail the checks. The two regular transactions come first
// and the repeating one last, which gives it index 2 and serial 3 after loading.
SecondGenerationBackup SmallBackup() {
  SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 0.9}};
  b.accounts = {{10, "Checking", 1, 100.5}, {11, "Euro", 2}};
  b.categories = {{1, "Food"}, {2, "Rent"}};
  b.trips = {{2, "Paris"}};
  b.projects = {{3, "House"}};
  b.transactions = {
      {.account = 10, .date = 0x88F8, .amount = -12.5, .rate = 1, .currency = 1, .category = 1,
       .marks = 0x0B, .description = "Bread", .note = "a\nb"},
      {.account = 11, .transfer = 10, .date = 0, .amount = 50, .rate = 1.1, .currency = 2,
       .trip = 2, .project = 3, .marks = 0x04, .description = "Move"},
  };
  b.repeating = {{.account = 10, .date = 100, .amount = -700, .currency = 1, .category = 2,
                  .repeat_kind = 2, .repeat_every = 3, .repeat_end = 200, .description = "Rent"}};
  return b;
}

class SecondGeneration : public ::testing::Test {
 protected:
  // Writes before it loads, so a change made to one of the backup's files beforehand would be
  // overwritten. Tests that damage a file call Write and data.Load themselves.
  outcome::Result<std::int32_t> Load(const SecondGenerationBackup& b) {
    b.Write(folder.path());
    return data.Load(folder.path().string(), 2);
  }
  std::string PathOf(const char* file) const { return (folder / file).string(); }

  fixtures::TempFolder folder;
  MoneyData data;
};

TEST_F(SecondGeneration, LoadsEveryFieldOfEveryFile) {
  ASSERT_EQ(Load(SmallBackup()), kLoadedWithRepeating);
  EXPECT_EQ(data.folder, folder.path().string());
  ASSERT_EQ(data.records.count(), 3);
  // Serials run on from the regular file into the repeating one: 1 and 2, then 3.
  EXPECT_EQ(data.last_serial, 3);

  const MV_RECORD& bread = data.records[0];
  EXPECT_EQ(bread.serial, 1);
  EXPECT_EQ(bread.account, 10);
  // The top bit of this date is set: it is 35064, and would turn into -30472 if it passed through
  // a signed 16-bit integer.
  EXPECT_EQ(bread.date, 0x88F8);
  EXPECT_EQ(bread.amount, -12.5);
  EXPECT_EQ(bread.currency, 1);
  EXPECT_EQ(bread.category, 1);
  EXPECT_STREQ(bread.description, "Bread");
  ASSERT_NE(bread.note, nullptr);
  EXPECT_STREQ(bread.note, "a\nb");
  EXPECT_EQ(bread.repeating, 0);
  EXPECT_EQ(bread.repeat_start, 0);

  const MV_RECORD& move = data.records[1];
  EXPECT_EQ(move.transfer, 10);
  EXPECT_EQ(move.rate, 1.1);
  EXPECT_EQ(move.trip, 2);
  EXPECT_EQ(move.project, 3);
  // A transaction without a note gets a null pointer, not an empty string, so code that shows
  // notes has to test for it.
  EXPECT_EQ(move.note, nullptr);

  const MV_RECORD& rent = data.records[2];
  EXPECT_EQ(rent.serial, 3);
  EXPECT_EQ(rent.repeating, 1);
  EXPECT_EQ(rent.repeat_kind, 2);
  EXPECT_EQ(rent.repeat_every, 3);
  // The backup gives this record no start of its own; the start is taken from its date, 100. For
  // records of the regular file it stays 0, as checked above.
  EXPECT_EQ(rent.repeat_start, 100);
  EXPECT_EQ(rent.date, 100);
  EXPECT_EQ(rent.repeat_end, 200);

  ASSERT_EQ(data.accounts.count(), 2);
  EXPECT_STREQ(data.accounts[0].name, "Checking");
  EXPECT_EQ(data.accounts[0].id, 10);
  EXPECT_EQ(data.accounts[0].currency, 1);
  EXPECT_EQ(data.accounts[0].value, 100.5);
  ASSERT_EQ(data.currencies.count(), 2);
  EXPECT_EQ(data.currencies[1].rate, 0.9);
  EXPECT_EQ(data.currencies[1].flag, 1);  // flag byte 0
  EXPECT_EQ(data.base_currency, 1);
  EXPECT_STREQ(data.CategoryName(2), "Rent");
  EXPECT_STREQ(data.TripName(2), "Paris");
  EXPECT_STREQ(data.ProjectName(3), "House");
}

// 0x0B has bits 0, 1 and 3 set and 0x04 only bit 2. A receipt read from bit 2 would give 0 for the
// first record and 1 for the second, the reverse of what is expected. Both low bits are set in the
// one and clear in the other, so the test does not tell which of them is cleared and which
// billable.
TEST_F(SecondGeneration, MarksTakeTheReceiptFromBitThree) {
  ASSERT_EQ(Load(SmallBackup()), kLoadedWithRepeating);
  const MV_RECORD& all = data.records[0];  // 0x0B
  EXPECT_EQ(all.cleared, 1);
  EXPECT_EQ(all.billable, 1);
  EXPECT_EQ(all.receipt, 1);
  const MV_RECORD& none = data.records[1];  // 0x04
  EXPECT_EQ(none.cleared, 0);
  EXPECT_EQ(none.billable, 0);
  EXPECT_EQ(none.receipt, 0);
}

// Covers both ways to have no repeating records: a file that holds none, and no file at all.
TEST_F(SecondGeneration, WithoutRepeatingRecordsTheResultIsOne) {
  SecondGenerationBackup b = SmallBackup();
  b.repeating.clear();
  EXPECT_EQ(Load(b), kLoaded);
  b.repeating_file = false;
  // The load above wrote this file, so it has to go for the second case to be one of an absent
  // file.
  std::filesystem::remove(folder / "ruv_m_db.pdb");
  EXPECT_EQ(Load(b), kLoaded);
  EXPECT_EQ(data.records.count(), 2);
}

// Were the second load to append, there would be 6 records. The third record's serial is 3 again,
// so numbering restarts as well.
TEST_F(SecondGeneration, ASecondLoadGivesTheSameContent) {
  ASSERT_EQ(Load(SmallBackup()), kLoadedWithRepeating);
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
  ASSERT_EQ(data.records.count(), 3);
  EXPECT_EQ(data.records[2].serial, 3);
  EXPECT_EQ(data.accounts.count(), 2);
}

TEST_F(SecondGeneration, FindsUpperCaseFileNames) {
  // The files are written to a subfolder and moved up under their new names, so the folder being
  // loaded holds no lower-case copies that could satisfy the reader.
  SmallBackup().Write(folder / "src");
  for (const auto& entry : std::filesystem::directory_iterator(folder / "src")) {
    std::string name = entry.path().filename().string();
    // toupper is undefined for negative values, which a plain char may have, hence the cast to
    // unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::filesystem::rename(entry.path(), folder / name);
  }
  EXPECT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
}

TEST_F(SecondGeneration, EmptyDatabasesLoadAsEmptyLists) {
  EXPECT_EQ(Load(SecondGenerationBackup{}), kLoaded);
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_EQ(data.accounts.count(), 0);
  EXPECT_EQ(data.base_currency, 0);
}

// Currencies 4 and 6 both carry the base flag and the later one wins. As 6 has no name it is left
// out of the list, so base_currency can hold an id that no entry in `currencies` has. The second
// load has no flagged currency and must bring the base back to 0 rather than keep the 6.
TEST_F(SecondGeneration, LastCurrencyInCategoryZeroIsTheBaseEvenWithoutAName) {
  SecondGenerationBackup b = SmallBackup();
  b.currencies = {{4, "USD", 1, true}, {5, "EUR", 1, false}, {6, "", 1, true}};
  ASSERT_EQ(Load(b), kLoadedWithRepeating);
  EXPECT_EQ(data.base_currency, 6);
  EXPECT_EQ(data.currencies.count(), 2);  // the nameless one is not kept
  b.currencies = {{4, "USD", 1, false}};
  ASSERT_EQ(Load(b), kLoadedWithRepeating);
  EXPECT_EQ(data.base_currency, 0);
}

// The nameless entries have ids other than zero, so it is the empty name that drops them. One
// stands last and one first; after the skip, category 1 moves up to index 0.
TEST_F(SecondGeneration, EntriesWithEmptyNamesAreSkipped) {
  SecondGenerationBackup b = SmallBackup();
  b.accounts.push_back({12, ""});
  b.categories.insert(b.categories.begin(), {9, ""});
  ASSERT_EQ(Load(b), kLoadedWithRepeating);
  EXPECT_EQ(data.accounts.count(), 2);
  EXPECT_EQ(data.categories.count(), 2);
  EXPECT_EQ(data.categories[0].id, 1);
}

// The first two cases vary what follows the three letters, or leave it out. The next three change
// one letter each, and the others try lower case and a name too short to hold all three. Both
// files are checked, the repeating one with "RU".
TEST_F(SecondGeneration, SignatureComparesOnlyThreeBytes) {
  struct Case {
    const char* regular;
    const char* repeating;
    std::int32_t result;
    // Stays null for the cases that load; it is read only when the expected result is kLoadFailed.
    const char* refused = nullptr;  // the file whose signature is wrong
  } cases[] = {
      {"RUVxyz", "RUV_M_DB", kLoadedWithRepeating},
      {"RUV", "RUV", kLoadedWithRepeating},
      {"XUV_W_DB", "RUV_M_DB", kLoadFailed, "ruv_w_db.pdb"},
      {"RXV_W_DB", "RUV_M_DB", kLoadFailed, "ruv_w_db.pdb"},
      {"RUX_W_DB", "RUV_M_DB", kLoadFailed, "ruv_w_db.pdb"},
      {"ruv_w_db", "RUV_M_DB", kLoadFailed, "ruv_w_db.pdb"},
      {"RUV_W_DB", "RU", kLoadFailed, "ruv_m_db.pdb"},
  };
  for (const Case& c : cases) {
    SecondGenerationBackup b = SmallBackup();
    b.Write(folder.path());
    auto regular = b.TransactionDatabase();
    regular.name = c.regular;
    fixtures::WriteDatabase(folder / "ruv_w_db.pdb", regular);
    auto repeating = b.RepeatingDatabase();
    repeating.name = c.repeating;
    fixtures::WriteDatabase(folder / "ruv_m_db.pdb", repeating);
    const outcome::Result<std::int32_t> loaded = data.Load(folder.path().string(), 2);
    // A failure holds a message and no code, so value_or maps it to kLoadFailed to let one column
    // of the table cover both outcomes.
    EXPECT_EQ(loaded.value_or(kLoadFailed), c.result) << c.regular << " " << c.repeating << ": " << loaded;
    if (c.result == kLoadFailed) {
      EXPECT_EQ(loaded, outcome::Failure{"Not valid signature!\r\n" + PathOf(c.refused) +
                                         "\r\nIts database name does not begin with \"RUV\"."});
    }
  }
}

// What survives depends on how far the load came. The regular file's signature is checked before
// any record is read, so the folder stays set; the repeating file's is checked once the regular
// records are in, so everything is cleared.
TEST_F(SecondGeneration, WhatABadSignatureLeaves) {
  SecondGenerationBackup b = SmallBackup();
  b.Write(folder.path());
  auto db = b.TransactionDatabase();
  db.name = "XYZ";
  fixtures::WriteDatabase(folder / "ruv_w_db.pdb", db);
  ASSERT_FALSE(data.Load(folder.path().string(), 2).ok());
  EXPECT_EQ(data.folder, folder.path().string());  // nothing read yet: folder kept

  // Puts back a regular file with a good signature; otherwise the second load would stop there
  // again and never reach the repeating file.
  b.Write(folder.path());
  db = b.RepeatingDatabase();
  db.name = "XYZ";
  fixtures::WriteDatabase(folder / "ruv_m_db.pdb", db);
  ASSERT_FALSE(data.Load(folder.path().string(), 2).ok());
  EXPECT_EQ(data.folder, "");  // the regular records were read: cleared
  EXPECT_EQ(data.records.count(), 0);
}

TEST_F(SecondGeneration, MissingRegularFileNamesItsPathAndKeepsTheFolder) {
  EXPECT_EQ(data.Load(folder.path().string(), 2),
            outcome::Failure{"Could not open file\r\n" + PathOf("ruv_w_db.pdb") + "\r\nNo such file or directory"});
  EXPECT_EQ(data.folder, folder.path().string());
}

class MissingFile : public SecondGeneration, public ::testing::WithParamInterface<const char*> {};

// With one of these files missing, `folder` is emptied too, unlike when ruv_w_db.pdb is missing.
// Afterwards only the failure message tells which path was at fault.
TEST_P(MissingFile, FailsWithItsPathAndClearsTheDataSet) {
  SmallBackup().Write(folder.path());
  std::filesystem::remove(folder / GetParam());
  EXPECT_EQ(data.Load(folder.path().string(), 2),
            outcome::Failure{"Could not open file\r\n" + PathOf(GetParam()) + "\r\nNo such file or directory"});
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_EQ(data.accounts.count(), 0);
  EXPECT_EQ(data.currencies.count(), 0);
  EXPECT_EQ(data.categories.count(), 0);
  EXPECT_EQ(data.trips.count(), 0);
  EXPECT_EQ(data.base_currency, 0);
  EXPECT_EQ(data.folder, "");
}

// Two files are left out on purpose: a missing ruv_w_db.pdb keeps the folder, and a missing
// ruv_m_db.pdb is no failure.
INSTANTIATE_TEST_SUITE_P(Files, MissingFile,
                         ::testing::Values("ruv_w_account.pdb", "ruv_w_currency.pdb",
                                           "ruv_w_category.pdb", "ruv_w_trip.pdb",
                                           "ruv_w_project.pdb"));

// Record numbers in the message count from 1 in file order: an account inserted at index 1 is
// "Record 2", and of two projects without an ID the first is named. The category case has an empty
// name as well, so the ID must be checked before nameless entries are skipped.
TEST_F(SecondGeneration, UniqueIdZeroMeansAnOldHotSyncManager) {
  struct Case {
    const char* file;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*zero)(SecondGenerationBackup&);
    const char* record;  // the first without a unique ID
  } cases[] = {
      {"ruv_w_account.pdb", [](SecondGenerationBackup& b) { b.accounts.insert(b.accounts.begin() + 1, {0, "Old"}); },
       "Record 2"},
      {"ruv_w_currency.pdb", [](SecondGenerationBackup& b) { b.currencies.push_back({0, "Old"}); }, "Record 3"},
      {"ruv_w_category.pdb", [](SecondGenerationBackup& b) { b.categories.push_back({0, ""}); }, "Record 3"},
      {"ruv_w_trip.pdb", [](SecondGenerationBackup& b) { b.trips.push_back({0, "Old"}); }, "Record 2"},
      {"ruv_w_project.pdb",
       [](SecondGenerationBackup& b) { b.projects.insert(b.projects.begin(), {{0, "Old"}, {0, "Older"}}); },
       "Record 1"},
  };
  for (const Case& c : cases) {
    SecondGenerationBackup b = SmallBackup();
    c.zero(b);
    EXPECT_EQ(Load(b), outcome::Failure{kOldHotSync + std::string("\r\n") + PathOf(c.file) + "\r\n" + c.record +
                                        " has no unique ID."})
        << c.file;
    EXPECT_EQ(data.accounts.count(), 0) << c.file;
    EXPECT_EQ(data.records.count(), 0) << c.file;
  }
}

// The handheld frees a deleted record's data and keeps its entry until the
// next sync purges it: such an entry is no damage and is skipped, while a
// deleted record that still has its data loads. Each record keeps its
// entry's unique ID and attributes.
TEST_F(SecondGeneration, DeletedRecordsWithoutDataAreSkippedAndRecordsKeepTheirEntries) {
  using namespace pdb::record_attr;
  SecondGenerationBackup b = SmallBackup();
  b.transactions[0].attributes = kDeleted | kDirty;
  // Unique IDs in this format are 24 bits wide; this one fills all three bytes with different
  // values, so a lost or swapped byte would show.
  b.transactions[0].unique_id = 0xABCDEF;
  b.transactions.insert(b.transactions.begin() + 1, {.attributes = kDeleted, .without_data = true});
  b.transactions.push_back({.attributes = kDeleted | kDirty, .without_data = true});  // ends at the file's end
  b.repeating.insert(b.repeating.begin(), {.attributes = kDeleted, .without_data = true});
  ASSERT_EQ(Load(b), kLoadedWithRepeating);

  // Serials count loaded records while unique IDs belong to file entries, so the two drift apart
  // after a skip. "Move" is the third entry of its file but the second record loaded, hence serial
  // 2 with ID 3.
  const struct {
    const char* description;
    std::int32_t serial;
    std::uint32_t unique_id;
    bool deleted;
  } expected[] = {{"Bread", 1, 0xABCDEF, true}, {"Move", 2, 3, false}, {"Rent", 3, 2, false}};
  ASSERT_EQ(data.records.count(), 3);
  ASSERT_EQ(data.record_origins.size(), 3u);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(data.records[i].description, expected[i].description);
    EXPECT_EQ(data.records[i].serial, expected[i].serial);
    EXPECT_EQ(data.record_origins[i].unique_id, expected[i].unique_id) << i;
    EXPECT_EQ(data.record_origins[i].deleted(), expected[i].deleted) << i;
  }
  EXPECT_EQ(data.record_origins[0].attributes, kDeleted | kDirty);
  EXPECT_EQ(data.last_serial, 3);

  // Without the deleted flag an entry without data is still damage.
  b.transactions[1].attributes = kDirty;
  // The record number counts every entry in the file, skipped ones included, and not the records
  // loaded so far.
  EXPECT_EQ(Load(b),
            outcome::Failure{"Damaged file\r\n" + PathOf("ruv_w_db.pdb") +
                             "\r\nRecord 2 is shorter than its fixed fields."});
}

// The same holds in the account, currency and name files.
TEST_F(SecondGeneration, DeletedEntriesWithoutDataAreSkippedInEveryFile) {
  SmallBackup().Write(folder.path());
  for (const char* file : {"ruv_w_account.pdb", "ruv_w_currency.pdb", "ruv_w_category.pdb"}) {
    auto db = pdb::ParsePdb(*pdb::ReadWholeFile(folder / file));
    // Placed at the front, so the reader has to pass over it to reach the entries that count.
    db->records.insert(db->records.begin(), {{}, pdb::record_attr::kDeleted, 0});
    fixtures::WriteDatabase(folder / file, *db);
  }
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
  EXPECT_EQ(data.accounts.count(), 2);
  EXPECT_EQ(data.currencies.count(), 2);
  EXPECT_EQ(data.base_currency, 1);
  EXPECT_EQ(data.categories.count(), 2);
}

// An account, currency or name whose record the handheld marks deleted
// stays as the viewer shows it, and is noted as such.
TEST_F(SecondGeneration, DeletedEntriesWithDataStayAndAreNoted) {
  SmallBackup().Write(folder.path());
  for (const char* file : {"ruv_w_account.pdb", "ruv_w_currency.pdb", "ruv_w_trip.pdb", "ruv_w_project.pdb"}) {
    auto db = pdb::ParsePdb(*pdb::ReadWholeFile(folder / file));
    // Sets the flag beside the attributes already there. The last entries are account 11, currency
    // 2, trip 2 and project 3, the ids expected below.
    db->records.back().attributes |= pdb::record_attr::kDeleted;
    fixtures::WriteDatabase(folder / file, *db);
  }
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
  EXPECT_EQ(data.accounts.count(), 2);
  EXPECT_EQ(data.currencies.count(), 2);
  // The only trip is the deleted one, and it is still listed.
  EXPECT_EQ(data.trips.count(), 1);
  using backup::List;
  std::vector<std::pair<List, std::int32_t>> noted;
  for (const MoneyData::DeletedEntry& e : data.deleted_entries) noted.emplace_back(e.list, e.id);
  // Comparing vectors compares order too, so this also fixes the order of the notes: accounts,
  // currencies, trips, projects.
  EXPECT_EQ(noted, (std::vector<std::pair<List, std::int32_t>>{
                       {List::kAccounts, 11}, {List::kCurrencies, 2}, {List::kTrips, 2}, {List::kProjects, 3}}));
  // Notes left behind would mark entries of the next backup as deleted.
  data.Clear();
  EXPECT_TRUE(data.deleted_entries.empty());
}

}  // namespace
