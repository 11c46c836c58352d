/*
 * Turns a report's groups into the values of a bar or pie chart, and a running balance into the
 * few points a line can show. Values drops the rows that have no place in the chart and decodes
 * the names; BarValues and MakePieValues pass its result to Largest, which merges the small
 * groups. ThinBalance shares nothing with them and works on dates alone.
 */
#include "viewer/view/report_chart.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "viewer/view/text_encoding.h"

namespace viewer_view {
namespace {

// The values with the `max - 1` largest sizes, in their order, and the
// rest summed as "Other"; all of them when there are at most `max`.
template <typename Size>
ChartValues Largest(std::vector<ChartValue> values, std::size_t max, Size size) {
  ChartValues chart;
  // A `max` of 0 or 1 leaves no room for a kept value beside "Other", so everything is returned
  // unmerged, even above `max`.
  if (values.size() <= max || max < 2) {
    chart.values = std::move(values);
    return chart;
  }
  // Positions are sorted, not the values, so the output can keep the report's order; the stable
  // sort lets the earlier of two equal sizes win. With sizes 5, 9, 1, 7 and a `max` of 3, the
  // order is 1, 3, 0, 2: 9 and 7 are kept and "Other" is 6.
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return size(values[a]) > size(values[b]); });
  std::vector<bool> kept(values.size(), false);
  for (std::size_t i = 0; i + 1 < max; ++i) kept[order[i]] = true;
  ChartValue other{QString::fromLatin1(kOtherGroupsName), 0};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (kept[i]) {
      chart.values.push_back(std::move(values[i]));
    } else {
      other.value += values[i].value;
      other.money_in += values[i].money_in;
      other.money_out += values[i].money_out;
    }
  }
  // The kept elements were moved from but not erased, so values.size() is still the original
  // count: 4 values and a `max` of 3 give 2 smaller groups.
  chart.note = QStringLiteral("%1 smaller groups as \"%2\"")
                   .arg(values.size() - (max - 1))
                   .arg(QString::fromLatin1(kOtherGroupsName));
  chart.values.push_back(std::move(other));
  return chart;
}

double NetSize(const ChartValue& v) { return std::fabs(v.value); }
// Money out is zero or below, so subtracting it adds its magnitude: 100 in and -40 out make 140.
double TurnoverSize(const ChartValue& v) { return v.money_in - v.money_out; }

// Whether the chart leaves out the rows without a group: undated rows have
// no place on a time line, and beside a few trips or projects the rest of
// the books would dwarf them (the table keeps them all).
bool LeavesOutNone(const Report& report) {
  if (IsPeriodReport(report.kind)) return true;
  // A group without a name that stands alone is kept, or the chart would be empty.
  return HasClaimTotals(report.kind) && report.groups.size() > 1;
}

std::vector<ChartValue> Values(const Report& report) {
  std::vector<ChartValue> values;
  const bool leave_out_none = LeavesOutNone(report);
  for (const ReportGroup& g : report.groups) {
    if (leave_out_none && g.name == kNoGroupName) continue;
    values.push_back({QStringFromCp1252(g.name), g.totals.total, g.totals.money_in, g.totals.money_out});
  }
  return values;
}

}  // namespace

ChartValues BarValues(const Report& report, std::size_t max_names, BarMeasure measure) {
  std::vector<ChartValue> values = Values(report);
  if (IsPeriodReport(report.kind)) return {std::move(values), {}};
  ChartValues chart = measure == BarMeasure::Net ? Largest(std::move(values), max_names, NetSize)
                                                 : Largest(std::move(values), max_names, TurnoverSize);
  if (LeavesOutNone(report)) {
    const QString without = QStringLiteral("without \"%1\"").arg(QString::fromLatin1(kNoGroupName));
    chart.note = chart.note.isEmpty() ? without : chart.note + QStringLiteral(", ") + without;
  }
  return chart;
}

PieValues MakePieValues(const Report& report, std::size_t max) {
  PieValues pie;
  const std::vector<ChartValue> all = Values(report);
  // One group with money out turns the whole pie to outgoings. Groups A (500 in, -200 out) and B
  // (300 in, 0 out) give a single slice of 200, since B's size of 0 is dropped below.
  pie.money_out = std::any_of(all.begin(), all.end(), [](const ChartValue& v) { return v.money_out < 0; });
  std::vector<ChartValue> values;
  for (const ChartValue& v : all) {
    const double size = pie.money_out ? -v.money_out : v.money_in;
    if (size > 0) values.push_back({v.name, size, v.money_in, v.money_out});
  }
  // Only the base part is assigned, so `money_out` set above survives. `value` now holds the
  // slice's size, which is why NetSize ranks it.
  static_cast<ChartValues&>(pie) = Largest(std::move(values), max, NetSize);
  return pie;
}

std::vector<BalancePoint> ThinBalance(const std::vector<BalancePoint>& points, int columns) {
  std::vector<BalancePoint> dated;
  for (const BalancePoint& p : points) {
    if (p.date != 0) dated.push_back(p);
  }
  if (columns < 1 || dated.size() <= static_cast<std::size_t>(columns)) return dated;
  const double first = dated.front().date;
  const double span = dated.back().date - first;
  std::vector<BalancePoint> thinned;
  long last_column = -1;
  // The points must come in date order, as only neighbours are compared for a shared column.
  for (const BalancePoint& p : dated) {
    // The first date falls in column 0 and the last in columns - 1. Days 100, 101, 102, 103 and
    // 110 over 3 columns land in 0, 0, 0, 1 and 2, leaving 102, 103 and 110.
    const long column = std::lround((p.date - first) / span * (columns - 1));
    if (column == last_column) {
      thinned.back() = p;
    } else {
      thinned.push_back(p);
      last_column = column;
    }
  }
  return thinned;
}

}  // namespace viewer_view
