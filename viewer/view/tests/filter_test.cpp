/*
 * Checks which rows a filter lets through, how a row is classed for the list on show, and how the
 * settings are put into words. Each test starts from the fixture's household data and US state,
 * adds records where it needs them, changes the state and asks about those rows. Records hold
 * handheld days while the filter's bounds hold desktop days, so bounds are shifted by
 * pdb::kDesktopDayOffset before use.
 */
#include "viewer/view/filter.h"

#include <gtest/gtest.h>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

// A new fixture object is made for each test, so records and settings do not carry over from one
// test to the next. Within a test they do: rows added in a loop pile up, and a setting stays until
// it is overwritten.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override { Household(data_); }

  // The record's date as a desktop day.
  static std::int32_t Desktop(std::int32_t handheld_day) { return handheld_day + pdb::kDesktopDayOffset; }

  MoneyData data_;
  ViewState state_ = UsState();
};

// One record is held against each setting in turn. A setting left at its default imposes nothing,
// whereas 0 is a real choice: for category, project and trip it selects the records without one,
// and for the flags those where the flag is off.
TEST_F(FilterTest, EachSettingAgainstItsField) {
  MV_RECORD r = Payment(-10);
  r.category = 2;
  r.project = 5;
  r.trip = 0;
  r.cleared = 1;
  r.billable = 0;
  r.receipt = 1;
  const std::int32_t row = AddRecord(data_, r);
  struct Case {
    FilterSettings filter;
    bool passes;
  };
  // The last case matches in all but the receipt and must still fail: the settings are joined by
  // "and".
  const Case cases[] = {
      {{}, true},
      {{.FilterCategory = 2}, true},
      {{.FilterCategory = 1}, false},
      {{.FilterCategory = 0}, false},
      {{.FilterProject = 5}, true},
      {{.FilterProject = 0}, false},
      {{.FilterTrip = 0}, true},  // without a trip
      {{.FilterTrip = 1}, false},
      {{.FilterCleared = 1}, true},
      {{.FilterCleared = 0}, false},
      {{.FilterBillable = 0}, true},
      {{.FilterBillable = 1}, false},
      {{.FilterReceipt = 1}, true},
      {{.FilterReceipt = 0}, false},
      {{.FilterCategory = 2, .FilterProject = 5, .FilterCleared = 1, .FilterReceipt = 0}, false},
  };
  for (const Case& c : cases) {
    state_.filter = c.filter;
    state_.FilterActive = true;
    EXPECT_EQ(FilterMatches(data_, state_, row), c.passes);
    // With the filter off its settings stay in place but are ignored, so even the failing cases
    // pass.
    state_.FilterActive = false;
    EXPECT_TRUE(FilterMatches(data_, state_, row));
  }
}

TEST_F(FilterTest, DateRangeIsInclusive) {
  const std::int32_t start = Day(2001, 5, 1), end = Day(2001, 5, 31);
  struct Case {
    std::int32_t date;
    std::int32_t state;
    std::int32_t end;
    bool passes;
  };
  // Bit 1 of the state puts the start in force and bit 2 the end, so 3 is both, and 0xFFFC has
  // neither. The offset is 1462: 1 May 2001 is day 35550 in a record and 37012 in the filter. An
  // undated record is not exempt; its 0 is shifted like any other date and falls before the start.
  const Case cases[] = {
      {start, 3, Desktop(end), true},
      {end, 3, Desktop(end), true},
      {start - 1, 3, Desktop(end), false},
      {end + 1, 3, Desktop(end), false},
      {start - 1, 2, Desktop(end), true},  // start bound not in force
      {end + 1, 1, Desktop(end), true},    // end bound not in force
      {end + 100, 2, 0, true},             // an end of 0 is no bound
      {start - 1, 0xFFFC, Desktop(end), true},  // other bits impose nothing
      {0, 1, Desktop(end), false},         // no date is day 1462, before the start
  };
  for (const Case& c : cases) {
    MV_RECORD r = Payment(1);
    r.date = c.date;
    const std::int32_t row = AddRecord(data_, r);
    // The whole filter is replaced, so no bound from the case before remains.
    state_.filter = {.FilterDateState = c.state, .FilterDateStart = Desktop(start), .FilterDateEnd = c.end};
    EXPECT_EQ(FilterMatches(data_, state_, row), c.passes) << c.date << " state " << c.state;
  }
}

