#include "viewer/view/text_format.h"

#include "viewer/view/amount_text.h"

namespace viewer_view {

TextFormat::TextFormat(const ViewState& state) : TextFormat(state.locale, state.Precision, state.encoding) {}

TextFormat::TextFormat(const QLocale& locale, std::int32_t precision, TextEncoding encoding)
    : encoding_(encoding),
      precision_(precision),
      decimal_separator_(Encode(locale.decimalPoint())),
      short_date_(locale, QLocale::ShortFormat, encoding),
      long_date_(locale, QLocale::LongFormat, encoding) {}

std::string TextFormat::DateText(std::int32_t days, bool long_format) const {
  std::string out;
  AppendDateText(out, days, long_format);
  return out;
}

void TextFormat::AppendDateText(std::string& out, std::int32_t days, bool long_format) const {
  if (days == 0) {
    out.append("NA");
    return;
  }
  AppendCalendarDate(out, days, long_format);
}

void TextFormat::AppendCalendarDate(std::string& out, std::int32_t days, bool long_format) const {
  (long_format ? long_date_ : short_date_).Append(out, days);
}

std::string TextFormat::AmountText(double value) const {
  std::string out;
  AppendAmountText(out, value);
  return out;
}

void TextFormat::AppendAmountText(std::string& out, double value) const {
  viewer_view::AppendAmountText(out, value, precision_, decimal_separator_);
}

void TextFormat::AppendHandheldText(std::string& out, std::string_view text) const {
  viewer_view::AppendHandheldText(out, text, encoding_);
}

std::string TextFormat::HandheldText(std::string_view text) const {
  std::string out;
  AppendHandheldText(out, text);
  return out;
}

}  // namespace viewer_view
