// The scales of a report's chart, without widgets: money on round steps in
// the locale's form with the currency ("$ 70,000", "70.000 €"), dates
// ticked on the starts of months or years, and which periods of a bar
// chart carry a label when not all of them fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "viewer/view/report_chart.h"

namespace viewer_view {

// From `low` to `high` in `step`s, both multiples of it; `decimals` is what
// the step needs to be written.
struct MoneyScale {
  double low;
  double high;
  double step;
  int decimals;
};

// The finest round step (1, 2 or 5 times a power of ten, never finer than
// the list's last decimal) that covers [low, high] in at most `max_steps`
// steps: −62,100…175,500 in five steps is −100,000…200,000 by 50,000.
MoneyScale RoundScale(double low, double high, int max_steps, std::int32_t precision);
std::vector<double> ScaleTicks(const MoneyScale& scale);

// The sign to write beside figures in the currency named `currency` (a
// currency's name in the data set; empty for figures left unconverted):
// its symbol when the name is a currency code that names one other than
// the locale's own ("$" for USD, "€" for EUR, "AUD" to an American), else
// the name itself.
QString CurrencySign(const QString& currency, const QLocale& locale);

// `value` with `decimals`, the locale's thousands separators and the digits
// 0 to 9, the sign before or after it as the locale places it, always
// apart from the figure.
QString MoneyText(double value, int decimals, const QString& sign, const QLocale& locale);

// A tick of a time axis: its day (days after 1 January 1904) and its label.
struct DateTick {
  std::int32_t day;
  QString label;
};

// Ticks between the days `first` and `last` on the starts of years (every
// 1, 2, 5, 10… years), else of months (every 1, 2, 3 or 6), else on days,
// the finest whose labels, `width` each and a gap apart, fit in `room`.
std::vector<DateTick> DateTicks(std::int32_t first, std::int32_t last, double room,
                                const std::function<double(const QString&)>& width, const QLocale& locale);

// A label of a bar chart's time axis, standing at the start of the period
// `index` (an index into the bars).
struct PeriodLabel {
  std::size_t index;
  QString text;  // a year: "2001"
};

// When the periods' own names do not fit under their bars: the years, at
// their first period, every 1, 2, 5, 10… years, at most `max_labels`.
std::vector<PeriodLabel> YearStarts(const std::vector<ChartValue>& periods, std::size_t max_labels);

}  // namespace viewer_view
