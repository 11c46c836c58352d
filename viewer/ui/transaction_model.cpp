/*
 * Serves the transaction list to a table view from three parallel parts: the rows, the cells that
 * turn them into text, and the balances. Sorting never moves these; it fills order_, which
 * Position uses to turn a shown row into a position in rows_. Columns come first, then rows, and a
 * later sort or change of balances works on what is held. Shown rows and positions are both plain
 * numbers, so each method must know which one it has.
 */
#include "viewer/ui/transaction_model.h"

#include "viewer/view/columns.h"
#include "viewer/view/list_order.h"
#include "viewer/view/widest_figures.h"

namespace viewer_ui {

// The sort goes too, since sort_column_ is an index into the columns being replaced.
void TransactionModel::SetColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  rows_.clear();
  cells_.reset();
  balances_.clear();
  sort_column_.reset();
  order_.clear();
  endResetModel();
}

void TransactionModel::SetRows(std::vector<viewer_view::ListRow> rows,
                               std::unique_ptr<const viewer_view::ListCells> cells, std::vector<double> balances) {
  beginResetModel();
  rows_ = std::move(rows);
  cells_ = std::move(cells);
  balances_ = std::move(balances);
  // Sorting reads rows_, cells_ and balances_, so it has to come after all three are in place.
  order_ = SortedOrder();
  endResetModel();
}

// Works without a model reset, so the view keeps its selection and current row.
void TransactionModel::SetBalances(std::vector<double> balances) {
  balances_ = std::move(balances);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c].column_id != viewer_view::column::kBalance) continue;
    if (sort_column_ == static_cast<int>(c)) {
      SortBy(sort_column_, descending_);  // the order follows the new figures
    } else if (!rows_.empty()) {
      // The order doesn't depend on the balances here, so repainting their column is enough.
      // Without rows there would be no valid last index.
      emit dataChanged(index(0, static_cast<int>(c)), index(rowCount() - 1, static_cast<int>(c)));
    }
  }
}

// An empty result stands for the rows' own order, which Position then returns unchanged.
std::vector<std::int32_t> TransactionModel::SortedOrder() const {
  if (!sort_column_ || cells_ == nullptr) return {};
  return viewer_view::SortedPositions(*cells_, rows_, static_cast<std::size_t>(*sort_column_), descending_,
                                      balances_);
}

void TransactionModel::SortBy(std::optional<int> column, bool descending) {
  // A column outside the table counts as none and brings back the rows' own order.
  if (column && (*column < 0 || *column >= columnCount())) column.reset();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selected and current rows follow their transactions to their new places.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> positions;
  positions.reserve(static_cast<std::size_t>(before.size()));
  // Must run before order_ changes: Position still answers for the old order here, and for the new
  // one in the loop further down.
  for (const QModelIndex& index : before) positions.push_back(Position(index.row()));
  sort_column_ = column;
  descending_ = descending;
  order_ = SortedOrder();
  // The inverse of order_: with order_ {2, 0, 1} it becomes {1, 2, 0}, so a selection on position
  // 2 moves to row 0.
  std::vector<int> row_of_position(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) row_of_position[Position(static_cast<int>(row))] = static_cast<int>(row);
  for (qsizetype i = 0; i < before.size(); ++i) {
    const QModelIndex& old = before[i];
    changePersistentIndex(old, index(row_of_position[positions[static_cast<std::size_t>(i)]], old.column()));
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Doesn't check `row`; callers pass one that is inside the list.
std::size_t TransactionModel::Position(int row) const {
  const auto r = static_cast<std::size_t>(row);
  return order_.empty() ? r : static_cast<std::size_t>(order_[r]);
}

std::optional<std::int32_t> TransactionModel::Serial(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
  return rows_[Position(row)].serial;
}

// Takes a position in rows_, not a shown row, so callers translate first.
QString TransactionModel::Text(std::size_t position, std::size_t column) const {
  if (cells_ == nullptr) return {};
  if (columns_[column].column_id == viewer_view::column::kBalance) {
    if (!BalanceGap().isEmpty() || position >= balances_.size()) return {};
    return cells_->BalanceText(balances_[position]);
  }
  return cells_->Text(rows_[position], column);
}

std::vector<QString> TransactionModel::WidestCandidates(int column) const {
  std::vector<QString> texts;
  if (column < 0 || column >= columnCount() || cells_ == nullptr) return texts;
  const auto c = static_cast<std::size_t>(column);
  // These are already positions, so they go to Text without Position; the sort has no effect on a
  // column's width.
  for (const std::size_t p : viewer_view::WidestFigurePositions(*cells_, rows_, c, balances_)) {
    texts.push_back(Text(p, c));
  }
  return texts;
}

// An empty answer means the balances can be shown. Text blanks the column by this same test, so
// the tooltip's reason and the empty cells agree. Sorting by the balance column itself leaves the
// figures visible.
QString TransactionModel::BalanceGap() const {
  // FillList finds no balance in repeat mode, as the field under the list shows.
  if (balances_.size() != rows_.size()) return QStringLiteral("Repeating transactions have no balance.");
  if (sort_column_ && columns_[static_cast<std::size_t>(*sort_column_)].column_id != viewer_view::column::kBalance) {
    return QStringLiteral("The balance after each row follows the list's own order: click the \u201c%1\u201d header "
                          "until its arrow goes.")
        .arg(columns_[static_cast<std::size_t>(*sort_column_)].header);
  }
  return {};
}

// Counts reserved capacity, not just the elements in use; what cells_ points to and the headers'
// characters are left out.
std::size_t TransactionModel::MemoryBytes() const {
  return sizeof(*this) + rows_.capacity() * sizeof(viewer_view::ListRow) + columns_.capacity() * sizeof(Column) +
         balances_.capacity() * sizeof(double) + order_.capacity() * sizeof(std::int32_t);
}

int TransactionModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransactionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TransactionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::TextAlignmentRole: return QVariant::fromValue(columns_[column].alignment | Qt::AlignVCenter);
    case kFigureRole: return columns_[column].figure;
    case Qt::DisplayRole: return Text(Position(index.row()), column);
    case Qt::ToolTipRole:
      if (columns_[column].column_id == viewer_view::column::kBalance) return BalanceGap();
      return {};
    default: return {};
  }
}

QVariant TransactionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= columns_.size()) return {};
  const Column& column = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return column.header;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole && column.column_id == viewer_view::column::kBalance) return BalanceGap();
  return {};
}

Qt::ItemFlags TransactionModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace viewer_ui
