// The handheld's dates: whole days after 1 January 1904 (Gregorian).
// Day 0 is also the handheld's "no date".
#pragma once

#include <cstdint>

namespace pdb {

struct CalendarDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Days between the handheld's epoch and the desktop's 30 December 1899.
inline constexpr std::int32_t kDesktopDayOffset = 1462;

// A desktop day on the handheld's count; wide, as a setting may hold any
// 32-bit day.
inline constexpr std::int64_t HandheldDayOf(std::int32_t desktop_day) {
  return std::int64_t{desktop_day} - kDesktopDayOffset;
}

// The date `days` days after 1 January 1904; negative counts go before it.
CalendarDate DaysToDate(std::int32_t days);

// The day count of a date; the inverse of DaysToDate for valid dates.
std::int32_t DateToDays(int year, int month, int day);

// Whether year/month/day names a day of the Gregorian calendar.
bool IsCalendarDate(int year, int month, int day);

}  // namespace pdb
