// Dates in one of the locale's formats. The pattern is compiled once into
// pieces, so that a list of many thousand rows does not ask QLocale to parse
// it for every cell; patterns the compiler does not know (quoted text, other
// letters, non-Latin digits) and years outside 1 to 9999 go to QLocale.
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
  // Keeps the last text it wrote: one formatter serves one thread.
  void Append(TextBuffer& out, std::int32_t days) const;
  // Whether the pattern was compiled (else every date goes through QLocale).
  bool compiled() const { return compiled_; }

 private:
  enum class Field { Literal, Day, Day2, DayName, LongDayName, Month, Month2, MonthName, LongMonthName, Year2, Year4 };
  struct Piece {
    Field field;
    std::string text;  // a literal
  };

  bool Compile(const QString& pattern);
  void AppendPieces(TextBuffer& out, std::int32_t days) const;
  void AppendThroughQLocale(TextBuffer& out, std::int32_t days) const;
  std::string Encode(const QString& text) const { return EncodeText(text, encoding_); }

  QLocale locale_;
  QLocale::FormatType format_;
  TextEncoding encoding_;
  bool compiled_ = false;
  std::vector<Piece> pieces_;
  std::array<std::string, 12> month_names_, long_month_names_;
  std::array<std::string, 7> day_names_, long_day_names_;  // Monday first
  // Rows come in date order: the last date written is often the next one.
  mutable std::int32_t last_days_ = 0;
  mutable TextBuffer last_text_;
};

}  // namespace viewer_view
