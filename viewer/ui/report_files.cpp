/*
 * Turns a report or its chart into PNG, SVG or PDF bytes and passes finished bytes to the export
 * writer. ChartPng and ChartSvg render a chart that already sits in a scene, cropped to its own
 * rectangle, while ReportPdf makes a fresh chart for the page and lays the heading and table out
 * as an HTML document. Each of the three writes through a QBuffer into a QByteArray, so its
 * painter has to end before the bytes are returned.
 */
#include "viewer/ui/report_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextBlock>
#include <QTextDocument>

#include "viewer/export/export_file.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_format.h"

namespace viewer_ui {
namespace {

// The text of the pages, and the least any text on them may have.
constexpr double kTextPoints = 9;
constexpr double kLeastPoints = 8;
// A pixel of a chart laid out for the page, in points: a 96-dpi screen's.
constexpr double kPointsPerChartPixel = 72.0 / 96.0;

QString HeadingHtml(const viewer_view::Report& report) {
  QString html =
      QStringLiteral("<h2>%1</h2><table cellspacing=\"0\" cellpadding=\"2\">").arg(report.title.toHtmlEscaped());
  for (const viewer_view::HeadingLine& line : report.heading) {
    // Both texts go into one arg call, which replaces in a single pass, so a label that itself
    // contains "%2" is not filled in again.
    html += QStringLiteral("<tr><td><b>%1:</b></td><td>%2</td></tr>")
                .arg(line.label.toHtmlEscaped(), line.value.toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

// Column 0 holds the names and is left-aligned, the figures after it right-aligned. `total_line`
// sets the last line in bold, so it is true only for tables that end in a grand total.
QString TableHtml(const viewer_view::ScreenTable& table, bool total_line) {
  QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
  for (std::size_t c = 0; c < table.header.size(); ++c) {
    html += QStringLiteral("<th align=\"%1\">%2</th>").arg(c == 0 ? "left" : "right", table.header[c].toHtmlEscaped());
  }
  html += QStringLiteral("</tr></thead>");
  for (std::size_t l = 0; l < table.lines.size(); ++l) {
    const bool bold = total_line && l + 1 == table.lines.size();
    html += QStringLiteral("<tr>");
    for (std::size_t c = 0; c < table.lines[l].size(); ++c) {
      const QString cell = table.lines[l][c].toHtmlEscaped();
      html += QStringLiteral("<td align=\"%1\">%2</td>")
                  .arg(c == 0 ? "left" : "right", bold ? QStringLiteral("<b>%1</b>").arg(cell) : cell);
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

// The table as printed, and what it leaves out said above it.
QString BodyHtml(const viewer_view::Report& report, const viewer_view::ViewState& state) {
  const viewer_view::TextFormat format(state);
  if (report.kind != viewer_view::ReportKind::Balance) {
    return HeadingHtml(report) + QStringLiteral("<p></p>") +
           TableHtml(viewer_view::MakeReportTable<QString>(report, format), true);
  }
  // Works on a copy, so that the caller's report keeps its full balance while the printed one gets
  // the reduced points.
  viewer_view::Report printed = report;
  const viewer_view::BalanceSummary summary = viewer_view::BalanceAtPeriodEnds(report.balance, kMaxPrintedBalanceLines);
  printed.balance = summary.points;
  QString note;
  if (summary.step != viewer_view::BalanceStep::Day) {
    note = QStringLiteral("<p>One line per %1: the balance after its last transaction. "
                          "The CSV file has every date.</p>")
               .arg(summary.step == viewer_view::BalanceStep::Month ? "month" : "year");
  }
  return HeadingHtml(report) + (note.isEmpty() ? QStringLiteral("<p></p>") : note) +
         TableHtml(viewer_view::MakeReportTable<QString>(printed, format), false);
}

// The application font's size, at least kLeastPoints, in pixels of a chart
// laid out for the page.
QFont ChartFontForPage() {
  QFont font = QApplication::font();
  // pointSizeF is -1 for a font whose size was set in pixels; its pixel size is converted to
  // points instead.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerChartPixel;
  // Rounded up so that the size cannot fall under the least: 8 / 0.75 = 10.67 becomes 11 pixels,
  // which is 8.25 points.
  font.setPixelSize(static_cast<int>(std::ceil(std::max(points, kLeastPoints) / kPointsPerChartPixel)));
  return font;
}

// The chart of `report` drawn into `target` (device pixels) of a page of
// `dpi`, laid out at the size it has there on a 96-dpi screen, so that its
// texts keep their sizes in points.
void DrawChart(QPainter& painter, const QRectF& target, double dpi, const viewer_view::Report& report,
               const viewer_view::ViewState& state, ChartStyle style) {
  QGraphicsScene scene;
  // The scene owns the chart once it is added and deletes it when this function returns.
  QChart* chart = MakeReportChart(report, style, state.locale, state.Precision, ChartFontForPage());
  scene.addItem(chart);
  // Device pixels to chart pixels: at 300 dpi this is 72 / 300 / 0.75 = 0.32, so a target 2000
  // wide is laid out 640 wide.
  const double to_chart = 72.0 / dpi / kPointsPerChartPixel;
  const QRectF laid_out(0, 0, target.width() * to_chart, target.height() * to_chart);
  chart->setGeometry(laid_out);
  // A layout otherwise waits for the event loop, which does not run before the render below.
  chart->layout()->activate();
  scene.render(&painter, target, laid_out);
}

}  // namespace

// Needs a chart that is in a scene. The image takes the pixel ratio of the scene's first view, or
// 1 without a view: at ratio 2 a chart of 600 x 400 gives 1200 x 800 pixels.
QByteArray ChartPng(QChart& chart) {
  const QRectF area = chart.sceneBoundingRect();
  const double ratio = chart.scene()->views().isEmpty() ? 1.0 : chart.scene()->views().front()->devicePixelRatioF();
  QImage image((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  // Set before the painter starts, so that it works in the chart's units and area.size() covers
  // the whole image.
  image.setDevicePixelRatio(ratio);
  // A new QImage has undefined pixels, so they must be filled before drawing.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  chart.scene()->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray ChartSvg(QChart& chart, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QRectF area = chart.sceneBoundingRect();
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(area.size().toSize());
  svg.setViewBox(QRectF(QPointF(0, 0), area.size()));
  svg.setTitle(title);
  svg.setDescription(QStringLiteral("RUV Viewer report"));
  QPainter painter(&svg);
  chart.scene()->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
  // The SVG is complete in the buffer only after the painter has ended.
  painter.end();
  return bytes;
}

// The text is laid out before anything is painted, because the place of the chart and the "of N"
// in each footer depend on the number of text pages.
QByteArray ReportPdf(const viewer_view::Report& report, const viewer_view::ViewState& state, ChartStyle style) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  pdf.setResolution(300);
  pdf.setTitle(report.title);
  pdf.setCreator(QStringLiteral("ruvview2"));
  const double dpi = pdf.resolution();
  // Points to device pixels: 9 points at 300 dpi are 37.5.
  const auto points = [dpi](double pt) { return pt * dpi / 72; };
  // Read after the margins and the resolution are set, since both change the paintable size.
  const QSizeF page(pdf.width(), pdf.height());
  const double footer = points(3 * kTextPoints);  // the page number and room above it
  const QSizeF body(page.width(), page.height() - footer);

  QTextDocument document;
  // Makes the layout measure text at the PDF's resolution; measured for the screen, it would come
  // out far too small on the page.
  document.documentLayout()->setPaintDevice(&pdf);
  QFont font = document.defaultFont();
  font.setPointSizeF(kTextPoints);
  document.setDefaultFont(font);
  document.setPageSize(body);
  document.setHtml(BodyHtml(report, state));
  const int text_pages = document.pageCount();
  // The chart under the table where the last page has room for it, else on a page of its own.
  const double chart_height = std::min(body.width() * 0.62, body.height());
  // How far the text reaches down its last page: with a body height of 3000, three pages and the
  // last block at 6800, this is 6800 - 6000 = 800.
  const double used = document.documentLayout()->blockBoundingRect(document.lastBlock()).top() -
                      (text_pages - 1) * body.height();
  const bool chart_page = used + points(kTextPoints) + chart_height > body.height();
  const int pages = text_pages + (chart_page ? 1 : 0);

  QPainter painter(&pdf);
  QFont numbers = font;
  numbers.setPointSizeF(kLeastPoints);
  for (int p = 0; p < pages; ++p) {
    // The writer starts on its first page, so a new one is needed only from the second on.
    if (p > 0) pdf.newPage();
    if (p < text_pages) {
      painter.save();
      // The document is one tall strip. Moving it up by p body heights brings page p to the top,
      // and the rectangle given to drawContents, in document coordinates, clips off the
      // neighbouring pages.
      painter.translate(0, -p * body.height());
      document.drawContents(&painter, QRectF(QPointF(0, p * body.height()), body));
      painter.restore();
    }
    if (p == pages - 1) {
      const double top = chart_page ? 0 : used + points(kTextPoints);
      DrawChart(painter, QRectF(0, top, body.width(), chart_height), dpi, report, state, style);
    }
    painter.setFont(numbers);
    painter.drawText(QRectF(0, page.height() - footer, page.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
  }
  painter.end();
  return bytes;
}

outcome::Result<> SaveFile(const QString& path, const QByteArray& bytes) {
  return viewer_export::ExportToFile(viewer_view::PathOfText(path), [&](const viewer_export::ExportSink& sink) {
    // The length goes along with the data because image and PDF bytes may contain zeros.
    return sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  });
}

}  // namespace viewer_ui
