#include "viewer/ui/report_files.h"

#include <filesystem>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChartView>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextDocument>

#include "viewer/export/export_file.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {

using viewer_view::QStringFromCp1252;

QString Html(const std::string& handheld_text) { return QStringFromCp1252(handheld_text).toHtmlEscaped(); }

QString HeadingHtml(const viewer_view::Report& report) {
  QString html = QStringLiteral("<h2>%1</h2><table cellspacing=\"0\" cellpadding=\"2\">").arg(Html(report.title));
  for (const viewer_view::HeadingLine& line : report.heading) {
    html += QStringLiteral("<tr><td><b>%1:</b></td><td>%2</td></tr>").arg(Html(line.label), Html(line.value));
  }
  return html + QStringLiteral("</table>");
}

QString TableHtml(const viewer_view::ReportTable& table, bool total_line) {
  QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><thead><tr>");
  for (std::size_t c = 0; c < table.header.size(); ++c) {
    html += QStringLiteral("<th align=\"%1\">%2</th>").arg(c == 0 ? "left" : "right", Html(table.header[c]));
  }
  html += QStringLiteral("</tr></thead>");
  for (std::size_t l = 0; l < table.lines.size(); ++l) {
    const bool bold = total_line && l + 1 == table.lines.size();
    html += QStringLiteral("<tr>");
    for (std::size_t c = 0; c < table.lines[l].size(); ++c) {
      const QString cell = Html(table.lines[l][c]);
      html += QStringLiteral("<td align=\"%1\">%2</td>")
                  .arg(c == 0 ? "left" : "right", bold ? QStringLiteral("<b>%1</b>").arg(cell) : cell);
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

// A document laid out on `device`, so that its points are the device's.
void Prepare(QTextDocument& document, QPaintDevice& device, const QSizeF& page) {
  document.documentLayout()->setPaintDevice(&device);
  QFont font = document.defaultFont();
  font.setPointSizeF(9);
  document.setDefaultFont(font);
  document.setPageSize(page);
}

}  // namespace

QByteArray ChartPng(QChartView& chart) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  chart.grab().save(&buffer, "PNG");
  return bytes;
}

QByteArray ChartSvg(QChartView& chart, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(chart.size());
  svg.setViewBox(QRect(QPoint(0, 0), chart.size()));
  svg.setTitle(title);
  svg.setDescription(QStringLiteral("RUV Viewer report"));
  QPainter painter(&svg);
  chart.render(&painter);
  painter.end();
  return bytes;
}

QByteArray ReportPdf(const viewer_view::Report& report, const viewer_view::ReportTable& table, QChartView& chart) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  pdf.setResolution(300);
  pdf.setTitle(QStringFromCp1252(report.title));
  pdf.setCreator(QStringLiteral("ruvview2"));
  QPainter painter(&pdf);
  const QSizeF page(pdf.width(), pdf.height());

  QTextDocument heading;
  Prepare(heading, pdf, QSizeF(page.width(), 1e9));
  heading.setHtml(HeadingHtml(report));
  heading.drawContents(&painter);
  // The chart as the window shows it, as wide as the page.
  const double top = heading.size().height() + page.height() / 40;
  const QSizeF shown = chart.size();
  const double height = std::min(page.width() * shown.height() / std::max(1.0, shown.width()), page.height() - top);
  chart.render(&painter, QRectF(0, top, page.width(), height));

  QTextDocument lines;
  Prepare(lines, pdf, page);
  lines.setHtml(TableHtml(table, report.kind != viewer_view::ReportKind::Balance));
  for (int p = 0; p < lines.pageCount(); ++p) {
    pdf.newPage();
    painter.save();
    painter.translate(0, -p * page.height());
    lines.drawContents(&painter, QRectF(QPointF(0, p * page.height()), page));
    painter.restore();
  }
  painter.end();
  return bytes;
}

outcome::Result<> SaveFile(const QString& path, const QByteArray& bytes) {
  return viewer_export::ExportToFile(viewer_view::PathOfText(path), [&](const viewer_export::ExportSink& sink) {
    return sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  });
}

}  // namespace viewer_ui
