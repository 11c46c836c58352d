// Which texts of a figure column can be its widest, with every digit
// counted at the widest digit's width (as the list measures them): the
// column is fitted to these few rows, not to all of a handheld's 65,535.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "viewer/view/transaction_list.h"

namespace viewer_view {

// The positions in `rows` whose texts in the `column`-th column of `cells`
// can be the widest, in no particular order; the running balance's column
// by `balances`, one per row. An amount, rate or total of one sign is no
// wider than the one of larger magnitude in fixed-point notation, so the
// smallest and largest values stand for all (those near or in scientific
// notation, and no numbers, each for itself); a date differs from another
// of its month, weekday, day digits and year digits only in its digits, so
// one of each such shape stands for all. None for a text column.
std::vector<std::size_t> WidestFigurePositions(const ListCells& cells, std::span<const ListRow> rows,
                                               std::size_t column, std::span<const double> balances);

}  // namespace viewer_view
