/*
 * Checks how the figures of a report are cut down to what a chart has room for. Most tests build a
 * report from names and totals, pass it with a limit to BarValues or MakePieValues, and compare
 * the names and values that come back, with the note where one matters. The last test thins a list
 * of balance points by a number of columns.
 */
#include "viewer/view/report_chart.h"

#include <gtest/gtest.h>

namespace viewer_view {
namespace {

// Each group stands for one transaction without a receipt, so a test needs to give only a name and
// a total.
Report GroupsReport(ReportKind kind, std::vector<std::pair<std::string, double>> totals) {
  Report report{.kind = kind};
  for (auto& [name, total] : totals) report.groups.push_back({name, {1, total, 0, 0, total}});
  return report;
}

using Values = std::vector<std::pair<std::string, double>>;

// Takes the result of a pie as well as of bars. The note and the direction of the money are
// dropped here, so tests check those separately.
Values Of(const ChartValues& chart) {
  Values values;
  for (const ChartValue& v : chart.values) values.emplace_back(v.name, v.value);
  return values;
}

TEST(ReportChartTest, BarsKeepTheLargestNamesAndMergeTheRest) {
  const Report report =
      GroupsReport(ReportKind::Category, {{"A", -5}, {"B", 100}, {"C", -1}, {"D", -50}, {"None", 2}});
  EXPECT_EQ(Of(BarValues(report, 5)), (Values{{"A", -5}, {"B", 100}, {"C", -1}, {"D", -50}, {"None", 2}}));
  EXPECT_EQ(BarValues(report, 5).note, "");
  const ChartValues three = BarValues(report, 3);
  // "Other" takes one of the three places, which leaves two for names. B and D are largest by size
  // whatever their sign, and they keep the report's order. The rest is -5 - 1 + 2 = -4.
  EXPECT_EQ(Of(three), (Values{{"B", 100}, {"D", -50}, {"Other", -4}}));
  EXPECT_EQ(three.note, "3 smaller groups as \"Other\"");
}

TEST(ReportChartTest, BarsOfPeriodsAreTheLatestWithoutUndatedRows) {
  const Report report =
      GroupsReport(ReportKind::Month, {{"2001-01", 1}, {"2001-02", 2}, {"2001-03", 3}, {"None", 9}});
  EXPECT_EQ(Of(BarValues(report, 3)), (Values{{"2001-01", 1}, {"2001-02", 2}, {"2001-03", 3}}));
  const ChartValues two = BarValues(report, 2);
  // Earlier periods are dropped, not merged, and the note counts dated months only: 2 of 3,
  // although the report has four groups.
  EXPECT_EQ(Of(two), (Values{{"2001-02", 2}, {"2001-03", 3}}));
  EXPECT_EQ(two.note, "the last 2 of 3 months");
}

// The rest of the books would dwarf a few trips; alone, "None" is shown.
TEST(ReportChartTest, TripsAndProjectsLeaveOutTheRowsWithoutOne) {
  const Report trips = GroupsReport(ReportKind::Trip, {{"Paris", -800}, {"Boston", -300}, {"None", 100000}});
  const ChartValues bars = BarValues(trips, 24);
  EXPECT_EQ(Of(bars), (Values{{"Paris", -800}, {"Boston", -300}}));
  EXPECT_EQ(bars.note, "without \"None\"");
  const PieValues pie = MakePieValues(trips, 8);
  EXPECT_TRUE(pie.money_out);
  EXPECT_EQ(Of(pie), (Values{{"Paris", 800}, {"Boston", 300}}));
  EXPECT_EQ(Of(BarValues(GroupsReport(ReportKind::Project, {{"None", 5}}), 24)), (Values{{"None", 5}}));
  // A category report keeps "None" beside the named groups.
  EXPECT_EQ(Of(BarValues(GroupsReport(ReportKind::Category, {{"Food", -5}, {"None", 9}}), 24)),
            (Values{{"Food", -5}, {"None", 9}}));
}

// One negative total is enough to make the pie show money out: those groups with their sign
// turned, and no positive or zero ones. Past the limit the smallest slices merge, so A and B
// become 1 + 2 = 3.
TEST(ReportChartTest, PieShowsTheMoneyOutElseTheMoneyIn) {
  const PieValues out =
      MakePieValues(GroupsReport(ReportKind::Category, {{"Pay", 900}, {"Rent", -500}, {"Food", -120}, {"Zero", 0}}), 8);
  EXPECT_TRUE(out.money_out);
  EXPECT_EQ(Of(out), (Values{{"Rent", 500}, {"Food", 120}}));
  const PieValues in = MakePieValues(GroupsReport(ReportKind::Category, {{"Pay", 900}, {"Gift", 100}}), 8);
  EXPECT_FALSE(in.money_out);
  EXPECT_EQ(Of(in), (Values{{"Pay", 900}, {"Gift", 100}}));
  const PieValues merged =
      MakePieValues(GroupsReport(ReportKind::Category, {{"A", -1}, {"B", -2}, {"C", -3}, {"D", -4}}), 3);
  EXPECT_EQ(Of(merged), (Values{{"C", 3}, {"D", 4}, {"Other", 3}}));
}

TEST(ReportChartTest, BalanceThinnedToOnePointPerColumnEndsOnTheBalance) {
  std::vector<BalancePoint> points = {{0, -7}};  // undated rows: no place on a time line
  for (std::int32_t day = 1; day <= 10000; ++day) points.push_back({day, static_cast<double>(day)});
  const std::vector<BalancePoint> thinned = ThinBalance(points, 400);
  ASSERT_FALSE(thinned.empty());
  EXPECT_LE(thinned.size(), 400u);
  EXPECT_GE(thinned.size(), 390u);  // every column keeps a point
  EXPECT_EQ(thinned.back().date, 10000);
  EXPECT_EQ(thinned.back().balance, 10000);
  EXPECT_GT(thinned.front().date, 0);
  for (std::size_t i = 1; i < thinned.size(); ++i) EXPECT_LT(thinned[i - 1].date, thinned[i].date);

  const std::vector<BalancePoint> few = {{0, 1}, {5, 2}, {9, 3}};
  // The point at date 0 is dropped, which leaves two. With a single column the later one stays, so
  // the line still ends on 3.
  EXPECT_EQ(ThinBalance(few, 400).size(), 2u);
  EXPECT_EQ(ThinBalance(few, 1).size(), 1u);
  EXPECT_EQ(ThinBalance(few, 1).back().balance, 3);
  EXPECT_TRUE(ThinBalance({}, 400).empty());
}

}  // namespace
}  // namespace viewer_view
