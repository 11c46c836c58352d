#include "conduit/fixed_number.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ruv_conduit {
namespace {

constexpr int kMaxWidth = 24;
constexpr int kMaxPrecision = 8;
constexpr double kScale[kMaxPrecision + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// value × 10^precision when the double product is a whole number below 2^40.
// The exact product then lies within 2^-13 of it, so printf, which rounds
// the exact value, lands on the same number: most amounts are whole cents.
bool WholeScaled(double value, int precision, std::uint64_t* scaled) {
  const double product = std::fabs(value * kScale[precision]);
  if (!(product < 0x1p40) || product != std::trunc(product)) return false;
  *scaled = static_cast<std::uint64_t>(product);
  return true;
}

// Writes `scaled` / 10^precision right-aligned before `end`; returns where it starts.
char* WriteScaled(char* end, std::uint64_t scaled, int precision, bool negative) {
  char* p = end;
  for (int i = 0; i < precision; ++i, scaled /= 10) *--p = static_cast<char>('0' + scaled % 10);
  if (precision > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  if (negative) *--p = '-';
  return p;
}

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
  std::uint64_t scaled = 0;
  char* start;
  char* end;
  if (WholeScaled(value, precision, &scaled)) {
    end = buffer_.data() + buffer_.size();
    start = WriteScaled(end, scaled, precision, std::signbit(value));
  } else {
    start = buffer_.data() + kMaxWidth;
    const auto result = std::to_chars(start, buffer_.data() + buffer_.size(), value, std::chars_format::fixed,
                                      precision);
    end = result.ptr;
  }
  const long padding = std::max<long>(width - (end - start), 0);
  start -= padding;
  std::memset(start, ' ', static_cast<std::size_t>(padding));
  text_ = {start, static_cast<std::size_t>(end - start)};
}

}  // namespace ruv_conduit
