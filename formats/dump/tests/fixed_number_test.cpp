#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "formats/dump/fixed_number.h"

namespace dump {
namespace {

std::string Printf(double value, int width, int precision) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
  return text;
}

// The C locale's numbers are printf's bytes for every double.
TEST(FixedNumber, WritesWhatPrintfWrites) {
  ASSERT_TRUE(DecimalPointIsDot());
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.675, -1234.5, 1.005, 0.00005, 0.00015,
                                123456789012.5, 1e300, -1e300, 5e-324, 0.1, 1e22, 9.995,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
  std::mt19937_64 rng(54);
  std::uniform_int_distribution<int> cents(-10000000, 10000000);
  std::uniform_real_distribution<double> exponent(-12, 20);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(cents(rng) / 100.0);
    values.push_back(std::pow(10.0, exponent(rng)) * (i % 2 ? 1 : -1));
    values.push_back(std::bit_cast<double>(rng()));  // any bit pattern
  }
  // Exact halves of the last decimal (n/8 for two decimals, n/32 for four)
  // round to even; their neighbours one step away do not.
  for (int n = -4096; n <= 4096; ++n) {
    const double tie = n / 32.0;
    values.insert(values.end(), {tie, std::nextafter(tie, -1e9), std::nextafter(tie, 1e9)});
  }
  // Where 64 bits of digits run out, and around the smallest normal double.
  values.insert(values.end(), {1.8446744073709551e15, 1.8446744073709552e17, 1.8446744073709552e19, 4503599627370497.5,
                               9007199254740993.0, 2.2250738585072014e-308, -2.2250738585072014e-308, 0.000049999999999999996,
                               0.00004999999999999999});
  for (const double v : values) {
    EXPECT_EQ(FixedNumber(v, 12, 2, true), Printf(v, 12, 2)) << v;
    EXPECT_EQ(FixedNumber(v, 10, 4, true), Printf(v, 10, 4)) << v;
    EXPECT_EQ(FixedNumber(v, 12, 2, false), Printf(v, 12, 2)) << v;
  }
}

}  // namespace
}  // namespace dump
