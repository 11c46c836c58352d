/*
 * Turns dates, amounts and handheld texts into output for one view state, in two parallel sets of
 * overloads. Those that append to std::string write bytes in the chosen encoding, with ISO forms
 * where needed; those that append to QString write Unicode for the screen. Dates pass through
 * memos set up in the constructor, while amounts are formatted anew on each call.
 */
#include "viewer/view/text_format.h"

#include "viewer/view/amount_text.h"

namespace viewer_view {

TextFormat::TextFormat(const ViewState& state)
    : TextFormat(state.locale, state.Precision, state.encoding, state.dates) {}

// The initializers depend on the member order in the class: Encode reads encoding_,
// decimal_separator_ reads iso_decimal_point_, and short_texts_ copies short_date_. Moving a
// declaration could make one of them read an unset member. short_dates goes to short_date_ alone,
// so neither the long texts nor the screen's follow it.
TextFormat::TextFormat(const QLocale& locale, std::int32_t precision, TextEncoding encoding, DateForm short_dates)
    : encoding_(encoding),
      precision_(precision),
      iso_decimal_point_(encoding == TextEncoding::Handheld && !Cp1252Holds(locale.decimalPoint())),
      decimal_separator_(iso_decimal_point_ ? "." : Encode(locale.decimalPoint())),
      short_date_(locale, QLocale::ShortFormat, encoding, short_dates),
      short_texts_([date = short_date_](std::int32_t days) { return date.Text(days); }),
      long_texts_([date = LocaleDate(locale, QLocale::LongFormat, encoding)](std::int32_t days) {
        return date.Text(days);
      }),
      screen_decimal_point_(locale.decimalPoint()),
      // Unicode holds every locale's texts: the screen never needs the ISO forms.
      short_screen_texts_([date = LocaleDate(locale, QLocale::ShortFormat, TextEncoding::Utf8)](std::int32_t days) {
        return date.Unicode(days);
      }),
      long_screen_texts_([date = LocaleDate(locale, QLocale::LongFormat, TextEncoding::Utf8)](std::int32_t days) {
        return date.Unicode(days);
      }) {}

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

// Day 0 is not special here, unlike in AppendDateText. The memos are mutable, so this const method
// may still change them.
void TextFormat::AppendCalendarDate(std::string& out, std::int32_t days, bool long_format) const {
  out.append((long_format ? long_texts_ : short_texts_).Text(days));
}

std::string TextFormat::AmountText(double value) const {
  std::string out;
  AppendAmountText(out, value);
  return out;
}

void TextFormat::AppendAmountText(std::string& out, double value) const {
  // The qualifier is required: the member of the same name hides the free function.
  viewer_view::AppendAmountText(out, value, precision_, decimal_separator_);
}

void TextFormat::AppendHandheldText(std::string& out, std::string_view text) const {
  viewer_view::AppendHandheldText(out, text, encoding_);
}

void TextFormat::AppendDateText(QString& out, std::int32_t days, bool long_format) const {
  if (days == 0) {
    out.append(QLatin1StringView("NA"));
    return;
  }
  AppendCalendarDate(out, days, long_format);
}

void TextFormat::AppendCalendarDate(QString& out, std::int32_t days, bool long_format) const {
  out.append((long_format ? long_screen_texts_ : short_screen_texts_).Text(days));
}

void TextFormat::AppendAmountText(QString& out, double value) const {
  // Digits, signs and exponents are ASCII; only the separator is the locale's.
  std::string ascii;
  // Formats with a fixed "." whatever the locale, so that the split below has a known character to
  // look for. With a comma as separator, "12.50" goes out as "12", then ",", then "50".
  viewer_view::AppendAmountText(ascii, value, precision_, ".");
  const std::string_view text(ascii);
  const std::size_t point = text.find('.');
  out.reserve(out.size() + static_cast<qsizetype>(text.size()) + screen_decimal_point_.size());
  AppendAscii(out, text.substr(0, point));
  // Without a point the whole text has been appended already. Going on would repeat it, because
  // npos + 1 wraps to 0.
  if (point == std::string_view::npos) return;
  out.append(screen_decimal_point_);
  AppendAscii(out, text.substr(point + 1));
}

// Ignores encoding_, since a QString can hold every character of the code page.
void TextFormat::AppendHandheldText(QString& out, std::string_view text) const {
  out.append(QStringFromCp1252(text));
}

std::string TextFormat::HandheldText(std::string_view text) const {
  return viewer_view::HandheldText(text, encoding_);
}

}  // namespace viewer_view
