#include "viewer/view/date_text.h"

#include <QDate>

#include "handheld/day_count.h"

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

}  // namespace

DateFormatter::DateFormatter(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding)
    : locale_(locale), format_(format), encoding_(encoding) {
  compiled_ = locale_.zeroDigit() == QStringLiteral("0") && Compile(locale_.dateFormat(format_));
  if (!compiled_) return;
  for (int m = 1; m <= 12; ++m) {
    month_names_[m - 1] = Encode(locale_.monthName(m, QLocale::ShortFormat));
    long_month_names_[m - 1] = Encode(locale_.monthName(m, QLocale::LongFormat));
  }
  for (int d = 1; d <= 7; ++d) {
    day_names_[d - 1] = Encode(locale_.dayName(d, QLocale::ShortFormat));
    long_day_names_[d - 1] = Encode(locale_.dayName(d, QLocale::LongFormat));
  }
}

bool DateFormatter::Compile(const QString& pattern) {
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (u == 'd' && run <= 4) {
      static constexpr Field kDays[] = {Field::Day, Field::Day2, Field::DayName, Field::LongDayName};
      pieces_.push_back({kDays[run - 1], {}});
    } else if (u == 'M' && run <= 4) {
      static constexpr Field kMonths[] = {Field::Month, Field::Month2, Field::MonthName, Field::LongMonthName};
      pieces_.push_back({kMonths[run - 1], {}});
    } else if (u == 'y' && (run == 2 || run == 4)) {
      pieces_.push_back({run == 2 ? Field::Year2 : Field::Year4, {}});
    } else if (letter || u == '\'') {
      return false;
    } else {
      pieces_.push_back({Field::Literal, Encode(pattern.mid(i, run))});
    }
    i += run;
  }
  return true;
}

void DateFormatter::AppendThroughQLocale(TextBuffer& out, std::int32_t days) const {
  const handheld::CalendarDate d = handheld::DaysToDate(days);
  out.append(Encode(locale_.toString(QDate(d.year, d.month, d.day), format_)));
}

void DateFormatter::Append(TextBuffer& out, std::int32_t days) const {
  if (last_text_.empty() || days != last_days_) {
    last_text_.clear();
    AppendPieces(last_text_, days);
    last_days_ = days;
  }
  out.append(last_text_.view());
}

void DateFormatter::AppendPieces(TextBuffer& out, std::int32_t days) const {
  const handheld::CalendarDate d = handheld::DaysToDate(days);
  if (!compiled_ || d.year < 1 || d.year > 9999) return AppendThroughQLocale(out, days);
  for (const Piece& piece : pieces_) {
    switch (piece.field) {
      case Field::Literal: out.append(piece.text); break;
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
