#include "viewer/view/widest_figures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "formats/pdb/day_count.h"
#include "viewer/view/amount_text.h"

namespace viewer_view {
namespace {

// The sign and digit count of a year (0 to 10 digits), its month, whether its
// day has two digits, and its weekday: what a date's text shows but digits.
constexpr std::size_t kDateShapes = 2 * 11 * 12 * 2 * 7;

std::size_t DateShape(std::int32_t days) {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  std::size_t digits = 0;
  for (std::int64_t y = std::llabs(d.year); y > 0; y /= 10) ++digits;
  const std::size_t weekday = static_cast<std::size_t>(((days % 7) + 7) % 7);
  return ((((d.year < 0 ? 11 : 0) + digits) * 12 + static_cast<std::size_t>(d.month - 1)) * 2 + (d.day >= 10)) * 7 +
         weekday;
}

std::vector<std::size_t> WidestDates(const ListCells& cells, std::span<const ListRow> rows, std::size_t column) {
  std::vector<std::size_t> positions;
  std::vector<bool> seen(kDateShapes + 1);  // the last: no date, "NA"
  std::optional<std::int32_t> previous;
  for (std::size_t p = 0; p < rows.size(); ++p) {
    const std::optional<double> value = cells.FigureValue(rows[p], column);
    if (!value) continue;
    const auto days = static_cast<std::int32_t>(*value);
    // Rows come by date as often as not: a day like the last one adds nothing.
    if (days == previous) continue;
    previous = days;
    const std::size_t shape = days == 0 ? kDateShapes : DateShape(days);
    if (!seen[shape]) {
      seen[shape] = true;
      positions.push_back(p);
    }
  }
  return positions;
}

template <typename ValueOf>
std::vector<std::size_t> WidestNumbers(std::size_t count, ValueOf value_of) {
  std::vector<std::size_t> positions;
  std::optional<std::size_t> lowest, highest;
  double low = 0, high = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const std::optional<double> v = value_of(p);
    if (!v) continue;
    // Scientific notation, from near its threshold up, has shapes of its own.
    if (!std::isfinite(*v) || std::fabs(*v) >= kScientificFrom / 10) {
      positions.push_back(p);
      continue;
    }
    if (!lowest || *v < low) {
      lowest = p;
      low = *v;
    }
    if (!highest || *v > high) {
      highest = p;
      high = *v;
    }
  }
  for (const auto p : {lowest, highest}) {
    if (p) positions.push_back(*p);
  }
  return positions;
}

}  // namespace

std::vector<std::size_t> WidestFigurePositions(const ListCells& cells, std::span<const ListRow> rows,
                                               std::size_t column, std::span<const double> balances) {
  if (column >= cells.ColumnCount() || !IsFigureColumn(cells.ColumnId(column))) return {};
  switch (cells.ColumnId(column)) {
    case column::kDate: return WidestDates(cells, rows, column);
    case column::kBalance:
      return WidestNumbers(rows.size(), [&](std::size_t p) {
        return p < balances.size() ? std::optional<double>(balances[p]) : std::nullopt;
      });
    default: return WidestNumbers(rows.size(), [&](std::size_t p) { return cells.FigureValue(rows[p], column); });
  }
}

}  // namespace viewer_view
