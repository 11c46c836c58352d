/*
 * Converts a time in milliseconds to a fixed-width UTC name and back. The way back checks the
 * length first, then the separators, then digits and ranges, so the later steps can index the text
 * without bounds checks. For years 0 to 9999 a name gives back the time it was made from.
 */
#include "formats/dump/history_entry.h"

#include <chrono>
#include <cstdio>

namespace dump {
namespace {

using namespace std::chrono;

constexpr std::size_t kNameLength = 24;  // "2026-12-01T14-30-05.123Z"

// The digits of text[at, at + count), or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string HistoryEntryName(HistoryTime time) {
  const sys_time<milliseconds> at{milliseconds(time)};
  // floor rounds towards the past, so a time before 1970 keeps a clock that is not negative: -1
  // becomes 1969-12-31 at 23:59:59.999.
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss clock(at - day);
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%02u-%02uT%02d-%02d-%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return name;
}

std::optional<HistoryTime> HistoryEntryTime(std::string_view name) {
  if (name.size() != kNameLength) return std::nullopt;
  for (const auto& [at, c] : {std::pair<std::size_t, char>{4, '-'}, {7, '-'}, {10, 'T'}, {13, '-'}, {16, '-'},
                              {19, '.'}, {23, 'Z'}}) {
    if (name[at] != c) return std::nullopt;
  }
  const int y = Digits(name, 0, 4), mo = Digits(name, 5, 2), d = Digits(name, 8, 2);
  const int h = Digits(name, 11, 2), mi = Digits(name, 14, 2), s = Digits(name, 17, 2), ms = Digits(name, 20, 3);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || ms < 0 || h > 23 || mi > 59 || s > 59) {
    return std::nullopt;
  }
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // Catches what the range checks above leave open: month 0 or 13, and days such as 30 February.
  if (!date.ok()) return std::nullopt;
  const auto at = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
  return duration_cast<milliseconds>(at.time_since_epoch()).count();
}

}  // namespace dump
