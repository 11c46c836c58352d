/*
 * Checks how stored column widths become pixels on screen and how pixels are taken back. A stored
 * width is pixels when positive, a percentage of the list's width when negative, and an equal
 * share when 0. The tests go from resolving these, through the captions and alignments, to
 * capturing dragged widths and to sharing out room so that figures are not cut.
 */
#include "viewer/view/column_widths.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <string>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

// Inserting at -1 appends, so the widths stay in the order given. The column is the same
// throughout, as only the widths matter here.
void SetWidths(ColumnList& list, std::initializer_list<std::int32_t> widths) {
  for (const std::int32_t w : widths) list.Insert(-1, {0, 1, column::kAmount, w});
}

TEST(ColumnWidths, PixelsPercentagesAndEqualShares) {
  struct Case {
    ColumnList* list;
    std::int32_t list_view_width;
    std::vector<std::int32_t> expected;
  };
  ColumnList defaults;
  AppendDefaultColumns(defaults, KindBit(ListKind::View));
  ColumnList zeros, mixed, extreme;
  SetWidths(zeros, {0, 0, 0});
  SetWidths(mixed, {-15, 120, 0});
  SetWidths(extreme, {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()});
  // Percentages are of the list's width less a margin of 25: at 425 the defaults' -15 is 15% of
  // 400, or 60. A zero width divides 100 by the count of all entries, not just the zero ones, so
  // the last of `mixed` is 33% of 390. The extreme minimum would exceed 32 bits and is held at the
  // largest value.
  const Case cases[] = {
      {&defaults, 425, {60, 160, 40, 48, 80}},
      {&zeros, 425, {132, 132, 132}},      // -100 / 3 is -33 percent
      {&mixed, 415, {58, 120, 128}},       // 58.5 and 128.7 truncated
      {&mixed, 10, {0, 120, 0}},           // narrower than the margin
      {&extreme, 100000, {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnWidths(*c.list, c.list_view_width), c.expected) << c.list_view_width;
  EXPECT_TRUE(ColumnWidths(ColumnList{}, 500).empty());
  EXPECT_EQ(defaults[1].width, -40);  // the entries are not changed
}

TEST(ColumnWidths, CaptionsAlignmentsAndFiguresFromTheCatalogue) {
  ColumnList defaults;
  AppendDefaultColumns(defaults, KindBit(ListKind::View));
  const std::vector<ListViewColumn> columns = ListViewColumns(defaults, 425);
  // Category is aligned right yet is no figure, so the flag cannot be derived from the alignment.
  const std::tuple<std::string, std::int32_t, bool> expected[] = {
      {"Date", kAlignRight, true}, {"Description", kAlignLeft, false}, {"C", kAlignLeft, false},
      {"Amount", kAlignRight, true}, {"Category", kAlignRight, false}};
  // The loop indexes `expected` by the size of `columns`, so a mismatch has to stop the test here.
  ASSERT_EQ(columns.size(), std::size(expected));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].header, std::get<0>(expected[i]));
    EXPECT_EQ(columns[i].alignment, std::get<1>(expected[i]));
    EXPECT_EQ(columns[i].figure, std::get<2>(expected[i])) << columns[i].header;
  }
  EXPECT_EQ(columns[1].width, 160);
}

TEST(ColumnWidths, CaptureTakesThePixelWidths) {
  ColumnList list;
  SetWidths(list, {-15, 0, 30});
  // One width fewer than the list has entries; the percentage and the equal share both turn into
  // fixed pixels.
  const std::int32_t dragged[] = {70, 90};
  CaptureColumnWidths(list, dragged);
  EXPECT_EQ(list[0].width, 70);
  EXPECT_EQ(list[1].width, 90);
  EXPECT_EQ(list[2].width, 30);  // no column of its own to take a width from
}

// Figures grow to what their texts need: from the free room first, then
// from the texts in proportion to what each has above its caption; what a
// user dragged stays.
TEST(ColumnWidths, FiguresGrowFromTheFreeRoomThenFromTheTexts) {
  struct Case {
    const char* what;
    std::vector<ColumnSpace> columns;
    std::int32_t available;
    std::vector<std::int32_t> widths;
  };
  // In the third case the columns fill all 210 and the figure lacks 30. The texts have 60 and 30
  // above their captions, so they give 20 and 10. In the fourth only 10 can be given, and the
  // total of 240 is allowed to exceed the 150 available. In the last, the undragged text alone
  // gives the 30.
  const Case cases[] = {
      {"nothing needs more", {{60, true, false, 50, 0}, {100, false, false, 0, 40}}, 200, {60, 100}},
      {"free room first", {{50, true, false, 70, 0}, {100, false, false, 0, 40}}, 200, {70, 100}},
      {"then the texts, by their spare room",
       {{50, true, false, 80, 0}, {100, false, false, 0, 40}, {60, false, false, 0, 30}}, 210, {80, 80, 50}},
      {"texts no narrower than their captions, the figure whole",
       {{50, true, false, 150, 0}, {100, false, false, 0, 90}}, 150, {150, 90}},
      {"dragged by hand, neither grown nor shrunk",
       {{30, true, true, 80, 0}, {50, true, false, 80, 0}, {100, false, true, 0, 40}, {100, false, false, 0, 40}},
       280, {30, 80, 100, 70}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitFigureColumns(c.columns, c.available), c.widths) << c.what;
}

}  // namespace
}  // namespace viewer_view
