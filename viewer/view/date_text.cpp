#include "viewer/view/date_text.h"

#include <QDate>

#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

// The locale's digits replaced by 0 to 9.
QString LatinDigits(const QString& text, const QLocale& locale) {
  const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
  if (zero == U'0') return text;
  QString latin;
  for (const char32_t c : text.toUcs4()) {
    if (c >= zero && c <= zero + 9) {
      latin.append(QChar(static_cast<char16_t>(u'0' + (c - zero))));
    } else {
      latin.append(QString::fromUcs4(&c, 1));
    }
  }
  return latin;
}

// Whether Windows-1252 holds every text `pattern` writes: its literals,
// which stand in it as they are, and the month and day names it uses.
bool Cp1252HoldsDates(const QLocale& locale, const QString& pattern) {
  if (!Cp1252Holds(pattern)) return false;
  const auto holds = [&](const char* letters, int count, auto name) {
    if (!pattern.contains(QLatin1String(letters))) return true;
    for (int i = 1; i <= count; ++i) {
      if (!Cp1252Holds(name(i))) return false;
    }
    return true;
  };
  return holds("MMMM", 12, [&](int m) { return locale.monthName(m, QLocale::LongFormat); }) &&
         holds("MMM", 12, [&](int m) { return locale.monthName(m, QLocale::ShortFormat); }) &&
         holds("dddd", 7, [&](int d) { return locale.dayName(d, QLocale::LongFormat); }) &&
         holds("ddd", 7, [&](int d) { return locale.dayName(d, QLocale::ShortFormat); });
}

}  // namespace

LocaleDate::LocaleDate(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding, DateForm form)
    : locale_(locale), encoding_(encoding), pattern_(locale.dateFormat(format)) {
  if (form == DateForm::kIso) pattern_ = QStringLiteral("yyyy-MM-dd");
  if (form == DateForm::kIso || encoding_ == TextEncoding::Utf8 || Cp1252HoldsDates(locale_, pattern_)) return;
  iso_ = true;
  pattern_ = QStringLiteral("yyyy-MM-dd");
}

QString LocaleDate::Unicode(std::int32_t days) const {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  return LatinDigits(locale_.toString(QDate(d.year, d.month, d.day), pattern_), locale_);
}

}  // namespace viewer_view
