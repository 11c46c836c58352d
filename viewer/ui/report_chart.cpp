#include "viewer/ui/report_chart.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>

#include "viewer/view/amount_text.h"
#include "viewer/view/report_axes.h"
#include "viewer/view/report_chart.h"

namespace viewer_ui {
namespace {

using viewer_view::ChartValue;

// Every text of a chart is rich text: names of the data set are escaped,
// so that "<" or "&" in one shows as it stands.
QString Shown(const QString& text) { return text.toHtmlEscaped(); }

// Bars carry their figure as a label while there is room beside it.
constexpr std::size_t kMaxValueLabels = 12;
// Steps of the money axis at most: along the side of a plot, and along its
// foot, where the figures stand side by side.
constexpr int kStepsUpright = 6;
constexpr int kStepsAlong = 6;

constexpr QRgb kMoneyInColour = 0x59a14f;
constexpr QRgb kMoneyOutColour = 0xe15759;

QString InCurrency(const viewer_view::Report& report, const char* what) {
  return Shown(viewer_view::InCurrency(report, what));
}

QString TitleWithNote(const QString& title, const QString& note) {
  return note.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, Shown(note));
}

QString CurrencySignOf(const viewer_view::Report& report, const QLocale& locale) {
  return viewer_view::CurrencySign(viewer_view::ShownCurrency(report), locale);
}

// Figures of [low, high] on round steps, each at its value: as many steps
// (up to `max_steps`) as the plot's extent along the axis has room for,
// laid out again when that extent changes.
QCategoryAxis* MoneyAxis(QChart* chart, double low, double high, Qt::Orientation along, int max_steps,
                         std::int32_t precision, const QString& sign, const QLocale& locale, const QFont& font) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const auto relabel = [=](const QRectF& plot) {
    const QFontMetricsF metrics(font);
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const double extent = along == Qt::Horizontal ? plot.width() : plot.height();
    for (int steps = max_steps; steps >= 1; --steps) {
      const viewer_view::MoneyScale scale = viewer_view::RoundScale(low, high, steps, precision);
      QStringList labels;
      double widest = 0;
      for (const double tick : viewer_view::ScaleTicks(scale)) {
        labels.append(viewer_view::MoneyText(tick, scale.decimals, sign, locale).toHtmlEscaped());
        widest = std::max(widest, metrics.horizontalAdvance(labels.back()));
      }
      // Qt Charts cuts a label to the room between its tick and the next.
      const double each = along == Qt::Horizontal ? widest + 2 * gap : 2 * metrics.height();
      const double between = extent / std::max<qsizetype>(1, labels.size() - 1);
      if (each > between && steps > 1) continue;
      if (axis->categoriesLabels() == labels) return;
      for (const QString& label : axis->categoriesLabels()) axis->remove(label);
      // Each label stands at the end of a category: the first one's begins below.
      axis->setStartValue(scale.low - scale.step);
      const std::vector<double> ticks = viewer_view::ScaleTicks(scale);
      for (std::size_t i = 0; i < ticks.size(); ++i) axis->append(labels[static_cast<qsizetype>(i)], ticks[i]);
      axis->setRange(scale.low, scale.high);
      return;
    }
  };
  relabel(QRectF(0, 0, 600, 400));  // until the chart is laid out
  QObject::connect(chart, &QChart::plotAreaChanged, axis, relabel);
  if (along == Qt::Horizontal) {
    // The last figure stands centred on the plot's right end: room for its half.
    const viewer_view::MoneyScale widest = viewer_view::RoundScale(low, high, max_steps, precision);
    const QString last = viewer_view::MoneyText(widest.high, widest.decimals, sign, locale);
    QMargins margins = chart->margins();
    const QFontMetricsF metrics(font);
    margins.setRight(std::max(margins.right(), static_cast<int>(std::ceil(metrics.horizontalAdvance(last) / 2 +
                                                                          metrics.horizontalAdvance(u' ')))));
    chart->setMargins(margins);
  }
  return axis;
}

QFont Larger(QFont font) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * 1.2)));
  } else {
    font.setPointSizeF(font.pointSizeF() * 1.2);
  }
  font.setBold(true);
  return font;
}

