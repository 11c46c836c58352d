#include "viewer/view/widest_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

// A text as the list measures it: every digit as wide as any other.
QString Shape(QString text) {
  for (QChar& c : text) {
    if (c.isDigit()) c = u'0';
  }
  return text;
}

class WidestFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override { Household(data_); }
  std::vector<std::size_t> Widest(std::size_t column, std::span<const double> balances = {}) {
    rows_ = ListRows(data_, state_, columns_);
    return WidestFigurePositions(ListCells(data_, state_, columns_), rows_, column, balances);
  }
  // The shown figures of `positions` in the first column, NaN as -1.
  std::multiset<double> Values(const std::vector<std::size_t>& positions) const {
    const ListCells cells(data_, state_, columns_);
    std::multiset<double> values;
    for (const std::size_t p : positions) {
      const double value = cells.FigureValue(rows_[p], 0).value_or(0);
      values.insert(std::isnan(value) ? -1 : value);
    }
    return values;
  }

  MoneyData data_;
  ViewState state_ = UsState();
  ColumnList columns_;
  std::vector<ListRow> rows_;
};

// Every row's date has the shape of one of the few dates measured: month
// names (C's "d MMM yyyy"), one- and two-digit days and months, years of
// other lengths than four and before the first, no date, in any order.
TEST_F(WidestFiguresTest, DatesOneOfEachShapeAmongThousands) {
  for (int day = Day(1998, 1, 1); day < Day(2006, 3, 1); ++day) AddPaymentsOn(data_, {day});
  AddPaymentsOn(data_, {0, Day(999, 12, 31), Day(99, 1, 5), Day(-12, 6, 1), Day(12345, 10, 10), Day(2001, 1, 1)});
  SetColumns(columns_, {column::kDescription, column::kDate});
  for (const char* locale : {"en_US", "C", "de_DE"}) {
    state_.locale = QLocale(QString::fromLatin1(locale));
    const std::vector<std::size_t> widest = Widest(1);
    const ListCells cells(data_, state_, columns_);
    std::set<QString> measured;
    for (const std::size_t p : widest) measured.insert(Shape(cells.Text(rows_[p], 1)));
    for (const ListRow& row : rows_) {
      const QString text = cells.Text(row, 1);
      EXPECT_TRUE(measured.contains(Shape(text))) << locale << ": " << text.toStdString();
    }
    // Twelve months, two day lengths, seven weekdays at most, and the odd years.
    EXPECT_LE(widest.size(), 12U * 2 * 7 + 6) << locale;
  }
}

// Amounts as the rows show them (a transfer into the account turned
// positive): the lowest and the highest, and each one near or in
// scientific notation or no number.
TEST_F(WidestFiguresTest, AmountsTheLowestTheHighestAndEachOfTheirOwnShape) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> amounts;
    std::multiset<double> widest;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{7}, {7, 7}},
      {{-5, 20, 3, -5, 19.99}, {-5, 20}},
      {{-0.001, -7, -2}, {-7, -0.001}},
      {{1, nan, 2e15, -3e16, inf, 4}, {1, -1, 2e15, -3e16, inf, 4}},
  };
  SetColumns(columns_, {column::kAmount});
  state_.AccountId = kChecking;
  for (const Case& c : cases) {
    data_.Clear();
    Household(data_);
    for (const double amount : c.amounts) AddRecord(data_, Payment(amount));
    EXPECT_EQ(Values(Widest(0)), c.widest) << c.amounts.size() << " amounts";
  }
  // -700 moved from Savings into Checking shows as 700, Checking's highest.
  MV_RECORD transfer = Payment(-700);
  transfer.account = kSavings;
  transfer.transfer = kChecking;
  AddRecord(data_, transfer);
  EXPECT_EQ(Values(Widest(0)), (std::multiset<double>{1, -1, 2e15, -3e16, inf, 700}));
}

TEST_F(WidestFiguresTest, TheRunningBalanceByItsBalancesTextColumnsNone) {
  for (const double amount : {10.0, -40.0, 5.0}) AddRecord(data_, Payment(amount));
  SetColumns(columns_, {column::kDescription, column::kBalance});
  const std::vector<double> balances = {10, -30, -25};
  EXPECT_EQ(Widest(1, balances), (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(Widest(1), (std::vector<std::size_t>{}));  // repeat mode has none
  EXPECT_EQ(Widest(0, balances), (std::vector<std::size_t>{}));
  EXPECT_EQ(Widest(2, balances), (std::vector<std::size_t>{}));
}

}  // namespace
}  // namespace viewer_view
