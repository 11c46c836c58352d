/*
 * Checks how the older backup files are read, first the two number conversions on given bytes,
 * then whole folders through MoneyData::Load with generation 1. The folder tests start from one
 * small backup and either change it before it is written or write it and then replace a single
 * file; that order matters, because writing the backup again would undo the replacement. Folder
 * and data set are new for each test, but several loads within one test share them, so these also
 * show that a load replaces what the last one left. Failures are compared by their full text, path
 * included.
 */
#include "formats/backup/first_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "testing/fixtures.h"
#include "viewer/data/MoneyData.h"

namespace {

using fixtures::FirstGenerationBackup;

// The first four bytes are an unsigned big-endian mantissa and the next two a signed exponent, so
// 3 with 0xFFFF is 3 × 2^-1 = 1.5. The mantissa 0xFFFFFFFF with exponent 1 gives 8589934590 only
// if it is not taken as signed. A sign of 0 makes the value 0 whatever the mantissa, and 2^-32768
// is too small for a double and ends as 0 too.
TEST(OldReal, IsSignTimesMantissaTimesTwoToTheExponent) {
  struct Case {
    // The seventh byte repeats the sign as it would stand in a file; the call gets the sign as its
    // own argument.
    std::uint8_t bytes[7];
    int sign;
    double value;
  } cases[] = {
      {{0, 0, 0, 3, 0xFF, 0xFF, 0x01}, 1, 1.5},
      {{0, 0, 0, 3, 0xFF, 0xFF, 0xFF}, -1, -1.5},
      {{0, 0, 0, 3, 0xFF, 0xFF, 0x00}, 0, 0.0},
      {{0, 0, 0x30, 0x39, 0, 0, 1}, 1, 12345.0},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 1}, 1, 8589934590.0},
      {{0, 0, 0, 1, 0x80, 0x00, 1}, 1, std::ldexp(1.0, -32768)},
  };
  for (const Case& c : cases) EXPECT_EQ(backup::ReadOldReal(c.bytes, c.sign), c.value) << c.value;
}

