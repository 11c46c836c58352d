// What the Reports window's chart draws of a report, without widgets: the
// bars (net, or money in and out beside each other) or the pie slices of
// its groups, and the running balance thinned to one point per pixel
// column.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

#include "viewer/view/report.h"

namespace viewer_view {

struct ChartValue {
  QString name;
  double value;      // the net total; a slice's size
  double money_in = 0;
  double money_out = 0;  // zero or below
};

struct ChartValues {
  std::vector<ChartValue> values;
  QString note;  // what was left out or merged, e.g. "3 smaller groups as \"Other\""; empty when nothing
};

// The name used for groups merged into one bar or slice.
inline constexpr char kOtherGroupsName[] = "Other";

// What the bars of the groups measure: their net totals, or the money in
// and the money out beside each other.
enum class BarMeasure { Net, InAndOut };

// The groups' totals as bars: every period, however many (the chart makes
// them narrower); for names at most `max_names`, the largest (the net by
// magnitude, or the money in and out together) in their order and the rest
// as "Other". Rows without a date never fit a time line, and beside a few
// trips or projects the rest of the books (their "None") would dwarf them:
// those stay in the table only.
ChartValues BarValues(const Report& report, std::size_t max_names, BarMeasure measure = BarMeasure::Net);

// A pie has no negative slices: it shows the money out of each group (the
// sum of its outgoing rows only, so that a month with pay and payments
// shows its payments), or the money in when nothing went out; at most
// `max` slices, the smallest merged into "Other". The groups the bars leave
// out, it leaves out too.
struct PieValues : ChartValues {
  bool money_out = true;
};
PieValues MakePieValues(const Report& report, std::size_t max);

// The dated points of a running balance, at most one per pixel column of a
// line `columns` wide over their dates: the last point falling in each
// column, so that the line ends on the balance.
std::vector<BalancePoint> ThinBalance(const std::vector<BalancePoint>& points, int columns);

}  // namespace viewer_view
