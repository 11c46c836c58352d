/*
 * Checks how a click on a column turns into a sort, how the sorts of the ordinary and the
 * repeating list are stored together as bytes, and which row order comes out. The order tests
 * share a fixture that adds five payments in a known order, so each expected result is a list of
 * indices into those rows.
 */
#include "viewer/view/list_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/view_fixture.h"
#include "viewer/view/settings_key.h"

namespace viewer_view {
namespace {

using namespace view_testing;

TEST(ListOrder, AClickSortsAscendingThenDescendingThenNotAtAll) {
  ListSort sort;
  sort = NextSort(sort, column::kAmount);
  EXPECT_EQ(sort, (ListSort{column::kAmount, false}));
  sort = NextSort(sort, column::kAmount);
  EXPECT_EQ(sort, (ListSort{column::kAmount, true}));
  EXPECT_EQ(NextSort(sort, column::kDate), (ListSort{column::kDate, false}));
  EXPECT_FALSE(NextSort(sort, column::kAmount).sorted());
}

TEST(ListOrder, EachListsSortIsStoredInOneValue) {
  MemorySettingsKey key;
  EXPECT_FALSE(ReadListSorts(key).ordinary.sorted());
  WriteListSorts(key, {{column::kAmount, true}, {column::kRepeat, false}});
  std::vector<std::uint8_t> bytes(16);
  ASSERT_EQ(key.ReadBinary(kListSortValue, bytes), 16);
  // Four little-endian 32-bit numbers: column 2 and descending 1 for the ordinary list, then
  // column 15 and 0, ascending, for the repeating one. The layout is pinned byte for byte, because
  // a change to it would misread settings stored earlier.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ReadListSorts(key).ordinary, (ListSort{column::kAmount, true}));
  EXPECT_EQ(ReadListSorts(key).repeating, (ListSort{column::kRepeat, false}));
  // A column the catalogue lacks, or a value of another size, sorts nothing.
  bytes[0] = 99;
  key.WriteBinary(kListSortValue, bytes);
  EXPECT_FALSE(ReadListSorts(key).ordinary.sorted());
  key.WriteBinary(kListSortValue, std::vector<std::uint8_t>(8));
  EXPECT_FALSE(ReadListSorts(key).repeating.sorted());
}

class SortedPositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Household(data_);
    for (const auto& [amount, name] : std::vector<std::pair<double, const char*>>{
             {-5, "banana"}, {20, "Apple"}, {-5, "apple"}, {std::nan(""), "Cherry"}, {3, "banana"}}) {
      AddRecord(data_, Payment(amount, name));
    }
    state_.AccountId = kChecking;
    SetColumns(columns_, {column::kDescription, column::kAmount});
    rows_ = ListRows(data_, state_, columns_);
  }
  std::vector<std::int32_t> Sorted(std::size_t column, bool descending) const {
    return SortedPositions(ListCells(data_, state_, columns_), rows_, column, descending, {});
  }

  MoneyData data_;
  ViewState state_ = UsState();
  ColumnList columns_;
  std::vector<ListRow> rows_;
};

TEST_F(SortedPositionsTest, TextsByCollationIgnoringCaseTiesInTheListsOrder) {
  // Rows 1 and 2 (Apple, apple) tie, and so do 0 and 4 (banana). Descending reverses the groups
  // but not the rows inside a tie, so it is not the ascending result read backwards.
  EXPECT_EQ(Sorted(0, false), (std::vector<std::int32_t>{1, 2, 0, 4, 3}));
  EXPECT_EQ(Sorted(0, true), (std::vector<std::int32_t>{3, 0, 4, 1, 2}));
}

TEST_F(SortedPositionsTest, AmountsByValueANumberThatIsNoneFirst) {
  EXPECT_EQ(Sorted(1, false), (std::vector<std::int32_t>{3, 0, 2, 4, 1}));
  EXPECT_EQ(Sorted(1, true), (std::vector<std::int32_t>{1, 4, 0, 2, 3}));
}

// A row whose record has gone since the list was filled shows nothing (and
// counts as 0); the column is still ordered by its numbers.
TEST_F(SortedPositionsTest, AStaleFirstRowLeavesAFigureColumnSortedByValue) {
  rows_.front().serial = -1;
  // Counting as 0, row 0 moves from before row 2 (-5) to between row 2 and row 4 (3).
  EXPECT_EQ(Sorted(1, false), (std::vector<std::int32_t>{3, 2, 0, 4, 1}));
}

}  // namespace
}  // namespace viewer_view
