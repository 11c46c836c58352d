/*
 * Searches and copies rows through the model's display role, so both work on the text of the
 * cells. FindRow() tests row after row until one matches, and RowAsTabSeparated() joins one row's
 * cells, quoting where needed.
 */
#include "viewer/ui/list_rows.h"

#include <QAbstractItemModel>

namespace viewer_ui {
namespace {

bool RowContains(const QAbstractItemModel& model, int row, const QString& text) {
  for (int column = 0; column < model.columnCount(); ++column) {
    if (model.index(row, column).data().toString().contains(text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString SpreadsheetCell(QString cell) {
  if (!cell.contains('\t') && !cell.contains('\n') && !cell.contains('\r') && !cell.contains('"')) return cell;
  return '"' + cell.replace(QLatin1String("\""), QLatin1String("\"\"")) + '"';
}

}  // namespace

std::optional<int> FindRow(const QAbstractItemModel& model, const QString& text, int current, FindStep step) {
  const int rows = model.rowCount();
  if (rows == 0 || text.isEmpty()) return std::nullopt;
  const int direction = step == FindStep::Previous ? -1 : 1;
  int row = current;
  // With no current row (-1) the search starts at row 0.
  if (step == FindStep::FromCurrent) row = std::max(current, 0);
  else if (current < 0) row = step == FindStep::Next ? 0 : rows - 1;
  else row = current + direction;
  // Each row is tried once. Next and Previous reach the current row last, so a sole match is found
  // again.
  for (int tried = 0; tried < rows; ++tried, row += direction) {
    // Adding rows keeps the remainder from going negative: with 5 rows, -1 becomes 4 and 5 becomes
    // 0.
    row = (row % rows + rows) % rows;
    if (RowContains(model, row, text)) return row;
  }
  return std::nullopt;
}

QString RowAsTabSeparated(const QAbstractItemModel& model, int row) {
  QStringList cells;
  for (int column = 0; column < model.columnCount(); ++column) {
    cells << SpreadsheetCell(model.index(row, column).data().toString());
  }
  return cells.join('\t') + '\n';
}

}  // namespace viewer_ui
