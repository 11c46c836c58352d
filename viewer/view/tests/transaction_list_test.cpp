/*
 * Checks the transaction list's rows, cell texts, balance currency, balance and running balance
 * against small data sets built in memory. The fixture adds six records in a fixed order, and the
 * tests name them by the serials 1 to 6 and the indexes 0 to 5 which that order gives. A view
 * state then picks account, currency, filter and repeat mode; rows are listed from it, and cells
 * turn rows into text on request. The last test builds a larger set of its own to compare the
 * running balance with the balance.
 */
#include "viewer/view/transaction_list.h"

#include <gtest/gtest.h>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

class TransactionListTest : public ::testing::Test {
 protected:
  // The order of the AddRecord calls is part of the expectations: a record inserted in between
  // shifts the serials and indexes of those after it. Amounts, rates and accounts feed the totals
  // worked out in the balance tests.
  void SetUp() override {
    Household(data_);
    AddRecord(data_, Payment(1000, "Salary"));
    // The one cleared record, so a filter on cleared rows leaves exactly -200.
    MV_RECORD rent = Payment(-200, "Rent");
    rent.cleared = 1;
    AddRecord(data_, rent);
    // Counts as -300 in checking, as +300 in savings and as nothing over all accounts.
    MV_RECORD saving = Payment(-300, "Saving");
    saving.transfer = kSavings;
    AddRecord(data_, saving);
    MV_RECORD metro = Payment(-80, "Metro");
    metro.account = kEuroAccount;
    metro.currency = kEur;
    AddRecord(data_, metro);
    // A euro amount in the dollar account: its own rate makes it -40 × 1.25 = -50 in the balance,
    // while the list shows -40.00 as entered.
    MV_RECORD hotel = Payment(-40, "Hotel");
    hotel.currency = kEur;
    hotel.rate = 1.25;
    AddRecord(data_, hotel);
    // Listed only in repeat mode, and its -99 enters none of the totals.
    MV_RECORD insurance = Payment(-99, "Insurance");
    insurance.repeating = 1;
    insurance.repeat_kind = 4;
    insurance.repeat_every = 1;
    insurance.repeat_start = insurance.date;
    AddRecord(data_, insurance);
  }

  MoneyData data_;
  ViewState state_ = UsState();
};

// Each row's serial and list-form texts, as a window shows them.
std::vector<std::pair<std::int32_t, std::vector<std::string>>> Shown(const MoneyData& data, const ViewState& state,
                                                                    const ColumnList& columns) {
  const ListCells cells(data, state, columns);
  std::vector<std::pair<std::int32_t, std::vector<std::string>>> shown;
  for (const ListRow& row : ListRows(data, state, columns)) {
    std::vector<std::string> texts;
    for (const QString& text : cells.Texts(row)) texts.push_back(text.toStdString());
    shown.emplace_back(row.serial, texts);
  }
  return shown;
}

TEST_F(TransactionListTest, RowsCarrySerialsAndListTexts) {
  ColumnList columns;
  SetColumns(columns, {column::kDescription, column::kAmount, column::kNote});
  state_.AccountId = kChecking;
  // Serial 4 is missing because it belongs to the euro account, and serial 6 because it repeats.
  // Each index is the record's position in the data set, not in the list, hence the step from 2 to
  // 4.
  const std::vector<ListRow> expected = {
      {1, RowClass::Ordinary, 0}, {2, RowClass::Ordinary, 1}, {3, RowClass::Transfer, 2}, {5, RowClass::Ordinary, 4}};
  EXPECT_EQ(ListRows(data_, state_, columns), expected);
  const std::vector<std::pair<std::int32_t, std::vector<std::string>>> texts = {
      {1, {"Salary", "1000.00", " "}},
      {2, {"Rent", "-200.00", " "}},
      {3, {"Saving", "-300.00", " "}},
      {5, {"Hotel", "-40.00", " "}},
  };
  EXPECT_EQ(Shown(data_, state_, columns), texts);

  state_.RepeatMode = true;
  SetColumns(columns, {column::kRepeat});
  EXPECT_EQ(Shown(data_, state_, columns),
            (std::vector<std::pair<std::int32_t, std::vector<std::string>>>{{6, {"3/1/99 - NA, Y"}}}));
  // Without columns there are no rows either, even though a repeating record matches.
  SetColumns(columns, {});
  EXPECT_TRUE(ListRows(data_, state_, columns).empty());
}

