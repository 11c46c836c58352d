// What the Reports window's chart draws of a report, without widgets: the
// bars or the pie slices of its groups, few enough to be labelled, and the
// running balance thinned to one point per pixel column.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/view/report.h"

namespace viewer_view {

struct ChartValue {
  std::string name;  // in the report's encoding
  double value;
};

struct ChartValues {
  std::vector<ChartValue> values;
  std::string note;  // what was left out or merged, e.g. "the last 24 of 270 months"; empty when nothing
};

// The name used for groups merged into one bar or slice.
inline constexpr char kOtherGroupsName[] = "Other";

// The groups' totals as at most `max` bars: all of them when they fit; else,
// for periods, the latest ones; for names, the largest totals (by
// magnitude) in their order and the rest as "Other". Rows without a date
// never fit a time line, and beside a few trips or projects the rest of the
// books (their "None") would dwarf them: those stay in the table only.
ChartValues BarValues(const Report& report, std::size_t max);

// A pie has no negative slices: it shows the money out (the magnitudes of
// the groups whose total is below zero), or the money in when nothing went
// out; at most `max` slices, the smallest merged into "Other". The groups
// the bars leave out, it leaves out too.
struct PieValues : ChartValues {
  bool money_out = true;
};
PieValues MakePieValues(const Report& report, std::size_t max);

// The dated points of a running balance, at most one per pixel column of a
// line `columns` wide over their dates: the last point falling in each
// column, so that the line ends on the balance.
std::vector<BalancePoint> ThinBalance(const std::vector<BalancePoint>& points, int columns);

}  // namespace viewer_view
