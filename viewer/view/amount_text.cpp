#include "viewer/view/amount_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace viewer_view {
namespace {

// 10^0 to 10^18; each is exact as a double too (5^18 needs 42 bits).
constexpr std::array<std::uint64_t, kMaxPrecision + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMaxPrecision + 1> p{};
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

SixteenDigits RoundToSixteenDigits(double magnitude) {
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

void AppendScientific(std::string& out, bool negative, const SixteenDigits& d, std::string_view separator) {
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

// magnitude x 10^p rounded half away from zero in double arithmetic, where
// that is the exact rule's result: the product is within 1.2e-16 of its
// value and the sixteen-digit rounding moves it by at most 5e-16 of it, so
// both round alike unless the product's fraction lies that close to a half.
// Most amounts take this path, which costs far less than std::to_chars.
bool ScaleInDouble(double magnitude, int p, std::uint64_t& scaled) {
  const double x = magnitude * static_cast<double>(kPowersOfTen[static_cast<std::size_t>(p)]);
  if (!(x < 1e15)) return false;
  const auto whole = static_cast<std::uint64_t>(x);        // x >= 0: truncation is floor
  const double fraction = x - static_cast<double>(whole);  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= 1e-15 * x) return false;
  scaled = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

}  // namespace

void AppendAmountText(std::string& out, double value, std::int32_t precision,
                      std::string_view decimal_separator, Notation notation) {
  if (std::isnan(value) || std::isinf(value)) {
    out.append(std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");
    return;
  }
  const int p = ClampPrecision(precision);
  const bool negative = std::signbit(value);
  std::uint64_t scaled = 0;
  int trailing_zeros = 0;
  if (!ScaleInDouble(std::fabs(value), p, scaled)) {
    const SixteenDigits d = RoundToSixteenDigits(std::fabs(value));
    if (value != 0 && d.exponent >= 16 && notation == Notation::kList) {
      return AppendScientific(out, negative, d, decimal_separator);
    }
    // The value x 10^p rounded half away from zero: the first `kept` of the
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
  // The largest double has 309 digits before the point.
  char text[16 + 309 + kMaxPrecision];
  char* end = std::to_chars(text, text + sizeof text, scaled).ptr;
  end = std::fill_n(end, trailing_zeros, '0');
  const int digits = static_cast<int>(end - text);

  // Sign, integer part ("0" for none), separator and exactly p decimals,
  // leading zeros first where the digits are fewer.
  const int integer_digits = digits - p;
  if (negative && scaled != 0) out.push_back('-');
  if (integer_digits > 0) {
    out.append(text, text + integer_digits);
  } else {
    out.push_back('0');
  }
  if (p > 0) {
    out.append(decimal_separator);
    if (integer_digits < 0) out.append(static_cast<std::size_t>(-integer_digits), '0');
    out.append(integer_digits > 0 ? text + integer_digits : text, end);
  }
}

}  // namespace viewer_view
