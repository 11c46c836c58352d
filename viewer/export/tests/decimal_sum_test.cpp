/*
 * Checks that DecimalSum adds decimal texts exactly, beyond what 64 bits hold, and refuses a text
 * that does not have the number of decimals it was made for.
 */
#include "viewer/export/decimal_sum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer_export {
namespace {

TEST(DecimalSum, IsExactWhateverTheSize) {
  struct Case {
    std::int32_t decimals;
    std::vector<std::string> amounts;
    std::string sum;
  };
  // In the last case twice the large amount ends in 998, and taking one unit of the 18th decimal
  // away leaves 997; a double would lose these digits.
  const Case cases[] = {
      {2, {}, "0.00"},
      {2, {"-12.50", "-100.00", "-45.50"}, "-158.00"},
      {2, {"0.01", "0.01", "0.01"}, "0.03"},
      {2, {"-0.05", "0.05"}, "0.00"},        // no "-0.00"
      {2, {"0.05", "-0.07"}, "-0.02"},
      {2, {"999999999.99", "0.01"}, "1000000000.00"},  // a carry into the next limb
      {2, {"1000000000.00", "-0.01"}, "999999999.99"},  // and a borrow from it
      {0, {"3", "-5"}, "-2"},
      {18, {"9999999999999999.999999999999999999", "9999999999999999.999999999999999999",
            "-0.000000000000000001"},
       "19999999999999999.999999999999999997"},
  };
  for (const Case& c : cases) {
    DecimalSum sum(c.decimals);
    for (const std::string& a : c.amounts) EXPECT_TRUE(sum.Add(a)) << a;
    EXPECT_EQ(sum.Text(), c.sum);
  }
}

TEST(DecimalSum, TextsWithoutTheDecimalFormAddNothing) {
  DecimalSum sum(2);
  for (const char* text : {"1.5", "1.500", "1", "1.2e+17", "INF", "-NAN", "-", "", ".50", "1,50", "--1.00"}) {
    EXPECT_FALSE(sum.Add(text)) << text;
  }
  // The refused texts left nothing behind: the sum is this one amount.
  EXPECT_TRUE(sum.Add("1.50"));
  EXPECT_EQ(sum.Text(), "1.50");
}

}  // namespace
}  // namespace viewer_export
