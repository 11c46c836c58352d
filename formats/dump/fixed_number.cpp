/*
 * Formats a double with fixed decimals and pads it with spaces on the left; a number wider than
 * the field is kept whole.
 */
#include "formats/dump/fixed_number.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace dump {

bool DecimalPointIsDot() { return std::strcmp(std::localeconv()->decimal_point, ".") == 0; }

std::string FixedNumber(double value, int width, int precision, bool dot) {
  // Room for the widest double (309 digits) with sign, point and decimals.
  char text[352];
  // With at most 8 decimals, the longest text is 309 digits, sign, point and decimals: 319
  // characters, within the buffer.
  precision = std::clamp(precision, 0, 8);
  const int length = dot ? static_cast<int>(
                               std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision).ptr -
                               text)
                         : std::snprintf(text, sizeof text, "%.*f", precision, value);
  std::string number(static_cast<std::size_t>(std::max(width - length, 0)), ' ');
  number.append(text, static_cast<std::size_t>(std::clamp<int>(length, 0, sizeof text - 1)));
  return number;
}

}  // namespace dump
