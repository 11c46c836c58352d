#include "viewer/view/text_format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "formats/pdb/day_count.h"
#include "testing/view_fixture.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/date_text.h"
#include "viewer/view/text_encoding.h"

namespace viewer_view {
namespace {

using view_testing::Day;

std::string Amount(double value, std::int32_t precision, std::string_view separator = ".") {
  TextBuffer out;
  AppendAmountText(out, value, precision, separator);
  return out.str();
}

TEST(AmountText, FixedPointWithSixteenDigitsFirst) {
  struct Case {
    double value;
    std::int32_t precision;
    const char* expected;
  };
  const Case cases[] = {
      {3.14159, 2, "3.14"},
      {-2, 2, "-2.00"},
      {3.14159, 0, "3"},
      {1, 1, "1.0"},
      {-2.5, 1, "-2.5"},
      {0, 1, "0.0"},
      {0, 0, "0"},
      {-0.0, 2, "0.00"},
      {-0.04, 1, "0.0"},  // rounds to zero: no minus sign
      {0.05, 1, "0.1"},
      {0.15, 1, "0.2"},    // 0.1499999... in binary, 0.15 at 16 digits
      {1.005, 2, "1.01"},  // likewise
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {1234567.891, 2, "1234567.89"},  // no group separators
      {123.456, 5, "123.45600"},
      {0.005, 2, "0.01"},
      {0.00001, 2, "0.00"},
      {0.0004, 3, "0.000"},
      {0.0005, 3, "0.001"},
      {999.996, 2, "1000.00"},
      {999999999999999.9, 0, "1000000000000000"},
      {0.1, 25, "0.100000000000000000"},  // above 18: 18 decimals
      {0.0001, 18, "0.000100000000000000"},
      {-123.456, 17, "-123.45600000000000000"},
      {7, 18, "7.000000000000000000"},
      {3.14159, -1, "3"},                 // below 0: none
      {1e15 + 0.3, 3, "1000000000000000.000"},  // 16 digits end before the fraction
      {123456789.123456789, 12, "123456789.123456800000"},
      {1e16, 1, "1E16"},
      {-1.5e20, 2, "-1.5E20"},
      {12345678901234567890.0, 2, "1.234567890123457E19"},
      {std::numeric_limits<double>::infinity(), 2, "INF"},
      {-std::numeric_limits<double>::infinity(), 2, "-INF"},
      {std::nan(""), 2, "NAN"},
      {1e-300, 2, "0.00"},
      {-5e-324, 1, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Amount(c.value, c.precision), c.expected) << c.value << " @" << c.precision;
  EXPECT_EQ(Amount(-3.14159, 2, ","), "-3,14");
  EXPECT_EQ(Amount(1.5e20, 2, ","), "1,5E20");
}

// The rule computed exactly, on decimal digit strings: a double's exact
// decimal expansion, rounded to 16 significant digits (ties to even), then
// to `p` decimals (half away from zero).
class ExactDecimal {
 public:
  explicit ExactDecimal(double magnitude) {
    int e2 = 0;
    const double fraction = std::frexp(magnitude, &e2);
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e2 -= 53;
    digits_ = std::to_string(m);
    // m × 2^e2: doubling, or m × 5^-e2 × 10^e2.
    for (; e2 > 0; --e2) Multiply(2);
    for (; e2 < 0; ++e2) {
      Multiply(5);
      --point_;
    }
    point_ += static_cast<int>(digits_.size());  // digits before the point
  }

  // Rounds to `significant` digits, ties to even.
  void RoundSignificant(std::size_t significant) {
    Trim();
    if (digits_.size() <= significant) return;
    const std::string rest = digits_.substr(significant);
    digits_.resize(significant);
    const bool above_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above_half;
    if (above_half || (tie && (digits_.back() - '0') % 2 == 1)) Increment(digits_.size());
  }

  // Text with `p` decimals: "5" added one place below the last decimal kept,
  // then everything below it dropped.
  std::string Fixed(int p, bool negative) {
    // Pad so that the decimals reach p + 1 places and the integer part one digit.
    if (point_ < 1) {
      digits_.insert(0, static_cast<std::size_t>(1 - point_), '0');
      point_ = 1;
    }
    const auto wanted = static_cast<std::size_t>(point_ + p + 1);
    if (digits_.size() < wanted) digits_.append(wanted - digits_.size(), '0');
    digits_.resize(wanted);
    digits_.insert(0, "0");
    ++point_;
    digits_.back() += 5;
    if (digits_.back() > '9') {
      digits_.back() -= 10;
      Increment(digits_.size() - 1);
    }
    digits_.pop_back();
    std::string integer = digits_.substr(0, static_cast<std::size_t>(point_));
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    const std::string decimals = digits_.substr(static_cast<std::size_t>(point_));
    const bool zero = integer == "0" && decimals.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + integer + (p > 0 ? "." + decimals : "");
  }

 private:
  void Multiply(int factor) {
    int carry = 0;
    for (auto it = digits_.rbegin(); it != digits_.rend(); ++it) {
      const int v = (*it - '0') * factor + carry;
      *it = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    if (carry != 0) digits_.insert(digits_.begin(), static_cast<char>('0' + carry));
  }
  // Adds one at the digit before `end`; a carry out of the top adds a digit.
  void Increment(std::size_t end) {
    for (std::size_t i = end; i-- > 0;) {
      if (digits_[i] != '9') {
        ++digits_[i];
        return;
      }
      digits_[i] = '0';
    }
    digits_.insert(0, "1");
    ++point_;
  }
  void Trim() {
    const std::size_t lead = std::min(digits_.find_first_not_of('0'), digits_.size() - 1);
    digits_.erase(0, lead);
    point_ -= static_cast<int>(lead);
  }

  std::string digits_;
  int point_ = 0;
};

// Amounts the way the handheld holds them and arbitrary doubles, at every
// precision, against the exact rule: proves the standard conversion and the
// decimal rounding on its digits.
TEST(AmountText, AgreesWithAnExactDecimalComputation) {
  std::mt19937_64 rng(7);
  const auto check = [](double v) {
    if (v != 0 && std::fabs(v) >= 1e16) return;  // scientific: the cases above
    ExactDecimal sixteen_digits(std::fabs(v));
    sixteen_digits.RoundSignificant(16);
    for (int p = 0; p <= kMaxPrecision; ++p) {
      ASSERT_EQ(Amount(v, p), ExactDecimal(sixteen_digits).Fixed(p, std::signbit(v)))
          << std::hexfloat << v << " @" << p;
    }
  };
  for (int i = 0; i < 5000; ++i) {
    check(static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) / 100.0);
    check(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 110) - 100));
    check(static_cast<double>(rng() % 100000) * 0.005);  // half-cents: ties at two decimals
  }
  // Halves at some precision and their neighbours: the cases where rounding
  // the scaled value in double could part from the exact rule.
  for (int i = 0; i < 2000; ++i) {
    const double half = (static_cast<double>(rng() % 100000000) + 0.5) / std::pow(10.0, static_cast<int>(rng() % 6));
    check(half);
    check(std::nextafter(half, 0.0));
    check(std::nextafter(half, 1e300));
    check(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 8) - 4));  // 10^14 to 10^16
  }
  for (int i = 0; i < 100; ++i) {
    const double any = std::bit_cast<double>(rng());
    if (std::isfinite(any)) check(any);
  }
  for (double edge : {1e-3, 1e15, 1e16, 0.1, 9.3, 9.9999999999999995e2, 1234567890123456.5, 1234567890123457.5,
                      9007199254740991.0, 4503599627370496.5, 0.5, 0.05, 5e-19, 4.9999999999999e-19,
                      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
    check(edge);
    check(std::nextafter(edge, 0.0));
    check(std::nextafter(edge, 1e300));
    check(-edge);
  }
}