// The low five bits are the day, the next four the month and the upper seven the years since 1904.
// 0x2C21 is day 1, month 1, year 22, so 1926: 22 × 365 days and 6 leap days make 8036. The year
// 2031 is the last that fits, 1904 + 127. Impossible dates are not carried into the next month but
// give 0, the same number as 1 January 1904.
TEST(PackedDate, CountsDaysFromTheHandheldsEpoch) {
  struct Case {
    std::uint16_t packed;
    std::int32_t days;
  } cases[] = {
      {0x0021, 0},     // 1 January 1904
      {0x2C21, 8036},  // 1 January 1926
      {fixtures::PackDate(2000, 1, 1), 0x88F8},
      {fixtures::PackDate(2031, 12, 31), pdb::DateToDays(2031, 12, 31)},
      {fixtures::PackDate(2000, 2, 29), pdb::DateToDays(2000, 2, 29)},
      // No calendar day: the handheld's "no date".
      {fixtures::PackDate(1999, 0, 1), 0},
      {fixtures::PackDate(1999, 13, 1), 0},
      {fixtures::PackDate(1999, 2, 29), 0},
      {fixtures::PackDate(1999, 4, 31), 0},
      {fixtures::PackDate(1999, 1, 0), 0},
      {0x0000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(backup::PackedDateToDays(c.packed), c.days) << std::hex << c.packed;
}

// The first transaction sets every field that the loading test reads back, with marks 0x0B for all
// three flags; the second leaves nearly everything at its default, which shows what absent values
// become.
FirstGenerationBackup SmallOldBackup() {
  FirstGenerationBackup b;
  b.currencies = {{1, "USD", 1.0}, {2, "DEM", 0.5}};
  b.accounts = {{3, "Checking", 1, 250.25}};
  b.categories = {{4, "Food"}};
  b.trips = {{7, "Berlin"}};
  b.projects = {{5, "Garage"}};
  b.transactions = {{.account = 3, .currency = 1, .transfer = 2, .category = 4, .trip = 7,
                     .project = 5, .marks = 0x0B, .amount = -1.5, .rate = 2.0,
                     .packed_date = fixtures::PackDate(1999, 2, 26), .note = "n1\nn2",
                     .description = "Lunch"},
                    {.account = 3, .description = "Nothing else"}};
  return b;
}

class FirstGeneration : public ::testing::Test {
 protected:
  // Rewrites the folder before loading, so calling it again in one test replaces the earlier
  // backup.
  outcome::Result<std::int32_t> Load(const FirstGenerationBackup& b) {
    b.Write(folder.path());
    return data.Load(folder.path().string(), 1);
  }
  fixtures::TempFolder folder;
  MoneyData data;
};

TEST_F(FirstGeneration, LoadsEveryFieldWithIdsFromCategories) {
  ASSERT_EQ(Load(SmallOldBackup()), kLoaded);
  ASSERT_EQ(data.records.count(), 2);
  const MV_RECORD& r = data.records[0];
  EXPECT_EQ(r.serial, 1);
  EXPECT_EQ(r.account, 3);
  EXPECT_EQ(r.currency, 1);
  EXPECT_EQ(r.transfer, 2);
  EXPECT_EQ(r.category, 4);
  EXPECT_EQ(r.trip, 7);
  EXPECT_EQ(r.project, 5);
  EXPECT_EQ(r.cleared, 1);
  EXPECT_EQ(r.billable, 1);
  EXPECT_EQ(r.receipt, 1);
  EXPECT_EQ(r.amount, -1.5);
  EXPECT_EQ(r.rate, 2.0);
  EXPECT_EQ(r.date, pdb::DateToDays(1999, 2, 26));
  EXPECT_STREQ(r.note, "n1\nn2");  // the note comes first in this generation
  EXPECT_STREQ(r.description, "Lunch");
  EXPECT_EQ(r.repeating, 0);
  // An absent note is a null pointer, not an empty string.
  EXPECT_EQ(data.records[1].note, nullptr);
  EXPECT_EQ(data.records[1].serial, 2);

  ASSERT_EQ(data.accounts.count(), 1);
  EXPECT_EQ(data.accounts[0].id, 3);
  EXPECT_EQ(data.accounts[0].value, 250.25);
  EXPECT_EQ(data.accounts[0].currency, 1);
  EXPECT_EQ(data.currencies[1].rate, 0.5);
  // Old currency records have no flag, so it stays 0 and the base is found by the rate.
  EXPECT_EQ(data.currencies[1].flag, 0);
  EXPECT_STREQ(data.TripName(7), "Berlin");
  EXPECT_STREQ(data.ProjectName(5), "Garage");
  EXPECT_EQ(data.base_currency, 1);
}

TEST_F(FirstGeneration, PacksIdsIntoHalfBytes) {
  FirstGenerationBackup b = SmallOldBackup();
  b.Write(folder.path());
  auto db = b.TransactionDatabase();
  // Byte 0 holds the currency in its low half and the transfer in its high half; in byte 9 the
  // project, 5, is above the marks, 0xB. An ID in half a byte cannot exceed 15.
  db.records[0].data[0] = 0x21;
  db.records[0].data[9] = 0x5B;
  fixtures::WriteDatabase(folder / "ruvdb.pdb", db);
  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  const MV_RECORD& r = data.records[0];
  EXPECT_EQ(r.currency, 1);
  EXPECT_EQ(r.transfer, 2);
  EXPECT_EQ(r.project, 5);
  EXPECT_EQ(r.cleared + r.billable + r.receipt, 3);
}

// Currencies at rate 1 are tried in file order, and ID 0 is passed over because 0 means that there
// is no base. The third case expects 0 right after a load that gave 5, so the base must be reset
// by each load.
TEST_F(FirstGeneration, BaseCurrencyIsTheFirstAtRateOneWithANonZeroId) {
  struct Case {
    std::vector<fixtures::OldCurrency> currencies;
    std::int32_t base;
  } cases[] = {
      {{{3, "A", 1.0}, {5, "B", 1.0}}, 3},
      {{{0, "A", 1.0}, {5, "B", 1.0}}, 5},
      {{{3, "A", 0.5}, {5, "B", 2.0}}, 0},
      {{{6, "", 1.0}, {5, "B", 1.0}}, 6},  // a nameless currency can be the base
  };
  for (const Case& c : cases) {
    FirstGenerationBackup b = SmallOldBackup();
    b.currencies = c.currencies;
    ASSERT_EQ(Load(b), kLoaded);
    EXPECT_EQ(data.base_currency, c.base);
  }
}

TEST_F(FirstGeneration, SignatureIsAllFiveLetters) {
  FirstGenerationBackup b = SmallOldBackup();
  b.Write(folder.path());
  auto db = b.TransactionDatabase();
  // Each name fails in its own way: another name with the same start, one letter too few, and the
  // wrong case.
  for (const char* name : {"RUV_W", "RUVD", "ruvdb"}) {
    db.name = name;
    fixtures::WriteDatabase(folder / "ruvdb.pdb", db);
    EXPECT_EQ(data.Load(folder.path().string(), 1),
              outcome::Failure{"Not valid signature!\r\n" + (folder / "ruvdb.pdb").string() +
                               "\r\nIts database name does not begin with \"RUVDB\"."})
        << name;
    // A wrong signature keeps the folder, unlike damage in a file, which clears it.
    EXPECT_EQ(data.folder, folder.path().string());
  }
  db.name = "RUVDBX";
  fixtures::WriteDatabase(folder / "ruvdb.pdb", db);
  EXPECT_EQ(data.Load(folder.path().string(), 1), kLoaded);
}

// As in the current generation: a deleted entry without data is skipped,
// and each record keeps its entry's unique ID and attributes.
TEST_F(FirstGeneration, DeletedRecordsWithoutDataAreSkippedAndRecordsKeepTheirEntries) {
  using namespace pdb::record_attr;
  FirstGenerationBackup b = SmallOldBackup();
  b.transactions[0].unique_id = 0x00F00D;
  b.transactions[1].flags = kDeleted;
  // A data-less entry at the front shifts the others by one, so a reader that pairs origins with
  // file positions instead of kept records fails here.
  b.transactions.insert(b.transactions.begin(), {.account = 3, .flags = kDeleted, .without_data = true});
  b.transactions.push_back({.account = 3, .flags = kDeleted | kDirty, .without_data = true});
  b.Write(folder.path());
  // Done after Write, since it edits the accounts file that Write made.
  auto accounts = pdb::ParsePdb(*pdb::ReadWholeFile(folder / "ruvaccount.pdb"));
  accounts->records.insert(accounts->records.begin(), {{}, kDeleted, 0});
  fixtures::WriteDatabase(folder / "ruvaccount.pdb", *accounts);

  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  ASSERT_EQ(data.records.count(), 2);
  ASSERT_EQ(data.record_origins.size(), 2u);
  EXPECT_STREQ(data.records[0].description, "Lunch");
  // Serials count the records kept, so the second entry of the file gets 1.
  EXPECT_EQ(data.records[0].serial, 1);
  EXPECT_EQ(data.record_origins[0].unique_id, 0x00F00Du);
  EXPECT_EQ(data.record_origins[0].attributes, 3);  // the account's category, no flags
  EXPECT_STREQ(data.records[1].description, "Nothing else");
  EXPECT_EQ(data.record_origins[1].unique_id, 3u);
  EXPECT_TRUE(data.record_origins[1].deleted());
  ASSERT_EQ(data.accounts.count(), 1);
  EXPECT_EQ(data.accounts[0].id, 3);
}

TEST_F(FirstGeneration, DeletedEntriesWithDataStayAndAreNoted) {
  SmallOldBackup().Write(folder.path());
  auto accounts = pdb::ParsePdb(*pdb::ReadWholeFile(folder / "ruvaccount.pdb"));
  // Adds the flag with |= because the same byte carries the category, which is the account's ID.
  accounts->records.front().attributes |= pdb::record_attr::kDeleted;
  fixtures::WriteDatabase(folder / "ruvaccount.pdb", *accounts);
  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  ASSERT_EQ(data.accounts.count(), 1);
  ASSERT_EQ(data.deleted_entries.size(), 1u);
  EXPECT_EQ(data.deleted_entries[0].list, backup::List::kAccounts);
  EXPECT_EQ(data.deleted_entries[0].id, data.accounts[0].id);
}

// Joins the fixture's folder and data set with a file name as the parameter.
class MissingOldFile : public FirstGeneration, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingOldFile, FailsWithItsPath) {
  SmallOldBackup().Write(folder.path());
  std::filesystem::remove(folder / GetParam());
  EXPECT_EQ(data.Load(folder.path().string(), 1),
            outcome::Failure{"Could not open file\r\n" + (folder / GetParam()).string() +
                             "\r\nNo such file or directory"});
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_EQ(data.accounts.count(), 0);
  EXPECT_EQ(data.currencies.count(), 0);
  // The transactions are read first, and only a failure to open that file leaves the folder set.
  const bool first_file = std::string(GetParam()) == "ruvdb.pdb";
  EXPECT_EQ(data.folder, first_file ? folder.path().string() : "");
}

INSTANTIATE_TEST_SUITE_P(Files, MissingOldFile,
                         ::testing::Values("ruvdb.pdb", "ruvaccount.pdb", "ruvcurrency.pdb",
                                           "ruvcategory.pdb", "ruvtrip.pdb", "ruvproject.pdb"));

// The argument alone decides which files are opened; a complete current backup in the folder is no
// substitute.
TEST_F(FirstGeneration, GenerationOneNeverReadsTheCurrentFiles) {
  fixtures::SecondGenerationBackup current;
  current.Write(folder.path());
  EXPECT_EQ(data.Load(folder.path().string(), 1),
            outcome::Failure{"Could not open file\r\n" + (folder / "ruvdb.pdb").string() +
                             "\r\nNo such file or directory"});
}

}  // namespace