void UseFont(QChart* chart, const QFont& font) {
  chart->setTitleFont(Larger(font));
  chart->legend()->setFont(font);
  for (QAbstractAxis* axis : chart->axes()) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
}

// The periods' own names under their bars while they fit, upright or else
// standing up; else the years at their first period. Laid out again when
// the plot's width changes.
void LabelPeriods(QChart* chart, QCategoryAxis* axis, std::vector<ChartValue> periods, const QFont& font) {
  const auto relabel = [axis, periods = std::move(periods), font](const QRectF& plot) {
    const QFontMetricsF metrics(font);
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    double widest = 0;
    for (const ChartValue& p : periods) {
      widest = std::max(widest, metrics.horizontalAdvance(p.name));
    }
    const double pitch = plot.width() / static_cast<double>(std::max<std::size_t>(1, periods.size()));
    // Qt Charts cuts a label to its period's width.
    const int layout = widest + 2 * gap <= pitch ? 1 : metrics.height() + gap <= pitch ? 2 : 3;
    const auto max_years = static_cast<std::size_t>(
        std::max(1.0, plot.width() / (metrics.horizontalAdvance(QStringLiteral("0000")) + 2 * gap)));
    const int key = layout == 3 ? 3 + static_cast<int>(max_years) : layout;
    if (axis->property("layout").toInt() == key) return;
    axis->setProperty("layout", key);
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    if (layout < 3) {
      axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
      axis->setStartValue(-0.5);
      axis->setLabelsAngle(layout == 2 ? -90 : 0);
      axis->setGridLineVisible(false);
      for (std::size_t i = 0; i < periods.size(); ++i) {
        axis->append(periods[i].name, static_cast<double>(i) + 0.5);
      }
    } else {
      axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      axis->setStartValue(-1);
      axis->setLabelsAngle(0);
      axis->setGridLineVisible(true);
      for (const viewer_view::PeriodLabel& year : viewer_view::YearStarts(periods, max_years)) {
        axis->append(year.text, static_cast<double>(year.index) - 0.5);
      }
    }
    axis->setRange(-0.5, static_cast<double>(periods.size()) - 0.5);
  };
  relabel(QRectF(0, 0, 600, 1));  // until the chart is laid out
  QObject::connect(chart, &QChart::plotAreaChanged, axis, relabel);
}

// The figure of each bar, as the table writes it with the list's decimals,
// beyond the bar's end. `figures` holds a list per bar set, in the bars' order.
void LabelBars(QChart* chart, QAbstractBarSeries* series, const std::vector<std::vector<double>>& figures,
               bool horizontal, const QLocale& locale, std::int32_t precision, const QFont& font) {
  struct Label {
    QGraphicsSimpleTextItem* item;
    QPointF value;  // where the bar ends, in the series' values
  };
  auto labels = std::make_shared<std::vector<Label>>();
  const double width = series->barWidth();
  const auto sets = static_cast<double>(figures.size());
  for (std::size_t s = 0; s < figures.size(); ++s) {
    for (std::size_t i = 0; i < figures[s].size(); ++i) {
      const double figure = figures[s][i];
      auto* item = new QGraphicsSimpleTextItem(viewer_view::MoneyText(figure, precision, {}, locale), chart);
      item->setFont(font);
      item->setBrush(Qt::black);
      item->setZValue(10);
      // Bars of one group stand side by side across the group's width.
      const double across = static_cast<double>(i) - width / 2 + (static_cast<double>(s) + 0.5) * width / sets;
      labels->push_back({item, horizontal ? QPointF(figure, across) : QPointF(across, figure)});
    }
  }
  const double bars = sets * static_cast<double>(figures.empty() ? 0 : figures[0].size());
  const auto place = [chart, series, labels, horizontal, bars](const QRectF& plot) {
    // Beside one another, the figures show while each has its bar's room.
    double widest = 0, tallest = 0;
    for (const Label& label : *labels) {
      widest = std::max(widest, label.item->boundingRect().width());
      tallest = std::max(tallest, label.item->boundingRect().height());
    }
    const double room = (horizontal ? plot.height() : plot.width()) / std::max(1.0, bars);
    const bool shown = (horizontal ? tallest : widest) <= room;
    for (const Label& label : *labels) {
      label.item->setVisible(shown);
      const QPointF end = chart->mapToPosition(label.value, series);
      const QRectF box = label.item->boundingRect();
      const bool below_zero = (horizontal ? label.value.x() : label.value.y()) < 0;
      const double gap = box.height() / 4;
      if (horizontal) {
        label.item->setPos(below_zero ? end.x() - gap - box.width() : end.x() + gap, end.y() - box.height() / 2);
      } else {
        label.item->setPos(end.x() - box.width() / 2, below_zero ? end.y() + gap : end.y() - gap - box.height());
      }
    }
  };
  QObject::connect(chart, &QChart::plotAreaChanged, series, place);
}

