/*
 * Converts between day counts and Gregorian dates by integer arithmetic, and tests whether a date
 * exists. Both conversions count years from 1 March, which puts the leap day last and lets one
 * formula give the month starts, and both split time into eras of 400 years or 146097 days.
 * DateToDays does not check its arguments, so a doubtful date belongs through IsCalendarDate
 * first.
 */
#include "formats/pdb/day_count.h"

namespace pdb {
namespace {

// Civil-date arithmetic over days since 1 March of year 0 (H. Hinnant's
// algorithm), shifted so that 1 January 1904 is day 0.
// 1 January 1904 lies 24107 days before 1 January 1970.
constexpr std::int64_t kEpochShift = 719468 - 24107;

// C++ division rounds toward zero; this rounds down, so that the remainder in an era is not
// negative: FloorDiv(-1, 146097) is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

CalendarDate DaysToDate(std::int32_t days) {
  const std::int64_t z = std::int64_t{days} + kEpochShift;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. Day 0 has z = 695361, era 4 and doe
  // 110973, which gives yoe 303, doy 306 and mp 10: 1 January 1904.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so their calendar year is one higher.
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return {year, month, day};
}

std::int32_t DateToDays(int year, int month, int day) {
  const std::int64_t y = std::int64_t{year} - (month <= 2);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = month > 2 ? month - 3 : month + 9;
  // The days before month mp, counted from March: 31 for April (mp 1), 61 for May (mp 2).
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int32_t>(era * 146097 + doe - kEpochShift);
}

bool IsCalendarDate(int year, int month, int day) {
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month was checked above, so the index lies within the table; the bool adds the leap day.
  const int last = kDaysInMonth[month - 1] + (month == 2 && leap);
  return day <= last;
}

}  // namespace pdb
