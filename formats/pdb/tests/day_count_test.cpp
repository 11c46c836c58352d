/*
 * Checks the conversion between day counts and calendar dates, where day 0 is 1 January 1904.
 * Known pairs pin the epoch and the leap years, and a sweep over the 16-bit range shows that the
 * two directions undo each other.
 */
#include "formats/pdb/day_count.h"

#include <gtest/gtest.h>

namespace pdb {
namespace {

struct DayCase {
  std::int32_t days;
  CalendarDate date;
};

class DayCountTable : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayCountTable, ConvertsBothWays) {
  const DayCase& c = GetParam();
  EXPECT_EQ(DaysToDate(c.days), c.date);
  EXPECT_EQ(DateToDays(c.date.year, c.date.month, c.date.day), c.days);
}

// 0x88F8 is 35064: 96 years of 365 days plus the 24 leap days from 1904 to 1996. The last row
// shows that counts before the epoch are negative.
INSTANTIATE_TEST_SUITE_P(
    KnownDays, DayCountTable,
    ::testing::Values(DayCase{0, {1904, 1, 1}}, DayCase{1, {1904, 1, 2}},
                      DayCase{59, {1904, 2, 29}},  // 1904 is a leap year
                      DayCase{366, {1905, 1, 1}}, DayCase{8036, {1926, 1, 1}},
                      DayCase{24107, {1970, 1, 1}}, DayCase{0x88F8, {2000, 1, 1}},
                      DayCase{35063 + 60, {2000, 2, 29}},  // 2000 is a leap year
                      DayCase{65535, {2083, 6, 5}}, DayCase{-1, {1903, 12, 31}}));

TEST(DayCount, RoundTripsEveryDayOfTheSixteenBitRange) {
  // The counter is wider than 16 bits, or it could never pass 65535 and end the loop.
  for (std::int32_t days = 0; days <= 65535; ++days) {
    const CalendarDate d = DaysToDate(days);
    ASSERT_TRUE(IsCalendarDate(d.year, d.month, d.day)) << days;
    ASSERT_EQ(DateToDays(d.year, d.month, d.day), days);
  }
}

TEST(DayCount, TellsCalendarDatesFromOthers) {
  EXPECT_TRUE(IsCalendarDate(2000, 2, 29));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000.
  EXPECT_FALSE(IsCalendarDate(1900, 2, 29));
  EXPECT_FALSE(IsCalendarDate(2001, 2, 29));
  EXPECT_FALSE(IsCalendarDate(2001, 4, 31));
  EXPECT_FALSE(IsCalendarDate(2001, 0, 1));
  EXPECT_FALSE(IsCalendarDate(2001, 13, 1));
  EXPECT_FALSE(IsCalendarDate(2001, 1, 0));
  EXPECT_TRUE(IsCalendarDate(2001, 12, 31));
}

}  // namespace
}  // namespace pdb
