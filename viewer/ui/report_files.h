// The Reports window's files: the chart as PNG or SVG, the whole report
// (heading, chart and table) as PDF. Each is made in memory and written so
// that a failure leaves whatever was at the path before.
#pragma once

#include <QByteArray>
#include <QString>

#include "outcome/outcome.h"
#include "viewer/view/report.h"

class QChartView;

namespace viewer_ui {

QByteArray ChartPng(QChartView& chart);
QByteArray ChartSvg(QChartView& chart, const QString& title);
// A4 pages: the title and heading with the chart under them, then the table.
QByteArray ReportPdf(const viewer_view::Report& report, const viewer_view::ReportTable& table, QChartView& chart);

// Writes `bytes` to `path`, failing as the exports do.
outcome::Result<> SaveFile(const QString& path, const QByteArray& bytes);

}  // namespace viewer_ui
