/*
 * Turns the stored widths of a column list into pixels, joins them with the catalogue's captions,
 * widens figure columns at the expense of text columns, and writes shown widths back into the
 * list. Widths correspond to columns by position throughout, so each step keeps the list's order
 * and leaves no entry out.
 */
#include "viewer/view/column_widths.h"

#include <algorithm>
#include <limits>

namespace viewer_view {

std::vector<std::int32_t> ColumnWidths(const ColumnList& list, std::int32_t list_view_width) {
  const std::int64_t avail = static_cast<std::int64_t>(list_view_width) - kListViewMargin;
  std::vector<std::int32_t> widths;
  widths.reserve(static_cast<std::size_t>(list.count()));
  for (const COLUMN_DATA& entry : list) {
    // Stored widths are not checked when read: keep the arithmetic wide.
    std::int64_t w = entry.width;
    // Three entries get -33 each, so 33 percent; beyond 100 entries the division gives 0 and so
    // does the width.
    if (w == 0) w = -100 / list.count();
    // With 400 pixels available, -50 gives 200. A view narrower than the margin makes the result
    // negative, and the clamp below brings it to 0.
    if (w < 0) w = w * avail / -100;
    widths.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(w, 0, std::numeric_limits<std::int32_t>::max())));
  }
  return widths;
}

std::vector<ListViewColumn> ListViewColumns(const ColumnList& list, std::int32_t list_view_width) {
  const std::vector<std::int32_t> widths = ColumnWidths(list, list_view_width);
  std::vector<ListViewColumn> columns;
  columns.reserve(widths.size());
  for (std::int32_t i = 0; i < list.count(); ++i) {
    const std::int32_t row = FindColumn(list[i].column_id);
    // An ID the catalogue lacks still gets a column, without caption, so that positions keep
    // matching the list.
    columns.push_back({row < 0 ? "" : ColumnCatalogue[row].header, row < 0 ? kAlignLeft : ColumnCatalogue[row].alignment,
                       widths[static_cast<std::size_t>(i)], IsFigureColumn(list[i].column_id)});
  }
  return columns;
}

std::vector<std::int32_t> FitFigureColumns(std::span<const ColumnSpace> columns, std::int32_t available) {
  std::vector<std::int32_t> widths;
  std::int64_t used = 0, wanted = 0, room = 0;
  for (const ColumnSpace& c : columns) {
    widths.push_back(c.width);
    used += c.width;
    if (c.by_hand) continue;
    if (c.figure) wanted += std::max(0, c.needed - c.width);
    else room += std::max(0, c.width - c.minimum);
  }
  if (wanted == 0) return widths;
  // What free space cannot cover, limited to what the texts can give: 30 wanted with 10 free and a
  // room of 50 takes 20.
  const std::int64_t take = std::min(wanted - std::min<std::int64_t>(wanted, std::max<std::int64_t>(0, available - used)), room);
  std::int64_t taken = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnSpace& c = columns[i];
    if (c.by_hand) continue;
    if (c.figure) {
      widths[i] = std::max(c.width, c.needed);
    } else if (take > 0 && c.width > c.minimum) {
      // Rounded down, so that no text gives more than its share.
      const std::int64_t cut = take * (c.width - c.minimum) / room;
      widths[i] = static_cast<std::int32_t>(c.width - cut);
      taken += cut;
    }
  }
  // What rounding left is taken from the text columns in turn, a pixel each.
  for (bool any = true; taken < take && any;) {
    // A pass that finds no text column above its minimum ends the loop.
    any = false;
    for (std::size_t i = 0; i < columns.size() && taken < take; ++i) {
      const ColumnSpace& c = columns[i];
      if (c.by_hand || c.figure || widths[i] <= c.minimum) continue;
      --widths[i];
      ++taken;
      any = true;
    }
  }
  return widths;
}

// Pixels replace any stored share, so a captured column no longer follows the view's width.
void CaptureColumnWidths(ColumnList& list, std::span<const std::int32_t> widths) {
  const std::size_t n = std::min(static_cast<std::size_t>(list.count()), widths.size());
  for (std::size_t i = 0; i < n; ++i) list[static_cast<std::int32_t>(i)].width = widths[i];
}

}  // namespace viewer_view