TEST(DateText, NaForNoDateAndTheLocaleFormatsOtherwise) {
  const TextFormat us(QLocale(QLocale::English, QLocale::UnitedStates), 1, TextEncoding::Handheld);
  EXPECT_EQ(us.DateText(0, false), "NA");
  EXPECT_EQ(us.DateText(0, true), "NA");
  EXPECT_EQ(us.DateText(1, false), "1/2/04");
  EXPECT_EQ(us.DateText(1, true), "Saturday, January 2, 1904");
  EXPECT_EQ(us.DateText(Day(1999, 3, 1), false), "3/1/99");
  TextBuffer day_zero;
  us.AppendCalendarDate(day_zero, 0, false);
  EXPECT_EQ(day_zero.view(), "1/1/04");

  const TextFormat german(QLocale(QLocale::German, QLocale::Germany), 1, TextEncoding::Handheld);
  EXPECT_EQ(german.DateText(Day(2001, 3, 5), false), "05.03.01");
  EXPECT_EQ(german.DateText(Day(2001, 3, 5), true), "Montag, 5. M\xE4rz 2001");
  const TextFormat german_utf8(QLocale(QLocale::German, QLocale::Germany), 1, TextEncoding::Utf8);
  EXPECT_EQ(german_utf8.DateText(Day(2001, 3, 5), true), "Montag, 5. M\xC3\xA4rz 2001");
  EXPECT_EQ(german_utf8.AmountText(-1.25), "-1,3");
}