// Texts are made when asked for: a row whose record the data set no longer
// holds, as after another folder's load, has none.
TEST_F(TransactionListTest, ARowOfARecordThatIsGoneHasNoTexts) {
  ColumnList columns;
  SetColumns(columns, {column::kDescription, column::kAmount});
  const ListCells cells(data_, state_, columns);
  const std::vector<ListRow> rows = ListRows(data_, state_, columns);
  ASSERT_EQ(cells.Text(rows.back(), 0), "Hotel");
  EXPECT_EQ(cells.Text(rows.back(), 2), "");  // no such column
  // The cells were built before this and read the data set at each call, so they see the change.
  // The old front row's index 0 is valid again but now holds serial 7, so the index alone must not
  // decide; the old back row's index 4 is past the end.
  data_.records.Clear(false);
  AddRecord(data_, Payment(5, "Other"));  // serial 7 at index 0
  EXPECT_EQ(cells.Text(rows.front(), 0), "");
  EXPECT_EQ(cells.Text(rows.back(), 0), "");
}

TEST_F(TransactionListTest, BalanceCurrencyFollowsTheAccount) {
  EXPECT_EQ(ResetBalanceCurrency(data_, -1).balance_currency_id, kUsd);
  EXPECT_EQ(ResetBalanceCurrency(data_, kEuroAccount).balance_currency_id, kEur);
  EXPECT_EQ(ResetBalanceCurrency(data_, 99).balance_currency_id, kUsd);  // the first account's
  data_.base_currency = 0;
  const BalanceCurrency none = ResetBalanceCurrency(data_, -1);
  EXPECT_EQ(none.selector_id, 0);
  EXPECT_EQ(none.balance_currency_id, -1);
  // Here there is not even a first account to fall back on.
  MoneyData empty;
  EXPECT_EQ(ResetBalanceCurrency(empty, kChecking).balance_currency_id, -1);
}

TEST_F(TransactionListTest, BalanceTotalsAndConverts) {
  struct Case {
    std::int32_t account;
    std::int32_t currency;
    double total;
  };
  // Over all accounts: 1000 - 200 - 80 × 1.25 - 40 × 1.25 = 650 dollars, and 650 / 1.25 = 520
  // euros. Checking alone: 1000 - 200 - 300 - 50 = 450.
  const Case cases[] = {
      {-1, -1, 650},              // base currency: transfers add nothing
      {-1, kUsd, 650},
      {-1, kEur, 520},            // divided by the euro's rate
      {-1, kGbp, 325},
      {kChecking, kUsd, 450},     // the account's own currency: unconverted
      {kChecking, kEur, 360},     // times the dollar's rate, divided by the euro's
      {kChecking, -1, 450},
      {kSavings, kGbp, 150},      // the transfer seen from savings
      {kEuroAccount, kEur, -80},
      {kEuroAccount, kUsd, -100},
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    state_.BalanceCurrencyId = c.currency;
    const Balance balance = UpdateBalance(data_, state_);
    EXPECT_TRUE(balance.available);
    EXPECT_DOUBLE_EQ(balance.total, c.total) << c.account << " in " << c.currency;
  }
  state_.AccountId = -1;
  state_.BalanceCurrencyId = kEur;
  EXPECT_EQ(UpdateBalance(data_, state_).text, "520.00");
  // Only the rent remains: -200 / 1.25 = -160 euros.
  state_.filter.FilterCleared = 1;
  EXPECT_EQ(UpdateBalance(data_, state_).text, "-160.00");  // the filter's rows only
  state_.FilterActive = false;
  EXPECT_EQ(UpdateBalance(data_, state_).text, "520.00");
  state_.RepeatMode = true;
  const Balance repeating = UpdateBalance(data_, state_);
  EXPECT_FALSE(repeating.available);
  EXPECT_EQ(repeating.text, "Not available");
}

