/*
 * Serves a table view from three things kept in step: the column descriptions, the rows, and an
 * object that makes a cell's text from a row and a column number. SetColumns comes first, since it
 * empties the list; SetRows then takes over rows and cells together. Both change the state between
 * beginResetModel and endResetModel, so a view drops its old indexes and asks again.
 */
#include "viewer/ui/transaction_model.h"

#include "viewer/view/text_encoding.h"

namespace viewer_ui {

void TransactionModel::SetColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  rows_.clear();
  cells_.reset();
  endResetModel();
}

void TransactionModel::SetRows(std::vector<viewer_view::ListRow> rows,
                               std::unique_ptr<const viewer_view::ListCells> cells) {
  beginResetModel();
  rows_ = std::move(rows);
  cells_ = std::move(cells);
  endResetModel();
}

std::optional<std::int32_t> TransactionModel::Serial(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
  return rows_[static_cast<std::size_t>(row)].serial;
}

std::size_t TransactionModel::MemoryBytes() const {
  // Counts reserved room, not just rows in use; header texts on the heap and the cells object are
  // left out.
  return sizeof(*this) + rows_.capacity() * sizeof(viewer_view::ListRow) + columns_.capacity() * sizeof(Column);
}

int TransactionModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells in a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransactionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TransactionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  // The column gives the horizontal part only; the vertical centring is added here and for the
  // header.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[column].alignment | Qt::AlignVCenter);
  if (role == kFigureRole) return columns_[column].figure;
  if (role != Qt::DisplayRole) return {};
  // Rows set without a cells object show as blank texts.
  if (cells_ == nullptr) return QString();
  return viewer_view::QStringFromCp1252(cells_->Text(rows_[static_cast<std::size_t>(index.row())], column));
}

QVariant TransactionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= columns_.size()) return {};
  const Column& column = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return column.header;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TransactionModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace viewer_ui
