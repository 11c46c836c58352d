#include "viewer/ui/report_chart.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include "viewer/view/amount_text.h"
#include "viewer/view/report_chart.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {

// Every text of a chart is rich text: names of the data set are escaped,
// so that "<" or "&" in one shows as it stands.
QString Shown(const std::string& handheld_text) { return viewer_view::QStringFromCp1252(handheld_text).toHtmlEscaped(); }

// Bars carry their figure as a label while there is room beside it.
constexpr std::size_t kMaxValueLabels = 12;

QString InCurrency(const viewer_view::Report& report, const char* what) {
  QString text = QString::fromLatin1(what);
  if (!report.currency.empty()) text += QStringLiteral(" (%1)").arg(Shown(report.currency));
  return text;
}

QString TitleWithNote(const QString& title, const std::string& note) {
  return note.empty() ? title : QStringLiteral("%1 (%2)").arg(title, Shown(note));
}

// A value axis over [low, high] that keeps 0 in sight, as bars start there.
QValueAxis* ValueAxis(double low, double high, bool from_zero) {
  auto* axis = new QValueAxis;
  if (from_zero) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  if (low == high) high = low + 1;
  axis->setRange(low, high);
  axis->applyNiceNumbers();
  axis->setLabelFormat(std::max(std::fabs(axis->min()), std::fabs(axis->max())) >= 100 ? "%.0f" : "%.2f");
  return axis;
}

// Names read best beside horizontal bars, first at the top; periods stand
// in date order along the bottom.
void AddBars(QChart* chart, const viewer_view::Report& report, std::int32_t precision) {
  const viewer_view::ChartValues bars = viewer_view::BarValues(report, kMaxBars);
  const bool periods = viewer_view::IsPeriodReport(report.kind);
  auto* set = new QBarSet(InCurrency(report, "Total"));
  auto* categories = new QBarCategoryAxis;
  double low = 0, high = 0;
  for (std::size_t i = 0; i < bars.values.size(); ++i) {
    const viewer_view::ChartValue& bar = bars.values[periods ? i : bars.values.size() - 1 - i];
    const double scale = std::pow(10.0, precision);
    *set << std::round(bar.value * scale) / scale;
    categories->append(Shown(bar.name));
    low = std::min(low, bar.value);
    high = std::max(high, bar.value);
  }
  QAbstractBarSeries* series = periods ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
  series->append(set);
  series->setBarWidth(0.7);
  if (bars.values.size() <= kMaxValueLabels) {
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(15);
    set->setLabelColor(Qt::black);
  }
  // Many periods side by side only fit standing up.
  if (periods && bars.values.size() > 8) categories->setLabelsAngle(-90);
  chart->addSeries(series);
  // Room beyond the bars' ends for their labels.
  const double margin = series->isLabelsVisible() ? 0.25 * std::max(high - low, 1.0) : 0;
  QValueAxis* values = ValueAxis(low < 0 ? low - margin : low, high > 0 ? high + margin : high, true);
  chart->addAxis(categories, periods ? Qt::AlignBottom : Qt::AlignLeft);
  chart->addAxis(values, periods ? Qt::AlignLeft : Qt::AlignBottom);
  series->attachAxis(categories);
  series->attachAxis(values);
  chart->setTitle(TitleWithNote(Shown(report.title), bars.note));
  chart->legend()->setAlignment(Qt::AlignBottom);
}

// Neighbouring slices in colours that tell them apart (the theme's shades
// of one hue do not).
constexpr QRgb kSliceColours[] = {0x4e79a7, 0xf28e2b, 0xe15759, 0x76b7b2, 0x59a14f,
                                  0xedc948, 0xb07aa1, 0xff9da7, 0x9c755f, 0xbab0ac};

QString Share(double percent) {
  if (percent < 0.1) return QStringLiteral("&lt;0.1%");
  return QStringLiteral("%1%").arg(percent, 0, 'f', percent < 10 ? 1 : 0);
}

