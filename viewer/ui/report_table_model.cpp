/*
 * Gives a table view either a report, whose cells are formatted when asked for, or a ready table
 * of strings. SetReport and SetTable switch between the two: a set table_ selects the ready table,
 * and header_ and lines_ give the size of whichever is shown.
 */
#include "viewer/ui/report_table_model.h"

#include <QFont>

namespace viewer_ui {

void ReportTableModel::SetReport(const viewer_view::Report& report, const viewer_view::ViewState& state) {
  beginResetModel();
  report_ = report;
  table_.reset();
  // Made before the header, which is formatted with it, and kept for the cells.
  format_.emplace(state);
  header_ = viewer_view::ReportHeader<QString>(report_, *format_);
  lines_ = viewer_view::ReportLineCount(report_);
  endResetModel();
}

void ReportTableModel::SetTable(viewer_view::ReportTable table) {
  beginResetModel();
  header_.clear();
  for (const std::string& title : table.header) header_.push_back(QString::fromStdString(title));
  lines_ = table.lines.size();
  // Moved last, as the header and the line count are read from it first.
  table_ = std::move(table);
  endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_);
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (table_) {
    if (role != Qt::DisplayRole) return {};
    const auto column = static_cast<std::size_t>(index.column());
    const std::vector<std::string>& line = table_->lines[row];
    // A line shorter than the header shows empty cells at its end.
    return column < line.size() ? QString::fromStdString(line[column]) : QString();
  }
  // The grand total is the last line, row 4 of 5; a balance over time has none.
  const bool grand_total = report_.kind != viewer_view::ReportKind::Balance && row + 1 == lines_;
  switch (role) {
    case Qt::DisplayRole: {
      QString text;
      viewer_view::AppendReportCell(text, report_, *format_, row, static_cast<std::size_t>(index.column()));
      return text;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
      if (grand_total) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return header_[static_cast<std::size_t>(section)];
  if (role == Qt::TextAlignmentRole) {
    // A ready table's headers are left-aligned like its cells, for which data() returns no
    // alignment.
    return QVariant::fromValue(section == 0 || table_ ? Qt::AlignLeft : Qt::AlignRight);
  }
  return {};
}

}  // namespace viewer_ui
