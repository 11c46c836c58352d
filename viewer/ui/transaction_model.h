// The rows of the transaction list as the view logic found them, taken over
// as they are for a table view; a cell's text is made, as Unicode, only when
// the view asks for a cell it paints. No item per row, so a handheld's
// 65,535 transactions fill and scroll at once.
//
// Sorting is a view over those rows: they keep their order (the running
// balance is theirs), and the list shows them through a permutation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "viewer/view/transaction_list.h"

namespace viewer_ui {

class TransactionModel final : public QAbstractTableModel {
 public:
  // True for a cell of a figure column (a number or a date).
  static constexpr int kFigureRole = Qt::UserRole + 1;

  struct Column {
    QString header;
    Qt::Alignment alignment;
    bool figure = false;
    std::int32_t column_id = -1;
  };

  using QAbstractTableModel::QAbstractTableModel;

  // New columns; the rows go, since their cells belong to the old ones.
  void SetColumns(std::vector<Column> columns);
  // The rows FillList found, the texts of their cells and the balance after
  // each row (none in repeat mode); `cells` reads the data set, which must
  // outlive them here (SetColumns lets go of both). The sort stays.
  void SetRows(std::vector<viewer_view::ListRow> rows, std::unique_ptr<const viewer_view::ListCells> cells,
               std::vector<double> balances);
  // The balances again, after the balance currency changed.
  void SetBalances(std::vector<double> balances);
  // The rows FillList found, in their own order.
  const std::vector<viewer_view::ListRow>& Rows() const { return rows_; }

  // Shows the rows ordered by `column` (none: in their own order); the
  // selection stays on its rows.
  void SortBy(std::optional<int> column, bool descending);
  std::optional<int> SortColumn() const { return sort_column_; }
  bool SortDescending() const { return descending_; }

  // The record serial of the shown `row`, or nothing for a row outside the list.
  std::optional<std::int32_t> Serial(int row) const;
  // The texts of `column` among which its widest is, in no particular
  // order (viewer_view::WidestFigurePositions).
  std::vector<QString> WidestCandidates(int column) const;
  // Bytes the rows take in this model.
  std::size_t MemoryBytes() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The position in rows_ of the shown `row`.
  std::size_t Position(int row) const;
  QString Text(std::size_t position, std::size_t column) const;
  // Why the running balance shows nothing, if it does.
  QString BalanceGap() const;
  std::vector<std::int32_t> SortedOrder() const;

  std::vector<Column> columns_;
  std::vector<viewer_view::ListRow> rows_;
  std::unique_ptr<const viewer_view::ListCells> cells_;
  std::vector<double> balances_;
  std::optional<int> sort_column_;
  bool descending_ = false;
  std::vector<std::int32_t> order_;  // shown row -> position in rows_; empty in their own order
};

}  // namespace viewer_ui
