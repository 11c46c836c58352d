// The texts of one view state: dates in the locale's short and long formats,
// amounts with its precision and decimal separator, and handheld texts in
// its encoding. Digits are always 0 to 9; a separator or date text that
// Windows-1252 cannot hold takes its ISO form there ('.', yyyy-MM-dd).
// Built once per list fill, export or details fill; each day's text is made
// once for it. The screen takes the same texts as Unicode (QString), in the
// locale's own forms whatever the encoding: they become bytes only in files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/pdb/date_memo.h"
#include "viewer/view/date_text.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

class TextFormat {
 public:
  explicit TextFormat(const ViewState& state);
  TextFormat(const QLocale& locale, std::int32_t precision, TextEncoding encoding,
             DateForm short_dates = DateForm::kLocale);

  // "NA" for day 0, the handheld's "no date"; else the date in the short or
  // the long format.
  std::string DateText(std::int32_t days, bool long_format) const;
  void AppendDateText(std::string& out, std::int32_t days, bool long_format) const;
  // The date of any day count, day 0 included.
  void AppendCalendarDate(std::string& out, std::int32_t days, bool long_format) const;

  std::string AmountText(double value) const;
  void AppendAmountText(std::string& out, double value) const;

  // A text of the data set (handheld bytes) in the output encoding.
  void AppendHandheldText(std::string& out, std::string_view text) const;
  std::string HandheldText(std::string_view text) const;
  // The same texts for the screen.
  void AppendDateText(QString& out, std::int32_t days, bool long_format) const;
  void AppendCalendarDate(QString& out, std::int32_t days, bool long_format) const;
  void AppendAmountText(QString& out, double value) const;
  void AppendHandheldText(QString& out, std::string_view text) const;

  // A text of our own (a Unicode text) in the output encoding.
  std::string Encode(const QString& text) const { return EncodeText(text, encoding_); }

  TextEncoding encoding() const { return encoding_; }
  // Whether the short date or the decimal separator, which the list and the
  // export write, took its ISO form because the encoding cannot hold the
  // locale's own.
  bool IsoFormsStandIn() const { return short_date_.iso() || iso_decimal_point_; }

 private:
  TextEncoding encoding_;
  std::int32_t precision_;
  bool iso_decimal_point_;
  std::string decimal_separator_;
  LocaleDate short_date_;
  mutable pdb::DateMemo short_texts_;
  mutable pdb::DateMemo long_texts_;
  QString screen_decimal_point_;
  mutable pdb::BasicDateMemo<QString> short_screen_texts_;
  mutable pdb::BasicDateMemo<QString> long_screen_texts_;
};

}  // namespace viewer_view
