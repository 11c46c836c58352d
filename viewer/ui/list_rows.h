// What the list's own commands read from the rows it shows: the row whose
// cells contain a text (find), and a row as a spreadsheet takes it (copy).
// They read the model's display texts, the whole of each cell.
#pragma once

#include <optional>

#include <QString>

class QAbstractItemModel;

namespace viewer_ui {

enum class FindStep {
  FromCurrent,  // the current row first: typing narrows the match
  Next,
  Previous,
};

// The first row, going from `current` (-1 for none) in the direction of
// `step` and wrapping round, any of whose cells contains `text` ignoring
// case; nothing when no row does or `text` is empty.
std::optional<int> FindRow(const QAbstractItemModel& model, const QString& text, int current, FindStep step);

// `row`'s cells in column order, separated by tabs and ended by a line feed;
// a cell holding a tab, a line break or a quote is quoted, its quotes
// doubled, as spreadsheets read pasted text.
QString RowAsTabSeparated(const QAbstractItemModel& model, int row);

}  // namespace viewer_ui
