// Dates in one of the locale's formats, always with the digits 0 to 9. The
// pattern is compiled once into pieces, so that a list of many thousand rows
// does not ask QLocale to parse it for every cell: through QLocale::toString
// the export benchmark (65,535 rows) took 87 ms instead of 49, its ratio 7.3
// (target 3). Years outside 1 to 9999 go to QLocale. Where the output encoding cannot hold a text of the pattern
// (a literal, a month or day name), the date takes its ISO form, yyyy-MM-dd.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QLocale>

#include "viewer/view/text_buffer.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

class DateFormatter {
 public:
  DateFormatter(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding);

  // The date `days` days after 1 January 1904 (negative counts go before it).
  void Append(TextBuffer& out, std::int32_t days) const;
  // Whether the ISO form stands in for the locale's pattern.
  bool iso() const { return iso_; }

 private:
  enum class Field { Literal, Day, Day2, DayName, LongDayName, Month, Month2, MonthName, LongMonthName, Year2, Year4 };
  struct Piece {
    Field field;
    QString text;  // a literal
    std::string encoded;
  };

  bool Compile(const QString& pattern);
  // Takes the names the pieces use; false when the encoding cannot hold one
  // of them or a literal.
  bool TakeNames();
  void AppendThroughQLocale(TextBuffer& out, std::int32_t days) const;
  std::string Encode(const QString& text) const { return EncodeText(text, encoding_); }

  QLocale locale_;
  TextEncoding encoding_;
  QString pattern_;
  bool compiled_ = false;
  bool iso_ = false;
  std::vector<Piece> pieces_;
  std::array<std::string, 12> month_names_, long_month_names_;
  std::array<std::string, 7> day_names_, long_day_names_;  // Monday first
};

}  // namespace viewer_view