TEST_F(FilterTest, ClassifiesByModeAccountAndFilter) {
  // This one record belongs to two lists, its own account's and that of the account it transfers
  // to.
  MV_RECORD transfer = Payment(-100, "To savings");
  transfer.transfer = kSavings;
  const std::int32_t t = AddRecord(data_, transfer);
  const std::int32_t ordinary = AddRecord(data_, Payment(-5));
  MV_RECORD repeating = Payment(-7);
  repeating.repeating = 1;
  const std::int32_t rep = AddRecord(data_, repeating);
  struct Case {
    std::int32_t account;
    bool repeat_mode;
    RowClass transfer, ordinary, repeating;
  };
  // An account of -1 stands for all accounts. For kSavings the transfer shows through its other
  // side, while the ordinary payment from another account is hidden. Repeat mode swaps the sets:
  // only the repeating record is left, and it is hidden in all the ordinary lists.
  const Case cases[] = {
      {-1, false, RowClass::Transfer, RowClass::Ordinary, RowClass::Hidden},
      {kChecking, false, RowClass::Transfer, RowClass::Ordinary, RowClass::Hidden},
      {kSavings, false, RowClass::Transfer, RowClass::Hidden, RowClass::Hidden},
      {kEuroAccount, false, RowClass::Hidden, RowClass::Hidden, RowClass::Hidden},
      {-1, true, RowClass::Hidden, RowClass::Hidden, RowClass::Ordinary},
      {kChecking, true, RowClass::Hidden, RowClass::Hidden, RowClass::Ordinary},
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    state_.RepeatMode = c.repeat_mode;
    EXPECT_EQ(ClassifyRow(data_, state_, t), c.transfer) << c.account << c.repeat_mode;
    EXPECT_EQ(ClassifyRow(data_, state_, ordinary), c.ordinary) << c.account << c.repeat_mode;
    EXPECT_EQ(ClassifyRow(data_, state_, rep), c.repeating) << c.account << c.repeat_mode;
  }
  // The loop ends on kChecking in repeat mode, where the ordinary row is hidden anyway; without
  // this reset the check of the filter would prove nothing.
  state_.AccountId = -1;
  state_.RepeatMode = false;
  state_.filter.FilterCleared = 1;
  EXPECT_EQ(ClassifyRow(data_, state_, ordinary), RowClass::Hidden);
  // Switching the filter off brings the row back, which shows that the setting alone had hidden
  // it.
  state_.FilterActive = false;
  EXPECT_EQ(ClassifyRow(data_, state_, ordinary), RowClass::Ordinary);
}

// First-generation accounts are handheld categories 0 to 15, and 0 is also
// "no transfer": the list of account 0 must not take every other account's
// ordinary transactions.
TEST_F(FilterTest, AccountZeroHoldsOnlyItsOwnTransactions) {
  AddAccount(data_, 0, "Unfiled", kUsd);
  // Payment puts its record in Checking, so the account has to be set for this one to belong to
  // account 0.
  MV_RECORD own = Payment(-1);
  own.account = 0;
  const std::int32_t mine = AddRecord(data_, own);
  const std::int32_t other = AddRecord(data_, Payment(-2));  // Checking, transfer 0
  state_.AccountId = 0;
  EXPECT_EQ(ClassifyRow(data_, state_, mine), RowClass::Ordinary);
  EXPECT_EQ(ClassifyRow(data_, state_, other), RowClass::Hidden);
}

