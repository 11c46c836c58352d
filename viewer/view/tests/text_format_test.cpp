#include "viewer/view/text_format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "handheld/day_count.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/date_text.h"
#include "viewer/view/text_encoding.h"
#include "viewer/view/tests/view_fixture.h"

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

TEST(AmountText, FastRoundingAgreesWithTheStandardLibrary) {
  std::mt19937_64 rng(7);
  const auto check = [](double v) {
    ASSERT_EQ(RoundToSixteenDigits(v), RoundToSixteenDigitsSlow(v)) << std::hexfloat << v;
  };
  for (int i = 0; i < 200000; ++i) {
    const double any = std::bit_cast<double>(rng());
    if (std::isfinite(any)) check(any);
    check(static_cast<double>(static_cast<std::int64_t>(rng() % 100000000)) / 100.0);
    check(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 100));
  }
  for (double edge : {1e-3, 1e15, 1e16, 0.1, 9.9999999999999995e2, 1234567890123456.5, 1234567890123457.5,
                      9007199254740991.0, 4503599627370496.5}) {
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

// The compiled patterns must write exactly what QLocale writes, in every
// locale Qt knows; dates of the handheld's range and a few beyond it.
TEST(DateText, CompiledPatternsMatchQLocaleEverywhere) {
  const std::int32_t days[] = {0,      1,       59,     60,      365,     Day(1999, 12, 31), Day(2000, 2, 29),
                               Day(2003, 7, 14), 65535, -1,      -700000, 3000000};
  int compiled = 0, locales = 0;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    ++locales;
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
      const DateFormatter formatter(locale, format, TextEncoding::Utf8);
      compiled += formatter.compiled();
      for (const std::int32_t d : days) {
        const handheld::CalendarDate c = handheld::DaysToDate(d);
        TextBuffer out;
        formatter.Append(out, d);
        ASSERT_EQ(out.str(), locale.toString(QDate(c.year, c.month, c.day), format).toStdString())
            << locale.name().toStdString() << " " << locale.dateFormat(format).toStdString() << " day " << d;
      }
    }
  }
  EXPECT_GT(locales, 100);
  EXPECT_GT(compiled, locales / 2);  // the fast path is the usual one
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