TEST_F(TransactionListTest, FillListResetsTheBalanceCurrency) {
  ColumnList columns;
  SetColumns(columns, {column::kDate});
  state_.AccountId = kChecking;
  state_.BalanceCurrencyId = kGbp;  // picked before, forgotten by the refill
  // The inactive filter hides no rows, so all four of checking stay, yet the summary still names
  // its project.
  state_.filter.FilterProject = 5;
  state_.FilterActive = false;
  const ListContents contents = FillList(data_, state_, columns);
  EXPECT_EQ(contents.rows.size(), 4u);
  EXPECT_EQ(contents.filter_summary, "P: Garden");
  EXPECT_EQ(contents.balance_currency.balance_currency_id, kUsd);
  EXPECT_EQ(contents.balance.text, "450.00");

  data_.base_currency = 0;
  state_.AccountId = -1;
  const ListContents all = FillList(data_, state_, columns);
  EXPECT_EQ(all.balance_currency.balance_currency_id, -1);
  EXPECT_EQ(all.balance.text, "650.00");  // unconverted, in the base currency
}

}  // namespace
}  // namespace viewer_view

namespace viewer_view {
namespace {

using namespace view_testing;

// The running balance sums and converts as the balance does: over many
// rows of odd cents, in several currencies, its last row is the balance to
// the last bit, and shows the same text.
TEST(RunningBalances, EndOnTheBalanceExactly) {
  MoneyData data;
  Household(data);
  for (int i = 0; i < 4000; ++i) {
    // Runs from -0.01 to -9.97. Most such cents have no exact binary form, so a different order of
    // adding or converting could show in the last bits.
    MV_RECORD r = Payment(-(i % 997) / 100.0 - 0.01, "Coffee");
    if (i % 3 == 0) {
      r.account = kEuroAccount;
      r.currency = kEur;
    }
    if (i % 7 == 0) r.transfer = i % 2 == 0 ? kSavings : 0;
    // The rate varies independently of the currency, so dollar records are converted by 1.1 too.
    r.rate = i % 5 == 0 ? 1.1 : 1.0;
    AddRecord(data, r);
  }
  ViewState state = UsState();
  state.Precision = 2;
  ColumnList columns;
  SetColumns(columns, {column::kAmount, column::kBalance});
  for (const std::int32_t account : {-1, kChecking, kEuroAccount}) {
    for (const std::int32_t currency : {-1, kUsd, kEur}) {
      state.AccountId = account;
      state.BalanceCurrencyId = currency;
      const std::vector<ListRow> rows = ListRows(data, state, columns);
      const std::vector<double> running = RunningBalances(data, state, rows);
      const Balance balance = UpdateBalance(data, state);
      // Must stop the test on a mismatch: back() below needs a non-empty vector. Every account
      // picked here has records, so the rows are never empty.
      ASSERT_EQ(running.size(), rows.size());
      // Compares with EXPECT_EQ rather than EXPECT_DOUBLE_EQ, since the latter would let a
      // difference of a few last places pass.
      EXPECT_EQ(running.back(), balance.total) << account << ", " << currency;
      EXPECT_EQ(ListCells(data, state, columns).BalanceText(running.back()).toStdString(), balance.text);
    }
  }
  // Repeat mode has no balance, so the result is empty rather than one value per row.
  state.RepeatMode = true;
  EXPECT_TRUE(RunningBalances(data, state, ListRows(data, state, columns)).empty());
}

}  // namespace
}  // namespace viewer_view
