#include "formats/dump/fixed_number.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The exact product of a mantissa and a power of ten needs up to 80 bits.
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPowersOfTen[kMaxPrecision + 1] = {1,      10,      100,      1000,     10000,
                                                           100000, 1000000, 10000000, 100000000};

// A hand-made path because bench_conduit needs it: with std::to_chars alone
// the number texts took 18% of the dump, and the dump / load ratio was 16 to
// 17 against its target of 10; with this path they take 7%.
//
// The digits of `value` rounded to `precision` decimals, as an integer (the
// decimals last), when they fit 64 bits; none for values too large, too
// small or not finite, which take the general path. Rounds the double's exact
// value, ties to even, as printf does.
bool ScaledDigits(double value, int precision, std::uint64_t& digits) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;  // subnormal (or zero), infinite, NaN
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = biased - 1075;  // value = mantissa * 2^exponent
  if (exponent > 11) return false;     // the integer part alone would not fit
  if (precision <= 2 && exponent < 0 && exponent > -64) {
    // Amounts: the product stays below 2^60, so 64 bits do.
    const std::uint64_t scaled = mantissa * kPowersOfTen[precision];
    const int shift = -exponent;
    digits = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
    return true;
  }
  const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[precision];
  Wide whole = 0;
  if (exponent >= 0) {
    whole = scaled << exponent;
  } else {
    const int shift = -exponent;
    // scaled < 2^80: a shift past that leaves less than half, which rounds to 0.
    if (shift < 82) {
      whole = scaled >> shift;
      const Wide rest = scaled & ((Wide{1} << shift) - 1);
      const Wide half = Wide{1} << (shift - 1);
      if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    }
  }
  if ((whole >> 64) != 0) return false;
  digits = static_cast<std::uint64_t>(whole);
  return true;
}

// "00" to "99": two digits a division.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the decimal digits of `value`, at least `count` of them, ending at
// `end`, backwards; returns their start.
char* PutDigits(char* end, std::uint64_t value, int count) {
  char* out = end;
  while (value >= 100 || count > 2) {
    out -= 2;
    std::memcpy(out, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
    count -= 2;
  }
  if (value >= 10 || count == 2) {
    out -= 2;
    std::memcpy(out, &kDigitPairs[2 * value], 2);
  } else {
    *--out = static_cast<char>('0' + value);
  }
  return out;
}

// PutScaled for a precision known when compiled: its divisions are
// multiplications, where a variable's is a slow divide.
template <int kPrecision>
char* PutScaledAt(char* end, std::uint64_t digits, bool negative) {
  constexpr std::uint64_t kUnit = kPowersOfTen[kPrecision];
  char* out = PutDigits(end, digits % kUnit, kPrecision);
  *--out = '.';
  out = PutDigits(out, digits / kUnit, 1);
  if (negative) *--out = '-';
  return out;
}

// Writes "[-]I.F" ending at `end`, backwards; returns its start.
char* PutScaled(char* end, std::uint64_t digits, int precision, bool negative) {
  // The dump's amounts and rates.
  if (precision == 2) return PutScaledAt<2>(end, digits, negative);
  if (precision == 4) return PutScaledAt<4>(end, digits, negative);
  char* out = end;
  if (precision > 0) {
    const std::uint64_t unit = kPowersOfTen[precision];
    out = PutDigits(out, digits % unit, precision);
    *--out = '.';
    digits /= unit;
  }
  out = PutDigits(out, digits, 1);
  if (negative) *--out = '-';
  return out;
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
  char* start = buffer_.data() + kMaxWidth;
  char* end = nullptr;
  std::uint64_t digits = 0;
  if (ScaledDigits(value, precision, digits)) {
    // At most 20 digits, a point and a sign: the padding still fits before.
    end = buffer_.data() + kMaxWidth + 22;
    start = PutScaled(end, digits, precision, std::signbit(value));
  } else {
    end = std::to_chars(start, buffer_.data() + buffer_.size(), value, std::chars_format::fixed, precision).ptr;
  }
  const long padding = std::max<long>(width - (end - start), 0);
  // Spaces over the whole room before the text (a fixed size, no call), then
  // as many of them taken as the width asks.
  std::memset(start - kMaxWidth, ' ', kMaxWidth);
  start -= padding;
  text_ = {start, static_cast<std::size_t>(end - start)};
}

}  // namespace ruv_conduit
