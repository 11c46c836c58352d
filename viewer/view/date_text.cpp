#include "viewer/view/date_text.h"

#include <QDate>

#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

void AppendNumber(TextBuffer& out, int value, int width) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = n; i < width; ++i) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

// 1 January 1904 was a Friday; Monday is 0.
int WeekdayIndex(std::int32_t days) {
  const int r = static_cast<int>(days % 7);
  return (r + 11) % 7;
}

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

const QString kIsoPattern = QStringLiteral("yyyy-MM-dd");

}  // namespace

DateFormatter::DateFormatter(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding)
    : locale_(locale), encoding_(encoding), pattern_(locale.dateFormat(format)) {
  compiled_ = Compile(pattern_);
  const bool holds = compiled_ ? TakeNames() : encoding_ == TextEncoding::Utf8 || Cp1252Holds(pattern_);
  if (holds) return;
  iso_ = true;
  pattern_ = kIsoPattern;
  pieces_.clear();
  compiled_ = Compile(pattern_);
}

bool DateFormatter::Compile(const QString& pattern) {
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const char16_t u = c.unicode();
    if (u == '\'') {
      // Quoted text up to the next lone quote; '' is a quote, inside or out.
      QString text;
      qsizetype j = i + 1;
      if (j < pattern.size() && pattern[j] == u'\'') {
        text = QStringLiteral("'");
        ++j;
      } else {
        for (; j < pattern.size(); ++j) {
          if (pattern[j] != u'\'') {
            text.append(pattern[j]);
          } else if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
            text.append(u'\'');
            ++j;
          } else {
            ++j;
            break;
          }
        }
      }
      pieces_.push_back({Field::Literal, text, Encode(text)});
      i = j;
      continue;
    }
    if (u == 'd' && run <= 4) {
      static constexpr Field kDays[] = {Field::Day, Field::Day2, Field::DayName, Field::LongDayName};
      pieces_.push_back({kDays[run - 1], {}, {}});
    } else if (u == 'M' && run <= 4) {
      static constexpr Field kMonths[] = {Field::Month, Field::Month2, Field::MonthName, Field::LongMonthName};
      pieces_.push_back({kMonths[run - 1], {}, {}});
    } else if (u == 'y' && (run == 2 || run == 4)) {
      pieces_.push_back({run == 2 ? Field::Year2 : Field::Year4, {}, {}});
    } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
      return false;
    } else {
      const QString text = pattern.mid(i, run);
      pieces_.push_back({Field::Literal, text, Encode(text)});
    }
    i += run;
  }
  return true;
}

bool DateFormatter::TakeNames() {
  bool holds = true;
  const auto take = [&](const QString& name, Field field, std::string& encoded) {
    for (const Piece& piece : pieces_) {
      if (piece.field != field) continue;
      holds = holds && (encoding_ == TextEncoding::Utf8 || Cp1252Holds(name));
      encoded = Encode(name);
      return;
    }
  };
  for (int m = 1; m <= 12; ++m) {
    take(locale_.monthName(m, QLocale::ShortFormat), Field::MonthName, month_names_[m - 1]);
    take(locale_.monthName(m, QLocale::LongFormat), Field::LongMonthName, long_month_names_[m - 1]);
  }
  for (int d = 1; d <= 7; ++d) {
    take(locale_.dayName(d, QLocale::ShortFormat), Field::DayName, day_names_[d - 1]);
    take(locale_.dayName(d, QLocale::LongFormat), Field::LongDayName, long_day_names_[d - 1]);
  }
  for (const Piece& piece : pieces_) {
    if (piece.field == Field::Literal && encoding_ == TextEncoding::Handheld) holds = holds && Cp1252Holds(piece.text);
  }
  return holds;
}

void DateFormatter::AppendThroughQLocale(TextBuffer& out, std::int32_t days) const {
  const handheld::CalendarDate d = handheld::DaysToDate(days);
  out.append(Encode(LatinDigits(locale_.toString(QDate(d.year, d.month, d.day), pattern_), locale_)));
}

void DateFormatter::Append(TextBuffer& out, std::int32_t days) const {
  const handheld::CalendarDate d = handheld::DaysToDate(days);
  if (!compiled_ || d.year < 1 || d.year > 9999) return AppendThroughQLocale(out, days);
  for (const Piece& piece : pieces_) {
    switch (piece.field) {
      case Field::Literal: out.append(piece.encoded); break;
      case Field::Day: AppendNumber(out, d.day, 1); break;
      case Field::Day2: AppendNumber(out, d.day, 2); break;
      case Field::DayName: out.append(day_names_[WeekdayIndex(days)]); break;
      case Field::LongDayName: out.append(long_day_names_[WeekdayIndex(days)]); break;
      case Field::Month: AppendNumber(out, d.month, 1); break;
      case Field::Month2: AppendNumber(out, d.month, 2); break;
      case Field::MonthName: out.append(month_names_[d.month - 1]); break;
      case Field::LongMonthName: out.append(long_month_names_[d.month - 1]); break;
      case Field::Year2: AppendNumber(out, d.year % 100, 2); break;
      case Field::Year4: AppendNumber(out, d.year, 4); break;
    }
  }
}

}  // namespace viewer_view
