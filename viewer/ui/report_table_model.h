// A report's table for a table view: each cell's text made by the view
// logic, for the screen, when the view asks for it (a balance over time has
// a line for every date); the group column left-aligned, the figures
// right-aligned, the grand total in bold.
#pragma once

#include <optional>

#include <QAbstractTableModel>

#include "viewer/view/report.h"
#include "viewer/view/text_format.h"

namespace viewer_ui {

class ReportTableModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The report in the texts of `state` (its locale and precision).
  void SetReport(const viewer_view::Report& report, const viewer_view::ViewState& state);
  // A table made whole beforehand in UTF-8 (the changes since a sync),
  // left-aligned.
  void SetTable(viewer_view::ReportTable table);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  viewer_view::Report report_;
  std::optional<viewer_view::ReportTable> table_;  // instead of the report's lines, when set
  std::optional<viewer_view::TextFormat> format_;
  std::vector<QString> header_;
  std::size_t lines_ = 0;
};

}  // namespace viewer_ui
