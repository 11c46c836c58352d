// The list view's columns for the active view list: caption and alignment
// from the catalogue, and a width that is either pixels or a share of the
// list view's width less 25 pixels (its scroll bar and border).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "viewer/view/columns.h"

namespace viewer_view {

inline constexpr std::int32_t kListViewMargin = 25;

// Pixel width of each entry for a list view `list_view_width` pixels wide:
// w > 0 stays; -p gives p percent of the available width, truncated toward
// zero; 0 an equal share (-100 / count percent). Never below 0.
std::vector<std::int32_t> ColumnWidths(const ColumnList& list, std::int32_t list_view_width);

struct ListViewColumn {
  const char* header;
  std::int32_t alignment;
  std::int32_t width;
  bool figure;  // IsFigureColumn
};
// One column per entry, in list order.
std::vector<ListViewColumn> ListViewColumns(const ColumnList& list, std::int32_t list_view_width);

// A column as the fitting sees it: the width the user set (or the list's
// share gave it), and what its texts need.
struct ColumnSpace {
  std::int32_t width;
  bool figure;   // a figure is never cut: its column grows to `needed`
  bool by_hand;  // the user dragged it this run: it keeps `width`, cut or not
  std::int32_t needed;   // for a figure: the width of its widest text
  std::int32_t minimum;  // for a text: how narrow it may be made (its caption)
};
// The widths to show: each figure column not dragged by hand at least as
// wide as it needs, the room taken first from what the columns leave free
// of `available`, then from the text columns not dragged by hand, in
// proportion to what each has above its minimum. Figures get their room
// even when the texts cannot give it all (the list then scrolls).
std::vector<std::int32_t> FitFigureColumns(std::span<const ColumnSpace> columns, std::int32_t available);

// Entry i takes the pixel width of list view column i, for the entries that
// have a column.
void CaptureColumnWidths(ColumnList& list, std::span<const std::int32_t> widths);

}  // namespace viewer_view
