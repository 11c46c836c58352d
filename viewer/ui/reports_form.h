// The Reports window: where the money went in the list the main window
// shows (its account, filter and balance currency, ordinary transactions):
// a grouping picker, the totals table, a chart of bars, a pie or the
// balance line, and saving them as CSV, PNG, SVG or PDF. Not modal; it
// follows the main window, which tells it each change of the list.
#pragma once

#include <optional>

#include <QWidget>

#include "viewer/data/MoneyData.h"
#include "viewer/ui/changes_report.h"
#include "viewer/ui/report_chart.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;

namespace viewer_ui {

class ReportTableModel;

class TReportsForm final : public QWidget {
 public:
  // `data` must outlive the window; the main window, `parent`, owns both.
  TReportsForm(const MoneyData& data, UiHost& host, QWidget* parent);

  // The main window's list changed (or the window opens on it): the report
  // is made again, at once while the window shows, else when it next shows.
  void Follow(const viewer_view::ViewState& state);
  // The main window loaded its data set again; a Follow comes after.
  void DataReloaded();
  viewer_view::ReportKind Kind() const;
  // Whether the picker shows "Changes since...", its last item.
  bool ShowsChanges() const;
  const viewer_view::Report& CurrentReport() const { return report_; }
  ReportTableModel& TableModel() { return *model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing the main window closes this one, which reports on its list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GroupingChange();
  void ChartKindChange();
  void SaveCsvBtnClick();
  void SavePngBtnClick();
  void SaveSvgBtnClick();
  void SavePdfBtnClick();
  void Refresh();
  ChartStyle Style() const;
  void ShowChanges();
  void ShowChart();
  // Asks for a file through the host and writes it with `save`, which fails
  // as the exports do; a failure is shown in a message box.
  template <typename Save>
  void SaveAs(FileChoice& choice, Save save);

  // Controls, found by these object names.
  QComboBox* Grouping;   // the report kinds, Category first, "Balance over time", then "Changes since..."
  QComboBox* ChartKind;  // "Bars", "Pie" or "Money in and out"; for the groups only
  QLabel* Heading;
  QTableView* Table;
  QChartView* Chart;
  QPushButton* SaveCsvBtn;
  QPushButton* SavePngBtn;
  QPushButton* SaveSvgBtn;
  QPushButton* SavePdfBtn;

  const MoneyData& data_;
  UiHost& host_;
  viewer_view::ViewState state_;
  bool stale_ = true;
  viewer_view::Report report_;
  ChangesReport changes_;
  int shown_item_ = 0;  // the picker's item the window shows
  ReportTableModel* model_;
  QSplitter* splitter_;
  FileChoice csv_dialog_, png_dialog_, svg_dialog_, pdf_dialog_;
};

}  // namespace viewer_ui