// Dates are what QLocale writes, with the digits 0 to 9 for the locale's
// own, in every locale Qt knows; dates of the handheld's range and a few
// beyond it.
TEST(DateText, QLocaleTextsWithLatinDigitsEverywhere) {
  const std::int32_t days[] = {0,      1,       59,     60,      365,     Day(1999, 12, 31), Day(2000, 2, 29),
                               Day(2003, 7, 14), Day(2001, 1, 5), Day(2009, 10, 1), Day(1905, 11, 9),
                               65535, -1,      -700000, 3000000};
  int locales = 0;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    ++locales;
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
      const LocaleDate date(locale, format, TextEncoding::Utf8);
      const LocaleDate handheld(locale, format, TextEncoding::Handheld);
      for (const std::int32_t d : days) {
        const pdb::CalendarDate c = pdb::DaysToDate(d);
        QString expected = locale.toString(QDate(c.year, c.month, c.day), format);
        for (int digit = 0; digit <= 9; ++digit) expected.replace(locale.toString(digit), QString::number(digit));
        ASSERT_EQ(date.Text(d), expected.toStdString())
            << locale.name().toStdString() << " " << locale.dateFormat(format).toStdString() << " day " << d;
        ASSERT_EQ(date.Unicode(d), expected) << locale.name().toStdString() << " day " << d;
        if (!handheld.iso()) {
          ASSERT_EQ(handheld.Text(d), EncodeText(expected, TextEncoding::Handheld)) << locale.name().toStdString();
        }
      }
    }
  }
  EXPECT_GT(locales, 100);
}