TEST_F(FilterTest, SummaryTexts) {
  const std::int32_t desktop_start = Day(2001, 5, 1) + pdb::kDesktopDayOffset;
  const std::int32_t desktop_end = Day(2001, 5, 31) + pdb::kDesktopDayOffset;
  // The lines keep a fixed order, with the dates last, and are joined by "\r\n" without one at the
  // end. Any state other than 0 brings the date lines, so 0xFFFC shows them with both bounds as
  // "Any". A start of 0 that is in force is written as a date, desktop day 0 being 30 December
  // 1899. A trip that no longer exists reads the same as no trip.
  const std::pair<FilterSettings, const char*> cases[] = {
      {{}, "- None -"},
      {{.FilterCleared = 1}, "Cl: On"},
      {{.FilterProject = 5, .FilterReceipt = 0}, "P: Garden\r\nRc: Off"},
      {{.FilterCategory = 0}, "C: None"},
      {{.FilterTrip = 9}, "T: None"},  // no longer exists
      {{.FilterCategory = 2, .FilterProject = 0, .FilterTrip = 1, .FilterCleared = 0, .FilterBillable = 1,
        .FilterReceipt = 1},
       "P: None\r\nC: Rent\r\nT: Paris\r\nCl: Off\r\nRc: On\r\nBl: On"},
      {{.FilterDateState = 3, .FilterDateStart = desktop_start, .FilterDateEnd = desktop_end},
       " - Date - \r\nS: 5/1/01\r\nE: 5/31/01"},
      {{.FilterDateState = 2, .FilterDateStart = desktop_start, .FilterDateEnd = desktop_end},
       " - Date - \r\nS: Any\r\nE: 5/31/01"},
      {{.FilterDateState = 0xFFFC}, " - Date - \r\nS: Any\r\nE: Any"},
      {{.FilterBillable = 0, .FilterDateState = 1, .FilterDateStart = 0},
       "Bl: Off\r\n - Date - \r\nS: 12/30/99\r\nE: Any"},
  };
  for (const auto& [filter, expected] : cases) {
    state_.filter = filter;
    state_.FilterActive = true;
    EXPECT_EQ(FilterSummary(data_, state_), expected);
    // The summary describes the settings, not their effect, so it must not change when the filter
    // is off.
    state_.FilterActive = false;
    EXPECT_EQ(FilterSummary(data_, state_), expected);
  }
}

// What the reports' heading says of the filter: words, the dates first,
// only the bounds that select rows.
TEST_F(FilterTest, WordsOfTheSettings) {
  const std::int32_t desktop_start = Day(2001, 5, 1) + pdb::kDesktopDayOffset;
  const std::int32_t desktop_end = Day(2001, 5, 31) + pdb::kDesktopDayOffset;
  // The dates and the category are named even when nothing is set; the other settings appear only
  // when they select something. Here 0xFFFC, and an end of 0, read as "All dates", because neither
  // keeps out a row, while the summary still writes date lines for 0xFFFC.
  const std::pair<FilterSettings, const char*> cases[] = {
      {{}, "All dates; any category"},
      {{.FilterDateState = 0xFFFC}, "All dates; any category"},
      {{.FilterDateState = 2, .FilterDateEnd = 0}, "All dates; any category"},  // an end of 0 is none
      {{.FilterDateState = 3, .FilterDateStart = desktop_start, .FilterDateEnd = desktop_end},
       "5/1/01 to 5/31/01; any category"},
      {{.FilterDateState = 1, .FilterDateStart = desktop_start}, "From 5/1/01; any category"},
      {{.FilterDateState = 2, .FilterDateEnd = desktop_end}, "Up to 5/31/01; any category"},
      {{.FilterCategory = 0}, "All dates; no category"},
      {{.FilterCategory = 2, .FilterProject = 0, .FilterTrip = 1, .FilterCleared = 0, .FilterBillable = 1,
        .FilterReceipt = 1},
       "All dates; category Rent; no project; trip Paris; not cleared; with a receipt; billable"},
      {{.FilterProject = 5, .FilterCleared = 1, .FilterBillable = 0, .FilterReceipt = 0},
       "All dates; any category; project Garden; cleared; without a receipt; not billable"},
  };
  for (const auto& [filter, expected] : cases) {
    state_.filter = filter;
    EXPECT_EQ(FilterWords(data_, state_).toStdString(), expected);
  }
}

}  // namespace
}  // namespace viewer_view
