/*
 * Formats a double as fixed-point text, right-aligned in a minimum width, inside the object's own
 * buffer: to_chars writes the digits when the decimal point is a dot, and snprintf follows the
 * locale otherwise.
 */
#include "conduit/fixed_number.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace ruv_conduit {
namespace {

constexpr int kMaxWidth = 24;
constexpr int kMaxPrecision = 8;

}  // namespace

bool FixedNumber::DecimalPointIsDot() {
  const std::lconv* conventions = std::localeconv();
  return std::strcmp(conventions->decimal_point, ".") == 0;
}

FixedNumber::FixedNumber(double value, int width, int precision, bool dot) {
  width = std::clamp(width, 0, kMaxWidth);
  precision = std::clamp(precision, 0, kMaxPrecision);
  if (!dot) {
    const int length = std::snprintf(buffer_.data(), buffer_.size(), "%*.*f", width, precision, value);
    text_ = {buffer_.data(), static_cast<std::size_t>(std::clamp<int>(length, 0, buffer_.size() - 1))};
    return;
  }
  // The digits start 24 bytes in, so the widest padding fits in front: -10 at width 12 and
  // precision 2 is six characters and gets six spaces.
  char* start = buffer_.data() + kMaxWidth;
  char* end = std::to_chars(start, buffer_.data() + buffer_.size(), value, std::chars_format::fixed, precision).ptr;
  const long padding = std::max<long>(width - (end - start), 0);
  start -= padding;
  std::memset(start, ' ', static_cast<std::size_t>(padding));
  text_ = {start, static_cast<std::size_t>(end - start)};
}

}  // namespace ruv_conduit
