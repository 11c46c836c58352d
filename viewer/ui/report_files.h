// The Reports window's files: the chart as PNG or SVG, at the chart's own
// size and without the view's frame; the whole report as PDF. Each is made
// in memory and written so that a failure leaves whatever was at the path
// before.
#pragma once

#include <QByteArray>
#include <QString>

#include "outcome/outcome.h"
#include "viewer/ui/report_chart.h"
#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

class QChart;

namespace viewer_ui {

// A printed balance has a line per date while it keeps to a few pages.
inline constexpr std::size_t kMaxPrintedBalanceLines = 300;

QByteArray ChartPng(QChart& chart);
QByteArray ChartSvg(QChart& chart, const QString& title);
// Numbered A4 pages: the title and heading, the table under them, then the
// chart drawn for the page, its smallest text at 8 points or more (the
// application font's size when larger). A long balance is printed at the
// ends of months or years (kMaxPrintedBalanceLines); the CSV has it all.
QByteArray ReportPdf(const viewer_view::Report& report, const viewer_view::ViewState& state, ChartStyle style);

// Writes `bytes` to `path`, failing as the exports do.
outcome::Result<> SaveFile(const QString& path, const QByteArray& bytes);

}  // namespace viewer_ui
