/*
 * Exercises the look-ups, clearing and swapping of MoneyData on one small data set. The fixture
 * fills the lists anew before each test, so a test may change or empty them without touching the
 * next. Look-ups are checked for hits, for a repeated ID and for absent ones; the last two tests
 * add more state and then check that none of it stays behind.
 */
#include "viewer/data/MoneyData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

MV_ACC Account(std::int32_t id, const char* name) {
  MV_ACC a{};
  a.id = id;
  std::strcpy(a.name, name);
  return a;
}

MV_CAT Entry(std::int32_t id, const char* name) {
  MV_CAT c{};
  c.id = id;
  std::strcpy(c.name, name);
  return c;
}

class Lookups : public ::testing::Test {
 protected:
  // Two accounts share ID 7, so that a look-up has a duplicate to choose from; categories and
  // projects stay empty for the empty-list cases.
  void SetUp() override {
    data.accounts.Insert(-1, Account(5, "Checking"));
    data.accounts.Insert(-1, Account(7, "Savings"));
    data.accounts.Insert(-1, Account(7, "Second savings"));
    MV_CURR c{};
    c.id = 2;
    std::strcpy(c.name, "EUR");
    data.currencies.Insert(-1, c);
    data.trips.Insert(-1, Entry(3, "Paris"));
    for (std::int32_t serial = 1; serial <= 3; ++serial) {
      MV_RECORD r{};
      r.serial = serial;
      data.records.Insert(-1, r);
    }
    // Inserting into the list bypasses AppendRecord, so the last serial is set by hand; one append
    // then makes it 4, which the swap test expects.
    data.last_serial = 3;
  }
  MoneyData data;
};

TEST_F(Lookups, FindTheFirstEntryWithTheId) {
  EXPECT_EQ(data.AccountIndex(7), 1);
  EXPECT_STREQ(data.AccountName(7), "Savings");
  EXPECT_EQ(data.CurrencyIndex(2), 0);
  EXPECT_STREQ(data.CurrencyName(2), "EUR");
  EXPECT_EQ(MoneyData::ListIndex(data.trips, 3), 0);
  EXPECT_STREQ(data.TripName(3), "Paris");
}

TEST_F(Lookups, AbsentIdsGiveTheFirstIndexAndNone) {
  // Index 0 is also what a match on the first entry gives, so the index alone cannot tell that an
  // ID is absent.
  EXPECT_EQ(data.AccountIndex(99), 0);
  EXPECT_EQ(data.CurrencyIndex(0), 0);
  EXPECT_EQ(MoneyData::ListIndex(data.trips, 4), 0);
  EXPECT_STREQ(data.AccountName(0), "None");
  EXPECT_STREQ(data.CurrencyName(1), "None");
  EXPECT_STREQ(data.CategoryName(1), "None");  // empty list
  EXPECT_STREQ(data.ProjectName(0), "None");
}

TEST_F(Lookups, RecordBySerial) {
  EXPECT_EQ(data.RecordIndexBySerial(1), 0);
  EXPECT_EQ(data.RecordIndexBySerial(3), 2);
  // Serials 1 to 3 sit at indexes 0 to 2; just outside that range the answer is -1, unlike the 0
  // of the ID look-ups.
  for (std::int32_t serial : {0, -1, 4}) EXPECT_EQ(data.RecordIndexBySerial(serial), -1) << serial;
}

TEST_F(Lookups, ClearEmptiesEverything) {
  data.folder = "/somewhere";
  data.base_currency = 2;
  data.AppendRecord(MV_RECORD{}, "note", {7, 0x80});
  EXPECT_EQ(data.Origin(3).unique_id, 7u);
  EXPECT_EQ(data.Origin(0).unique_id, 0u);  // put into the list without an entry
  data.Clear();
  EXPECT_TRUE(data.record_origins.empty());
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_EQ(data.records.capacity(), 0);
  EXPECT_EQ(data.accounts.count(), 0);
  EXPECT_EQ(data.currencies.count(), 0);
  EXPECT_EQ(data.trips.count(), 0);
  EXPECT_EQ(data.folder, "");
  EXPECT_EQ(data.last_serial, 0);
  EXPECT_EQ(data.base_currency, 0);
}

// A window loads into a fresh data set and swaps it in: every part moves.
TEST_F(Lookups, SwapExchangesEveryPart) {
  data.folder = "/somewhere";
  data.base_currency = 2;
  data.AppendRecord(MV_RECORD{}, "note", {7, 0x80});
  data.deleted_entries.push_back({backup::List::kAccounts, 7});
  MoneyData other;
  other.Swap(data);
  EXPECT_EQ(other.folder, "/somewhere");
  EXPECT_EQ(other.base_currency, 2);
  EXPECT_EQ(other.last_serial, 4);
  EXPECT_EQ(other.records.count(), 4);
  EXPECT_EQ(other.Origin(3).unique_id, 7u);
  EXPECT_STREQ(other.records[3].note, "note");
  EXPECT_EQ(other.accounts.count(), 3);
  EXPECT_EQ(other.currencies.count(), 1);
  EXPECT_EQ(other.trips.count(), 1);
  ASSERT_EQ(other.deleted_entries.size(), 1u);
  EXPECT_EQ(other.deleted_entries[0].id, 7);
  // The fresh set's empty parts must have come over in exchange: a copy in one direction would
  // pass the checks above and fail here.
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_TRUE(data.deleted_entries.empty());
  EXPECT_EQ(data.folder, "");
}

}  // namespace
