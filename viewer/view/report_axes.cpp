/*
 * Chooses the round figures, dates and currency signs that label a chart's axes. RoundScale picks
 * the ends and step of an amount axis, ScaleTicks lists the values along it, and MoneyText writes
 * a value with a sign such as CurrencySign returns. DateTicks and YearStarts thin out labels along
 * time, trying fine intervals first and stopping at the first that fits. The functions keep no
 * state between calls, apart from the currency symbols that SymbolOfCode remembers.
 */
#include "viewer/view/report_axes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QDate>

#include "formats/pdb/day_count.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/date_text.h"

namespace viewer_view {
namespace {

// Quotients a hair from a whole number count as that number.
constexpr double kSlack = 1e-9;

// The decimals needed to write a step of the form 1, 2 or 5 times a power of ten: 0.05 gives 1.30,
// rounded up to 2. The slack keeps an exact power such as 0.01 from rounding up to 3 when its
// logarithm comes out slightly high.
int DecimalsOf(double step) {
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - kSlack));
}

QDate DateOf(std::int32_t days) {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  return QDate(d.year, d.month, d.day);
}

// Days are counted from 1 January 1904, which is day 0.
std::int32_t DaysOf(const QDate& date) { return static_cast<std::int32_t>(QDate(1904, 1, 1).daysTo(date)); }

// Whether the locale writes a currency's sign before the figure. The C
// locale has no currency of its own; it takes English's order.
bool SignGoesBefore(const QLocale& locale) {
  if (locale.language() == QLocale::C) return true;
  // The locale formats a 1 with the generic currency sign, and the positions of the sign and the
  // first digit show the order. isDigit also accepts digits other than 0 to 9, which some locales
  // write.
  const QString probe = locale.toCurrencyString(1.0, QStringLiteral("\u00A4"), 0);
  const qsizetype sign = probe.indexOf(QChar(0x00A4));
  const auto figure = std::find_if(probe.begin(), probe.end(), [](QChar c) { return c.isDigit(); });
  return sign >= 0 && sign < figure - probe.begin();
}

// The symbol most locales of the currency with code `code` write; empty
// when no locale has that code.
QString SymbolOfCode(const QString& code) {
  static std::map<QString, QString> symbols;  // looked up once per code
  const auto known = symbols.find(code);
  if (known != symbols.end()) return known->second;
  std::map<QString, int> votes;
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (l.currencySymbol(QLocale::CurrencyIsoCode) == code) ++votes[l.currencySymbol(QLocale::CurrencySymbol)];
  }
  QString symbol;
  int most = 0;
  for (const auto& [candidate, count] : votes) {
    // The comparison is strict, so on a tie the symbol that sorts first wins and the result does
    // not depend on the order of the locales.
    if (count > most) {
      symbol = candidate;
      most = count;
    }
  }
  // An empty result is stored as well, so a code that no locale has is not searched for again.
  return symbols.emplace(code, symbol).first->second;
}

struct TickStep {
  enum Unit { Days, Months, Years } unit;
  int every;
};

// Ordered from finest to coarsest, because DateTicks takes the first step that fits.
constexpr TickStep kTickSteps[] = {
    {TickStep::Days, 1},    {TickStep::Days, 2},    {TickStep::Days, 7},     {TickStep::Days, 14},
    {TickStep::Months, 1},  {TickStep::Months, 2},  {TickStep::Months, 3},   {TickStep::Months, 6},
    {TickStep::Years, 1},   {TickStep::Years, 2},   {TickStep::Years, 5},    {TickStep::Years, 10},
    {TickStep::Years, 20},  {TickStep::Years, 50},  {TickStep::Years, 100},  {TickStep::Years, 200},
};

// Average lengths of months and years, good enough for estimating how many ticks a step makes;
// TicksOf places the ticks by the real calendar.
double DaysPerStep(const TickStep& step) {
  switch (step.unit) {
    case TickStep::Days: return step.every;
    case TickStep::Months: return 30.44 * step.every;
    case TickStep::Years: return 365.25 * step.every;
  }
  return 1;
}

std::vector<DateTick> TicksOf(const TickStep& step, std::int32_t first, std::int32_t last, const QLocale& locale) {
  std::vector<DateTick> ticks;
  const QDate end = DateOf(last);
  if (step.unit == TickStep::Days) {
    // Day steps count from the first date itself, while month and year steps below keep to
    // calendar boundaries.
    for (QDate d = DateOf(first); d <= end; d = d.addDays(step.every)) {
      ticks.push_back({DaysOf(d), LatinDigits(locale.toString(d, QLocale::ShortFormat), locale)});
    }
    return ticks;
  }
  const QDate start = DateOf(first);
  if (step.unit == TickStep::Months) {
    QDate d(start.year(), start.month(), 1);
    // A tick must not lie before the range: from 15 March the first candidate is 1 April.
    if (d < start) d = d.addMonths(1);
    for (; d <= end; d = d.addMonths(1)) {
      // Steps are aligned to January, so every third month means January, April, July and October.
      if ((d.month() - 1) % step.every != 0) continue;
      ticks.push_back({DaysOf(d), LatinDigits(locale.toString(d, QStringLiteral("MMM yyyy")), locale)});
    }
    return ticks;
  }
  // The starting year counts only if the range begins on 1 January. The list can be empty when no
  // suitable year starts within the range.
  for (int year = start.year() + (start.dayOfYear() == 1 ? 0 : 1); year <= end.year(); ++year) {
    if (year % step.every != 0) continue;
    ticks.push_back({DaysOf(QDate(year, 1, 1)), QString::number(year)});
  }
  return ticks;
}

}  // namespace

