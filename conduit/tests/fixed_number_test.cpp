/*
 * Compares FixedNumber's text with snprintf's over chosen edge cases and 60000 generated doubles,
 * as "%12.2f" and "%10.4f" would write them. Comparing strings rather than numbers lets NaN match
 * and tells -0.0 from 0.0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "conduit/fixed_number.h"

namespace ruv_conduit {
namespace {

std::string Printf(double value, int width, int precision) {
  // The largest double has 309 digits before the point; with a sign, the point and four decimals
  // that is 315 characters, so nothing is cut.
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
  return text;
}

// The fast path must give printf's bytes for every double.
TEST(FixedNumber, WritesWhatPrintfWrites) {
  ASSERT_TRUE(FixedNumber::DecimalPointIsDot());
  // At two decimals 0.125 is an exact tie, while 2.675 is stored slightly below its written value
  // and gives 2.67.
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
  for (const double v : values) {
    EXPECT_EQ(FixedNumber(v, 12, 2, true).text(), Printf(v, 12, 2)) << v;
    EXPECT_EQ(FixedNumber(v, 10, 4, true).text(), Printf(v, 10, 4)) << v;
    EXPECT_EQ(FixedNumber(v, 12, 2, false).text(), Printf(v, 12, 2)) << v;
  }
}

}  // namespace
}  // namespace ruv_conduit
