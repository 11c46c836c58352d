// Dates in one of the locale's formats, as QLocale::toString writes them but
// always with the digits 0 to 9. Where the output encoding cannot hold the
// locale's texts (a literal, a month or day name), every date takes its ISO
// form, yyyy-MM-dd.
#pragma once

#include <cstdint>
#include <string>

#include <QLocale>

#include "viewer/view/text_encoding.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

class LocaleDate {
 public:
  // With DateForm::kIso every date is yyyy-MM-dd.
  LocaleDate(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding,
             DateForm form = DateForm::kLocale);

  // The date `days` days after 1 January 1904 (negative counts go before
  // it), as the screen shows it.
  QString Unicode(std::int32_t days) const;
  // The same in the output encoding.
  std::string Text(std::int32_t days) const { return EncodeText(Unicode(days), encoding_); }
  // Whether the ISO form stands in for the locale's pattern.
  bool iso() const { return iso_; }

 private:
  QLocale locale_;
  TextEncoding encoding_;
  QString pattern_;
  bool iso_ = false;
};

}  // namespace viewer_view
