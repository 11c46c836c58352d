/*
 * Checks the fixture builders against the code that reads their output. Numbers go through the old
 * real encoding and back, and the sample backups are written to a temporary folder and loaded as
 * MoneyData, so a mismatch between writer and reader shows up here.
 */
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "formats/backup/first_generation.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"

namespace {

TEST(OldRealBuilder, EncodesWhatTheReaderDecodes) {
  // Exact where the value fits the form's 32-bit mantissa, nearest otherwise.
  for (double v : {0.0, 1.0, -1.5, 0.5, 3250.0, -950.0, 0.15625}) {
    // The seventh byte is the exponent, which the reader takes separately as a signed value.
    const auto bytes = fixtures::OldReal(v);
    EXPECT_EQ(backup::ReadOldReal(bytes.data(), static_cast<std::int8_t>(bytes[6])), v) << v;
  }
  for (double v : {1234.56, -0.01, 1e-9, 0.1}) {
    const auto bytes = fixtures::OldReal(v);
    // The tolerance is relative and just above 2^-32, about 2.33e-10, to match a 32-bit mantissa.
    EXPECT_NEAR(backup::ReadOldReal(bytes.data(), static_cast<std::int8_t>(bytes[6])), v, std::fabs(v) * 2.4e-10) << v;
  }
}

TEST(SampleBackup, HoldsWhatAUserWouldHave) {
  fixtures::TempFolder folder;
  fixtures::SampleBackup().Write(folder.path());
  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);

  EXPECT_GE(data.accounts.count(), 3);
  EXPECT_GE(data.currencies.count(), 2);
  EXPECT_NE(data.base_currency, 0);
  std::set<std::int32_t> account_currencies, repeat_kinds, years;
  int transfers = 0, notes_with_breaks = 0, cleared = 0, receipts = 0, billable = 0, regular = 0;
  for (const MV_ACC& a : data.accounts) account_currencies.insert(a.currency);
  for (const MV_RECORD& r : data.records) {
    if (r.repeating) {
      repeat_kinds.insert(r.repeat_kind);
      continue;
    }
    ++regular;
    // Ignores leap days, which is close enough for counting distinct years.
    years.insert(r.date / 365);
    transfers += r.transfer != 0;
    // The null check must come first, as strchr needs a string.
    notes_with_breaks += r.note != nullptr && std::strchr(r.note, '\n') != nullptr;
    cleared += r.cleared;
    receipts += r.receipt;
    billable += r.billable;
  }
  EXPECT_GE(account_currencies.size(), 2u);
  EXPECT_GE(regular, 300);
  EXPECT_GE(years.size(), 3u);
  EXPECT_GT(transfers, 0);
  EXPECT_GT(notes_with_breaks, 0);
  EXPECT_GT(cleared, 0);
  EXPECT_GT(receipts, 0);
  EXPECT_GT(billable, 0);
  // An exact comparison: a missing repeat kind fails, and so does an unexpected one.
  EXPECT_EQ(repeat_kinds, (std::set<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_GT(data.categories.count(), 0);
  EXPECT_GT(data.trips.count(), 0);
  EXPECT_GT(data.projects.count(), 0);
}

TEST(SampleBackup, FirstGenerationFolderLoads) {
  fixtures::TempFolder folder;
  fixtures::SampleFirstGenerationBackup().Write(folder.path());
  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  EXPECT_GT(data.records.count(), 10);
  EXPECT_NE(data.base_currency, 0);
}

}  // namespace
