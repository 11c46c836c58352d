#include "viewer/view/amount_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace viewer_view {
namespace {

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  std::uint64_t v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// The value's 16 significant digits, correctly rounded (ties to even), and
// the decimal exponent of the first.
struct SixteenDigits {
  std::uint64_t digits;  // in [10^15, 10^16), or 0
  int exponent;
};

SixteenDigits ThroughStandardLibrary(double magnitude) {
  char text[32];  // "d.ddddddddddddddde+XX"
  const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15).ptr;
  SixteenDigits d{static_cast<std::uint64_t>(text[0] - '0'), 0};
  for (const char* c = text + 2; c != text + 17; ++c) d.digits = d.digits * 10 + static_cast<std::uint64_t>(*c - '0');
  const char* e = text + 18;
  const bool negative_exponent = *e++ == '-';
  std::from_chars(e, end, d.exponent);
  if (negative_exponent) d.exponent = -d.exponent;
  return d;
}

// The same by exact integer arithmetic, for 1e-3 <= magnitude < 1e16: the
// standard conversion costs about 70 ns a number here, which took the export
// benchmark (65,535 rows) from 33 ms to 47 ms, its ratio from 3.8 to 5.5
// (target 3); this path costs a few.
__extension__ typedef unsigned __int128 Uint128;

// m × 2^e2 × 10^s rounded to an integer, ties to even; s in 0..19, the
// result below 2^64.
std::uint64_t ScaleAndRound(std::uint64_t m, int e2, int s) {
  const Uint128 product = static_cast<Uint128>(m) * kPowersOfTen[static_cast<std::size_t>(s)];
  if (e2 >= 0) return static_cast<std::uint64_t>(product << e2);
  const int shift = -e2;
  const std::uint64_t q = static_cast<std::uint64_t>(product >> shift);
  const Uint128 rest = product & ((static_cast<Uint128>(1) << shift) - 1);
  const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
  return q + ((rest > half || (rest == half && (q & 1) != 0)) ? 1 : 0);
}

bool ThroughScaling(double magnitude, SixteenDigits& d) {
  if (!(magnitude >= 1e-3 && magnitude < 1e16)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int e2 = static_cast<int>(bits >> 52) - 1075;
  // floor(log10(2^(e2 + 52))): the decimal exponent or one below it.
  d.exponent = ((e2 + 52) * 78913) >> 18;
  for (;;) {
    if (d.exponent > 15) return false;  // rounds up to 1e16
    const std::uint64_t digits = ScaleAndRound(m, e2, 15 - d.exponent);
    if (digits >= kPowersOfTen[16]) {
      ++d.exponent;
    } else if (digits < kPowersOfTen[15]) {
      --d.exponent;
    } else {
      d.digits = digits;
      return true;
    }
  }
}

SixteenDigits RoundToSixteenDigits(double magnitude) {
  SixteenDigits d{};
  return ThroughScaling(magnitude, d) ? d : ThroughStandardLibrary(magnitude);
}

void AppendScientific(TextBuffer& out, bool negative, const SixteenDigits& d, std::string_view separator) {
  char digits[16];
  std::to_chars(digits, digits + 16, d.digits);
  int n = 16;
  while (n > 1 && digits[n - 1] == '0') --n;
  if (negative) out.push_back('-');
  out.push_back(digits[0]);
  if (n > 1) {
    out.append(separator);
    out.append(digits + 1, digits + n);
  }
  out.push_back('E');
  char exponent[8];
  out.append(exponent, std::to_chars(exponent, exponent + sizeof exponent, d.exponent).ptr);
}

constexpr std::array<double, kMaxPrecision + 1> kPowersOfTenAsDoubles = [] {
  std::array<double, kMaxPrecision + 1> p{};
  double v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;  // exact: 10^18 needs 42 bits of mantissa
  }
  return p;
}();

// magnitude × 10^p rounded half away from zero in double arithmetic, where
// that is the exact rule's result: the product is computed within 1.2e-16 of
// its value and the sixteen-digit rounding moves it by at most 5e-16 of it,
// so both round alike unless the product's fraction lies that close to a
// half. Most amounts take this path, at a fraction of the cost: the export
// benchmark (65,535 rows, target 3) took 27 ms with it and 30 without.
bool ScaleInDouble(double magnitude, int p, std::uint64_t& scaled) {
  const double x = magnitude * kPowersOfTenAsDoubles[static_cast<std::size_t>(p)];
  if (!(x < 1e15)) return false;
  const auto whole = static_cast<std::uint64_t>(x);  // x >= 0: truncation is floor
  const double fraction = x - static_cast<double>(whole);  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= 1e-15 * x) return false;
  scaled = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

}  // namespace

void AppendAmountText(TextBuffer& out, double value, std::int32_t precision,
                      std::string_view decimal_separator) {
  if (std::isnan(value)) return out.append("NAN");
  if (std::isinf(value)) return out.append(value < 0 ? "-INF" : "INF");
  const int p = ClampPrecision(precision);
  const bool negative = std::signbit(value);
  std::uint64_t scaled = 0;
  int trailing_zeros = 0;
  if (!ScaleInDouble(std::fabs(value), p, scaled)) {
    const SixteenDigits d = RoundToSixteenDigits(std::fabs(value));
    if (value != 0 && d.exponent >= 16) return AppendScientific(out, negative, d, decimal_separator);
    // The value × 10^p rounded half away from zero: the first `kept` of the
    // sixteen digits, rounded on the next, or all sixteen and zeros.
    const int kept = d.digits == 0 ? -1 : d.exponent + 1 + p;
    if (kept >= 16) {
      scaled = d.digits;
      trailing_zeros = kept - 16;
    } else if (kept >= 0) {
      const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(16 - kept)];
      scaled = d.digits / unit + (d.digits % unit >= unit / 2 ? 1 : 0);
    }
  }
  char text[48];
  char* end = std::to_chars(text, text + sizeof text, scaled).ptr;
  end = std::fill_n(end, trailing_zeros, '0');
  const int digits = static_cast<int>(end - text);

  // Sign, integer part ("0" for none), separator and exactly p decimals,
  // leading zeros first where the digits are fewer.
  const bool minus = negative && scaled != 0;
  const int integer_digits = digits - p;
  const std::size_t size = (minus ? 1 : 0) + static_cast<std::size_t>(std::max(integer_digits, 1)) +
                           (p > 0 ? decimal_separator.size() + static_cast<std::size_t>(p) : 0);
  char* o = out.Room(size);
  if (minus) *o++ = '-';
  if (integer_digits > 0) {
    o = std::copy(text, text + integer_digits, o);
  } else {
    *o++ = '0';
  }
  if (p > 0) {
    o = std::copy(decimal_separator.begin(), decimal_separator.end(), o);
    if (integer_digits < 0) o = std::fill_n(o, -integer_digits, '0');
    std::copy(integer_digits > 0 ? text + integer_digits : text, end, o);
  }
  out.Filled(size);
}

}  // namespace viewer_view
