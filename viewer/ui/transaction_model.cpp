#include "viewer/ui/transaction_model.h"

#include "viewer/view/text_encoding.h"

namespace viewer_ui {

void TransactionModel::SetColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  serials_.clear();
  text_.clear();
  ends_.clear();
  endResetModel();
}

void TransactionModel::SetRows(const std::vector<viewer_view::ListRow>& rows) {
  beginResetModel();
  const std::size_t width = columns_.size();
  std::size_t bytes = 0;
  for (const viewer_view::ListRow& row : rows) {
    for (const std::string& cell : row.cells) bytes += cell.size();
  }
  serials_.clear();
  serials_.reserve(rows.size());
  text_.clear();
  text_.reserve(bytes);
  ends_.clear();
  ends_.reserve(rows.size() * width);
  for (const viewer_view::ListRow& row : rows) {
    serials_.push_back(row.serial);
    for (std::size_t c = 0; c < width; ++c) {
      if (c < row.cells.size()) text_ += row.cells[c];
      ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
  }
  text_.shrink_to_fit();
  endResetModel();
}

std::optional<std::int32_t> TransactionModel::Serial(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= serials_.size()) return std::nullopt;
  return serials_[static_cast<std::size_t>(row)];
}

std::size_t TransactionModel::MemoryBytes() const {
  return sizeof(*this) + text_.capacity() + ends_.capacity() * sizeof(std::uint32_t) +
         serials_.capacity() * sizeof(std::int32_t) + columns_.capacity() * sizeof(Column);
}

int TransactionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(serials_.size());
}

int TransactionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TransactionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[column].alignment | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const std::size_t cell = static_cast<std::size_t>(index.row()) * columns_.size() + column;
  const std::size_t begin = cell == 0 ? 0 : ends_[cell - 1];
  return viewer_view::QStringFromCp1252(std::string_view(text_).substr(begin, ends_[cell] - begin));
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
