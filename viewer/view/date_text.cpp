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

}  // namespace

LocaleDate::LocaleDate(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding)
    : locale_(locale), encoding_(encoding), pattern_(locale.dateFormat(format)) {
  if (encoding_ == TextEncoding::Utf8) return;
  // Every month's name and every weekday's: 1 to 7 January 2001 were Monday
  // to Sunday, and the first of each later month follows.
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= (month == 1 ? 7 : 1); ++day) {
      if (Cp1252Holds(LatinDigits(locale_.toString(QDate(2001, month, day), pattern_), locale_))) continue;
      iso_ = true;
      pattern_ = QStringLiteral("yyyy-MM-dd");
      return;
    }
  }
}

std::string LocaleDate::Text(std::int32_t days) const {
  const handheld::CalendarDate d = handheld::DaysToDate(days);
  return EncodeText(LatinDigits(locale_.toString(QDate(d.year, d.month, d.day), pattern_), locale_), encoding_);
}

}  // namespace viewer_view
