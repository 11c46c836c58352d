// Dates in one of the locale's formats, as QLocale::toString writes them but
// always with the digits 0 to 9. Where the output encoding cannot hold the
// locale's texts (a literal, a month or day name), every date takes its ISO
// form, yyyy-MM-dd.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QLocale>

#include "formats/pdb/day_count.h"

#include "viewer/view/text_encoding.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

// `text` with the locale's digits replaced by 0 to 9.
QString LatinDigits(const QString& text, const QLocale& locale);

class LocaleDate {
 public:
  // With DateForm::kIso every date is yyyy-MM-dd.
  LocaleDate(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding,
             DateForm form = DateForm::kLocale);

  // The date `days` days after 1 January 1904 (negative counts go before
  // it), as the screen shows it.
  QString Unicode(std::int32_t days) const;
  // The same in the output encoding.
  std::string Text(std::int32_t days) const;
  // Whether the ISO form stands in for the locale's pattern.
  bool iso() const { return iso_; }

 private:
  // A pattern of numbers and literals only (d, dd, M, MM, yy, yyyy), as most
  // short formats are, is written from the date's digits: the same text as
  // QLocale's, without its pattern parsing for every date.
  struct DigitPiece {
    char field;        // 'd', 'M' or 'y'; 0 for a literal
    int width;         // the letters' count: 1 or 2, 2 or 4 for years
    QString literal;
    std::string text;  // the literal in the output encoding
  };
  bool ParseDigits();
  // Appends the pieces for `date`, each literal as `literal` gives it.
  template <typename Out, typename Literal>
  void WriteDigits(const pdb::CalendarDate& date, Out& out, Literal literal) const;

  QLocale locale_;
  TextEncoding encoding_;
  QString pattern_;
  bool iso_ = false;
  std::vector<DigitPiece> digits_;  // empty: QLocale writes the pattern
};

}  // namespace viewer_view