// Locales whose digits are not Latin, or whose separators and date literals
// Windows-1252 cannot hold: digits 0 to 9 always; in Windows-1252 the ISO
// forms stand in, in UTF-8 the locale's own texts are written.
TEST(TextFormat, LocalesBeyondLatinDigitsAndWindows1252) {
  struct Case {
    const char* locale;
    const char* handheld_date;
    const char* handheld_amount;
    bool iso;
    const char* utf8_date;
    const char* utf8_amount;
  };
  const Case cases[] = {
      {"ar_EG", "2001-03-05", "-1234.50", true, "5\u200F/3\u200F/2001", "-1234\u066B50"},
      {"ar_SA", "2001-03-05", "-1234.50", true, "5\u200F/3\u200F/2001", "-1234\u066B50"},
      {"fa_IR", "2001/3/5", "-1234.50", true, "2001/3/5", "-1234\u066B50"},
      {"ps_AF", "2001/3/5", "-1234.50", true, "2001/3/5", "-1234\u066B50"},
      {"bn_BD", "5/3/01", "-1234.50", false, "5/3/01", "-1234.50"},
      {"my_MM", "05-03-01", "-1234.50", false, "05-03-01", "-1234.50"},
      {"ne_NP", "01/3/5", "-1234.50", false, "01/3/5", "-1234.50"},
      {"mr_IN", "5/3/01", "-1234.50", false, "5/3/01", "-1234.50"},
      {"bg_BG", "2001-03-05", "-1234,50", true, "5.03.01 \u0433.", "-1234,50"},
      {"de_DE", "05.03.01", "-1234,50", false, "05.03.01", "-1234,50"},
  };
  for (const Case& c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    const TextFormat handheld(locale, 2, TextEncoding::Handheld);
    EXPECT_EQ(handheld.DateText(Day(2001, 3, 5), false), c.handheld_date) << c.locale;
    EXPECT_EQ(handheld.AmountText(-1234.5), c.handheld_amount) << c.locale;
    EXPECT_EQ(handheld.IsoFormsStandIn(), c.iso) << c.locale;
    const TextFormat utf8(locale, 2, TextEncoding::Utf8);
    EXPECT_EQ(utf8.DateText(Day(2001, 3, 5), false), c.utf8_date) << c.locale;
    EXPECT_EQ(utf8.AmountText(-1234.5), c.utf8_amount) << c.locale;
    EXPECT_FALSE(utf8.IsoFormsStandIn()) << c.locale;
  }
  // The long format in Windows-1252: month names of another script give way too.
  const TextFormat egypt(QLocale("ar_EG"), 2, TextEncoding::Handheld);
  EXPECT_EQ(egypt.DateText(Day(2001, 3, 5), true), "2001-03-05");
  const TextFormat egypt_utf8(QLocale("ar_EG"), 2, TextEncoding::Utf8);
  EXPECT_EQ(egypt_utf8.DateText(Day(2001, 3, 5), true),
            "\u0627\u0644\u0627\u062B\u0646\u064A\u0646\u060C 5 \u0645\u0627\u0631\u0633 2001");
}

// No locale Qt knows turns a date or an amount into "?" in Windows-1252.
TEST(TextFormat, NoQuestionMarksInWindows1252) {
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const TextFormat format(locale, 2, TextEncoding::Handheld);
    for (const std::string& text : {format.DateText(Day(2003, 7, 14), false), format.DateText(Day(2003, 7, 14), true),
                                    format.AmountText(-1234.5)}) {
      EXPECT_EQ(text.find('?'), std::string::npos) << locale.name().toStdString() << ": " << text;
    }
  }
}

// Every piece length crosses the copy's size classes and the growth of the buffer.
TEST(TextBuffer, AppendsPiecesOfEveryLength) {
  std::string source;
  for (int i = 0; i < 64; ++i) source.push_back(static_cast<char>('A' + i % 26));
  TextBuffer buffer;
  std::string expected;
  for (std::size_t n = 0; n <= 40; ++n) {
    buffer.append(std::string_view(source).substr(n % 7, n));
    expected.append(source, n % 7, n);
    buffer.push_back('|');
    expected.push_back('|');
  }
  buffer.append(3, '-');
  expected.append(3, '-');
  EXPECT_EQ(buffer.str(), expected);
  buffer.truncate(5);
  EXPECT_EQ(buffer.view(), expected.substr(0, 5));
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
}

TEST(TextEncoding, Windows1252BothWays) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp1252FromQString(QStringFromCp1252(all)), all);
  EXPECT_EQ(QStringFromCp1252("\x80\x81\x9F\xE9"), QString::fromUtf8("\u20AC\u0081\u0178\u00E9"));
  EXPECT_EQ(Cp1252FromQString(QString::fromUtf8("\u20AC \u0142 \U0001F600")), "\x80 ? ??");
  EXPECT_EQ(HandheldText("Caf\xE9 \x80 ok", TextEncoding::Utf8), "Caf\xC3\xA9 \xE2\x82\xAC ok");
  EXPECT_EQ(HandheldText("Caf\xE9", TextEncoding::Handheld), "Caf\xE9");
  EXPECT_EQ(EncodeText(QString::fromUtf8("M\u00E4rz"), TextEncoding::Handheld), "M\xE4rz");
}

}  // namespace
}  // namespace viewer_view