// Tries steps of 1, 2 and 5 times rising powers of ten until the range, widened to whole steps,
// takes at most `max_steps`. For -30 to 170 in 5 steps, the search starts at 10: steps of 10 need
// 20 and steps of 20 need 11, but 50 gives -50 to 200 in 5.
MoneyScale RoundScale(double low, double high, int max_steps, std::int32_t precision) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {0, 1, 1, 0};
  if (high < low) std::swap(low, high);
  max_steps = std::max(1, max_steps);
  const double finest = std::pow(10.0, -ClampPrecision(precision));
  // Equal ends have no span, so the size of the figure stands in for it, or the finest step when
  // the figure is 0.
  const double span = high > low ? high - low : std::max(std::fabs(high), finest);
  // Figures near the ends of a double (a damaged file's) have no round steps.
  const MoneyScale unscaled{0, 1, 1, 0};
  if (!std::isfinite(span)) return unscaled;
  // No step is finer than the last decimal; below it a power of ten of a
  // tiny span could be 0, and never grow.
  const double first = std::max(std::pow(10.0, std::floor(std::log10(span / max_steps))), finest);
  for (double magnitude = first; std::isfinite(magnitude); magnitude *= 10) {
    for (const double multiple : {1.0, 2.0, 5.0}) {
      const double step = multiple * magnitude;
      if (step < finest * (1 - kSlack)) continue;
      // The slack absorbs division error: 0.3 / 0.1 comes out just below 3, and a plain floor
      // would start the axis a step too low.
      const double from = std::floor(low / step + kSlack) * step;
      double to = std::ceil(high / step - kSlack) * step;
      // Equal ends on a whole step would leave an axis of no height: 50 to 50 with a step of 10
      // becomes 50 to 60.
      if (to <= from) to = from + step;
      if (std::isfinite(to - from) && (to - from) / step <= max_steps + kSlack) {
        return {from, to, step, DecimalsOf(step)};
      }
    }
  }
  return unscaled;
}

std::vector<double> ScaleTicks(const MoneyScale& scale) {
  std::vector<double> ticks;
  const long steps = std::lround((scale.high - scale.low) / scale.step);
  for (long i = 0; i <= steps; ++i) {
    // Multiplying from the low end, rather than adding step to step, keeps rounding errors from
    // piling up. A tick that should be 0 but is off by a trace is set to 0 in the next line.
    const double tick = scale.low + static_cast<double>(i) * scale.step;
    ticks.push_back(std::fabs(tick) < scale.step * kSlack ? 0.0 : tick);
  }
  return ticks;
}

QString CurrencySign(const QString& currency, const QLocale& locale) {
  if (currency.isEmpty()) return {};
  if (currency == locale.currencySymbol(QLocale::CurrencyIsoCode)) {
    const QString own = locale.currencySymbol(QLocale::CurrencySymbol);
    return own.isEmpty() ? currency : own;
  }
  const bool code = currency.size() == 3 && std::all_of(currency.begin(), currency.end(), [](QChar c) {
                      return c >= u'A' && c <= u'Z';
                    });
  // Text other than three capital letters A to Z is no currency code to look up, so it is shown as
  // it stands.
  if (!code) return currency;
  const QString symbol = SymbolOfCode(currency);
  // Another currency's symbol that reads as the user's own says too little.
  if (symbol.isEmpty() || symbol == locale.currencySymbol(QLocale::CurrencySymbol)) return currency;
  return symbol;
}

QString MoneyText(double value, int decimals, const QString& sign, const QLocale& locale) {
  decimals = std::clamp(decimals, 0, static_cast<int>(kMaxPrecision));
  // A figure that rounds to zero has no minus sign.
  if (std::round(value * std::pow(10.0, decimals)) == 0) value = 0;
  QLocale numbers = locale;
  numbers.setNumberOptions(QLocale::DefaultNumberOptions);  // thousands separators, the C locale's too
  const QString figure = LatinDigits(numbers.toString(value, 'f', decimals), locale);
  if (sign.isEmpty()) return figure;
  // A no-break space keeps the sign and the figure together on one line.
  const QChar space(QChar::Nbsp);
  return SignGoesBefore(locale) ? sign + space + figure : figure + space + sign;
}

// `room` and the results of `width` must be in the same unit. If no step fits, the ticks of the
// last step tried are returned though they are too wide, or none if every step was skipped.
std::vector<DateTick> DateTicks(std::int32_t first, std::int32_t last, double room,
                                const std::function<double(const QString&)>& width, const QLocale& locale) {
  if (last < first) std::swap(first, last);
  std::vector<DateTick> ticks;
  for (const TickStep& step : kTickSteps) {
    // A step with far more ticks than could fit is not worth making.
    if ((last - first) / DaysPerStep(step) > room) continue;
    ticks = TicksOf(step, first, last, locale);
    double used = 0;
    for (const DateTick& tick : ticks) used += width(tick.label);
    if (used <= room) return ticks;
  }
  return ticks;
}

std::vector<PeriodLabel> YearStarts(const std::vector<ChartValue>& periods, std::size_t max_labels) {
  std::vector<PeriodLabel> starts;
  QString last;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    // Takes the year from the first four characters of a period's name, so "2024-03" and "2024"
    // both give 2024.
    const QString year = periods[i].name.left(4);
    if (year != last) starts.push_back({i, year});
    last = year;
  }
  std::vector<PeriodLabel> labels;
  for (const int every : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
    labels.clear();
    for (const PeriodLabel& start : starts) {
      // Keeps years divisible by the interval: 2015 to 2024 with at most 5 labels gives 2016,
      // 2018, 2020, 2022 and 2024. A name that is not a number reads as 0 and so stays at every
      // interval.
      if (start.text.toInt() % every == 0) labels.push_back(start);
    }
    if (labels.size() <= max_labels) break;
  }
  return labels;
}

}  // namespace viewer_view