// Names read best beside horizontal bars, first at the top; periods stand
// in date order along the bottom.
void AddBars(QChart* chart, const viewer_view::Report& report, bool in_and_out, const QLocale& locale,
             std::int32_t precision, const QFont& font) {
  const viewer_view::ChartValues bars = viewer_view::BarValues(
      report, kMaxBars, in_and_out ? viewer_view::BarMeasure::InAndOut : viewer_view::BarMeasure::Net);
  const bool periods = viewer_view::IsPeriodReport(report.kind);
  const std::size_t count = bars.values.size();
  std::vector<const ChartValue*> order;
  for (std::size_t i = 0; i < count; ++i) order.push_back(&bars.values[periods ? i : count - 1 - i]);

  struct Measure {
    const char* name;
    double ChartValue::* field;
    QRgb colour;  // 0: the theme's
  };
  const std::vector<Measure> measures =
      in_and_out ? std::vector<Measure>{{"Money in", &ChartValue::money_in, kMoneyInColour},
                                        {"Money out", &ChartValue::money_out, kMoneyOutColour}}
                 : std::vector<Measure>{{"Total", &ChartValue::value, 0}};
  QAbstractBarSeries* series = periods ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
  const double scale = std::pow(10.0, precision);
  double low = 0, high = 0;
  std::vector<std::vector<double>> figures;
  for (const Measure& measure : measures) {
    auto* set = new QBarSet(InCurrency(report, measure.name));
    if (measure.colour != 0) set->setColor(QColor(measure.colour));
    figures.emplace_back();
    for (const ChartValue* bar : order) {
      const double figure = std::round((*bar).*(measure.field) * scale) / scale;
      *set << figure;
      figures.back().push_back(figure);
      low = std::min(low, figure);
      high = std::max(high, figure);
    }
    series->append(set);
  }
  series->setBarWidth(in_and_out ? 0.8 : 0.7);
  chart->addSeries(series);

  const bool labelled = count * measures.size() <= kMaxValueLabels;
  // Room beyond the bars' ends for their labels.
  const double margin = labelled ? 0.1 * std::max(high - low, 1.0) : 0;
  QCategoryAxis* values =
      MoneyAxis(chart, low < 0 ? low - margin : low, high > 0 ? high + margin : high,
                periods ? Qt::Vertical : Qt::Horizontal, periods ? kStepsUpright : kStepsAlong, precision,
                CurrencySignOf(report, locale), locale, font);
  if (periods) {
    auto* time = new QCategoryAxis;
    chart->addAxis(time, Qt::AlignBottom);
    series->attachAxis(time);
    LabelPeriods(chart, time, bars.values, font);
  } else {
    auto* names = new QBarCategoryAxis;
    for (const ChartValue* bar : order) names->append(Shown(bar->name));
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
  }
  chart->addAxis(values, periods ? Qt::AlignLeft : Qt::AlignBottom);
  series->attachAxis(values);
  if (labelled) LabelBars(chart, series, figures, !periods, locale, precision, font);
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

void AddPie(QChart* chart, const viewer_view::Report& report, const QFont& font) {
  const viewer_view::PieValues pie = viewer_view::MakePieValues(report, kMaxSlices);
  auto* series = new QPieSeries;
  double sum = 0;
  for (const ChartValue& slice : pie.values) sum += slice.value;
  for (std::size_t i = 0; i < pie.values.size(); ++i) {
    const ChartValue& value = pie.values[i];
    const double percent = sum > 0 ? 100 * value.value / sum : 0;
    QPieSlice* slice = series->append(Share(percent), value.value);
    slice->setColor(QColor(kSliceColours[i % std::size(kSliceColours)]));
    slice->setBorderColor(Qt::white);
    slice->setLabelFont(font);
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

// The running balance as steps: it changes on a day and holds until the
// next. One step per pixel column of the plot, the time axis ticked on the
// starts of months or years as they fit; the axes' ranges come from all
// points, so a new thinning never moves the plot and asks for another.
void AddBalanceSteps(QChart* chart, const viewer_view::Report& report, const QLocale& locale,
                     std::int32_t precision, const QFont& font) {
  auto points = std::make_shared<std::vector<viewer_view::BalancePoint>>();
  for (const viewer_view::BalancePoint& p : report.balance) {
    if (p.date != 0) points->push_back(p);
  }
  auto* series = new QLineSeries;
  series->setName(InCurrency(report, "Balance"));
  chart->addSeries(series);
  double low = 0, high = 0;
  std::int32_t first = 0, last = 1;
  if (!points->empty()) {
    const auto [min, max] = std::minmax_element(points->begin(), points->end(), [](const auto& a, const auto& b) {
      return a.balance < b.balance;
    });
    low = min->balance;
    high = max->balance;
    first = points->front().date;
    last = std::max(points->back().date, first + 1);
  }
  auto* axis_x = new QCategoryAxis;
  axis_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis_x->setStartValue(first - 1);
  axis_x->setRange(first, last);
  chart->addAxis(axis_x, Qt::AlignBottom);
  QCategoryAxis* axis_y = MoneyAxis(chart, low, high, Qt::Vertical, kStepsUpright, precision,
                                    CurrencySignOf(report, locale), locale, font);
  chart->addAxis(axis_y, Qt::AlignLeft);
  series->attachAxis(axis_x);
  series->attachAxis(axis_y);
  chart->setTitle(Shown(report.title));
  chart->legend()->setAlignment(Qt::AlignBottom);

  const auto draw = [series, axis_x, points, first, last, locale, font](const QRectF& plot) {
    const int columns = std::max(1, static_cast<int>(std::lround(plot.width())));
    if (series->property("columns").toInt() == columns) return;
    series->setProperty("columns", columns);
    QList<QPointF> line;
    const std::vector<viewer_view::BalancePoint> steps = viewer_view::ThinBalance(*points, columns);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (i > 0) line.append(QPointF(steps[i].date, steps[i - 1].balance));
      line.append(QPointF(steps[i].date, steps[i].balance));
    }
    series->replace(line);

    const QFontMetricsF metrics(font);
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const auto width = [&](const QString& label) { return metrics.horizontalAdvance(label) + 2 * gap; };
    for (const QString& label : axis_x->categoriesLabels()) axis_x->remove(label);
    for (const viewer_view::DateTick& tick : viewer_view::DateTicks(first, last, plot.width(), width, locale)) {
      if (tick.day > first - 1) axis_x->append(tick.label.toHtmlEscaped(), tick.day);
    }
    axis_x->setRange(first, last);
  };
  draw(QRectF(0, 0, 400, 1));  // until the chart is laid out
  QObject::connect(chart, &QChart::plotAreaChanged, series, draw);
}

}  // namespace

QChart* MakeReportChart(const viewer_view::Report& report, ChartStyle style, const QLocale& locale,
                        std::int32_t precision, const QFont& font) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  precision = viewer_view::ClampPrecision(precision);
  if (report.kind == viewer_view::ReportKind::Balance) {
    AddBalanceSteps(chart, report, locale, precision, font);
  } else if (style == ChartStyle::Pie) {
    AddPie(chart, report, font);
  } else {
    AddBars(chart, report, style == ChartStyle::InAndOut, locale, precision, font);
  }
  UseFont(chart, font);
  return chart;
}

}  // namespace viewer_ui
