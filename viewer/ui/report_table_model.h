// A report's table for a table view: its texts as the view logic made them
// (the handheld's bytes), decoded when a cell is painted; the group column
// left-aligned, the figures right-aligned, the grand total in bold.
#pragma once

#include <QAbstractTableModel>

#include "viewer/view/report.h"

namespace viewer_ui {

class ReportTableModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // `total_line`: whether the last line is the grand total.
  void SetTable(viewer_view::ReportTable table, bool total_line);
  const viewer_view::ReportTable& Table() const { return table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  viewer_view::ReportTable table_;
  bool total_line_ = false;
};

}  // namespace viewer_ui
