// The rows of the transaction list as the view logic found them, taken over
// as they are for a table view; a cell's text is made, and its handheld
// bytes decoded, only when the view asks for a cell it paints. No item per
// row, so a handheld's 65,535 transactions fill and scroll at once.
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
  };

  using QAbstractTableModel::QAbstractTableModel;

  // New columns; the rows go, since their cells belong to the old ones.
  void SetColumns(std::vector<Column> columns);
  // The rows FillList found and the texts of their cells; `cells` reads the
  // data set, which must outlive them here (SetColumns lets go of both).
  void SetRows(std::vector<viewer_view::ListRow> rows, std::unique_ptr<const viewer_view::ListCells> cells);

  // The record serial of `row`, or nothing for a row outside the list.
  std::optional<std::int32_t> Serial(int row) const;
  // Bytes the rows take in this model.
  std::size_t MemoryBytes() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<Column> columns_;
  std::vector<viewer_view::ListRow> rows_;
  std::unique_ptr<const viewer_view::ListCells> cells_;
};

}  // namespace viewer_ui
