#include "viewer/view/report_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace viewer_view {
namespace {

// Groups whose rows all go one way: a positive total is money in, a negative one money out.
Report GroupsReport(ReportKind kind, std::vector<std::pair<std::string, double>> totals) {
  Report report{.kind = kind};
  for (auto& [name, total] : totals) {
    report.groups.push_back({name, {1, total, 0, 0, total, std::max(total, 0.0), std::min(total, 0.0)}});
  }
  return report;
}

struct InOut {
  std::string name;
  double in, out;
};
Report InOutReport(ReportKind kind, std::vector<InOut> groups) {
  Report report{.kind = kind};
  for (auto& g : groups) report.groups.push_back({g.name, {2, g.in + g.out, 0, 0, g.in + g.out, g.in, g.out}});
  return report;
}

using Values = std::vector<std::pair<std::string, double>>;

Values Of(const ChartValues& chart) {
  Values values;
  for (const ChartValue& v : chart.values) values.emplace_back(v.name.toStdString(), v.value);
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

// The screen's names: the handheld's bytes decoded.
TEST(ReportChartTest, NamesAsTheScreenShowsThem) {
  const Report report = GroupsReport(ReportKind::Category, {{"Caf\xE9", -5}, {"\x80 fund", 10}});
  EXPECT_EQ(Of(BarValues(report, 5)), (Values{{"Caf\xC3\xA9", -5}, {"\xE2\x82\xAC fund", 10}}));
}

// However many, every period has its bar; rows without a date have no place
// on a time line.
TEST(ReportChartTest, BarsOfPeriodsAreAllOfThemWithoutUndatedRows) {
  Report report{.kind = ReportKind::Month};
  for (int m = 0; m < 270; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d-%02d", 1995 + m / 12, 1 + m % 12);
    report.groups.push_back({name, {1, static_cast<double>(m), 0, 0, 0, static_cast<double>(m), 0}});
  }
  report.groups.push_back({"None", {1, 9, 0, 0, 9, 9, 0}});
  const ChartValues bars = BarValues(report, 24);
  ASSERT_EQ(bars.values.size(), 270u);
  EXPECT_EQ(bars.values.front().name, "1995-01");
  EXPECT_EQ(bars.values.back().name, "2017-06");
  EXPECT_EQ(bars.note, "");
}

// Money in and out beside each other: the names with the most money moved,
// the rest merged with both of their sums.
TEST(ReportChartTest, InAndOutBarsKeepTheNamesThatMovedMost) {
  const Report report = InOutReport(ReportKind::Category, {{"Pay", 900, -880}, {"Rent", 0, -500}, {"Food", 0, -120},
                                                           {"Gift", 30, 0}});
  const ChartValues net = BarValues(report, 3);
  EXPECT_EQ(Of(net), (Values{{"Rent", -500}, {"Food", -120}, {"Other", 50}}));
  const ChartValues moved = BarValues(report, 3, BarMeasure::InAndOut);
  ASSERT_EQ(moved.values.size(), 3u);
  EXPECT_EQ(moved.values[0].name, "Pay");
  EXPECT_EQ(moved.values[1].name, "Rent");
  EXPECT_EQ(moved.values[2].name, "Other");
  EXPECT_EQ(moved.values[2].money_in, 30);
  EXPECT_EQ(moved.values[2].money_out, -120);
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

// Months with pay and payments: each month's slice is its payments, not what
// is left of them once the pay is in.
TEST(ReportChartTest, PieOfMoneyOutAddsOnlyThePayments) {
  const PieValues out = MakePieValues(
      InOutReport(ReportKind::Month, {{"2001-01", 3250, -1550}, {"2001-02", 3250, -1620}, {"2001-03", 4420, -4065}}),
      10);
  EXPECT_TRUE(out.money_out);
  EXPECT_EQ(Of(out), (Values{{"2001-01", 1550}, {"2001-02", 1620}, {"2001-03", 4065}}));
  const PieValues in = MakePieValues(InOutReport(ReportKind::Year, {{"2001", 3250, 0}, {"2002", 100, 0}}), 10);
  EXPECT_FALSE(in.money_out);
  EXPECT_EQ(Of(in), (Values{{"2001", 3250}, {"2002", 100}}));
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