void AddPie(QChart* chart, const viewer_view::Report& report) {
  const viewer_view::PieValues pie = viewer_view::MakePieValues(report, kMaxSlices);
  auto* series = new QPieSeries;
  double sum = 0;
  for (const viewer_view::ChartValue& slice : pie.values) sum += slice.value;
  for (std::size_t i = 0; i < pie.values.size(); ++i) {
    const viewer_view::ChartValue& value = pie.values[i];
    const double percent = sum > 0 ? 100 * value.value / sum : 0;
    QPieSlice* slice = series->append(Share(percent), value.value);
    slice->setColor(QColor(kSliceColours[i % std::size(kSliceColours)]));
    slice->setBorderColor(Qt::white);
    // Labels of thin slices would stand on each other; the legend has them all.
    slice->setLabelVisible(percent >= 4);
  }
  series->setPieSize(0.7);
  chart->addSeries(series);
  // The slices carry their share, the legend the names with it.
  const QList<QLegendMarker*> markers = chart->legend()->markers(series);
  for (qsizetype i = 0; i < markers.size() && i < static_cast<qsizetype>(pie.values.size()); ++i) {
    const auto index = static_cast<std::size_t>(i);
    markers[i]->setLabel(QStringLiteral("%1 (%2)").arg(Shown(pie.values[index].name),
                                                      series->slices()[i]->label()));
  }
  const QString title = QStringLiteral("%1 by %2")
                            .arg(InCurrency(report, pie.money_out ? "Money out" : "Money in"),
                                 QString::fromLatin1(viewer_view::NamesOf(report.kind).name));
  chart->setTitle(TitleWithNote(title, pie.note));
  chart->legend()->setAlignment(Qt::AlignRight);
}

qint64 TimeOf(std::int32_t days) {
  return QDateTime(QDate(1904, 1, 1).addDays(days), QTime(12, 0)).toMSecsSinceEpoch();
}

void AddBalanceLine(QChart* chart, const viewer_view::Report& report) {
  auto points = std::make_shared<std::vector<viewer_view::BalancePoint>>();
  for (const viewer_view::BalancePoint& p : report.balance) {
    if (p.date != 0) points->push_back(p);
  }
  auto* series = new QLineSeries;
  series->setName(InCurrency(report, "Balance"));
  chart->addSeries(series);
  auto* axis_x = new QDateTimeAxis;
  double low = 0, high = 0;
  if (!points->empty()) {
    const auto [min, max] = std::minmax_element(points->begin(), points->end(), [](const auto& a, const auto& b) {
      return a.balance < b.balance;
    });
    low = min->balance;
    high = max->balance;
    axis_x->setRange(QDateTime::fromMSecsSinceEpoch(TimeOf(points->front().date)),
                     QDateTime::fromMSecsSinceEpoch(TimeOf(points->back().date)));
    const std::int32_t span = points->back().date - points->front().date;
    // Ticks fall evenly, not on new years: a year alone would repeat.
    axis_x->setFormat(span > 15 * 366 ? "yyyy" : span > 62 ? "MMM yyyy" : "d MMM yyyy");
  }
  axis_x->setTickCount(6);
  chart->addAxis(axis_x, Qt::AlignBottom);
  QValueAxis* axis_y = ValueAxis(low, high, false);
  chart->addAxis(axis_y, Qt::AlignLeft);
  series->attachAxis(axis_x);
  series->attachAxis(axis_y);
  chart->setTitle(Shown(report.title));
  chart->legend()->setAlignment(Qt::AlignBottom);

  // One point per pixel column of the plot: the axes' ranges come from all
  // points, so a new thinning never moves the plot and asks for another.
  const auto thin = [series, points](const QRectF& plot) {
    const int columns = std::max(1, static_cast<int>(std::lround(plot.width())));
    if (series->property("columns").toInt() == columns) return;
    series->setProperty("columns", columns);
    QList<QPointF> line;
    for (const viewer_view::BalancePoint& p : viewer_view::ThinBalance(*points, columns)) {
      line.append(QPointF(static_cast<double>(TimeOf(p.date)), p.balance));
    }
    series->replace(line);
  };
  thin(QRectF(0, 0, 400, 1));  // until the chart is laid out
  QObject::connect(chart, &QChart::plotAreaChanged, series, thin);
}

}  // namespace

QChart* MakeReportChart(const viewer_view::Report& report, ChartStyle style, const QLocale& locale,
                        std::int32_t precision) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  // The locale's decimal separator, and no thousands separators: as the table writes the figures.
  QLocale numbers = locale;
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  chart->setLocale(numbers);
  chart->setLocalizeNumbers(true);
  if (report.kind == viewer_view::ReportKind::Balance) {
    AddBalanceLine(chart, report);
  } else if (style == ChartStyle::Pie) {
    AddPie(chart, report);
  } else {
    AddBars(chart, report, viewer_view::ClampPrecision(precision));
  }
  return chart;
}

}  // namespace viewer_ui
