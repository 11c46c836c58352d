#include "viewer/ui/report_table_model.h"

#include <QFont>

#include "viewer/view/text_encoding.h"

namespace viewer_ui {

void ReportTableModel::SetTable(viewer_view::ReportTable table, bool total_line) {
  beginResetModel();
  table_ = std::move(table);
  total_line_ = total_line;
  endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.lines.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole: {
      const std::vector<std::string>& line = table_.lines[row];
      const auto column = static_cast<std::size_t>(index.column());
      return column < line.size() ? viewer_view::QStringFromCp1252(line[column]) : QString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
      if (total_line_ && row + 1 == table_.lines.size()) {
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
  if (role == Qt::DisplayRole) return viewer_view::QStringFromCp1252(table_.header[static_cast<std::size_t>(section)]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(section == 0 ? Qt::AlignLeft : Qt::AlignRight);
  return {};
}

}  // namespace viewer_ui
