#include "viewer/view/amount_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace viewer_view {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000ULL;
constexpr std::uint64_t kTenTo16 = 10'000'000'000'000'000ULL;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  std::uint64_t v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// m × 2^e2 × 10^s rounded to an integer, ties to even; s in 0..18, the
// product below 2^113 and the result below 2^64.
std::uint64_t ScaleAndRound(std::uint64_t m, int e2, int s) {
  const Uint128 product = static_cast<Uint128>(m) * kPowersOfTen[static_cast<std::size_t>(s)];
  if (e2 >= 0) return static_cast<std::uint64_t>(product << e2);
  const int shift = -e2;
  const std::uint64_t q = static_cast<std::uint64_t>(product >> shift);
  const Uint128 rest = product & ((static_cast<Uint128>(1) << shift) - 1);
  const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
  return q + ((rest > half || (rest == half && (q & 1) != 0)) ? 1 : 0);
}

// Writes the decimal digits of `v` ending at `end`; returns where they begin.
char* WriteDigits(char* end, std::uint64_t v) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

void AppendScientific(std::string& out, const SixteenDigits& d, std::string_view separator) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* begin = WriteDigits(end, d.digits);
  while (end - begin > 1 && end[-1] == '0') --end;
  if (d.negative) out.push_back('-');
  out.push_back(*begin);
  if (end - begin > 1) {
    out.append(separator);
    out.append(begin + 1, end);
  }
  out.push_back('E');
  char exponent[12];
  char* e = WriteDigits(exponent + sizeof exponent, static_cast<std::uint64_t>(d.exponent));
  out.append(e, exponent + sizeof exponent);
}

}  // namespace

SixteenDigits RoundToSixteenDigitsSlow(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
  const char* p = buffer;
  SixteenDigits d{false, 0, 0};
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, d.exponent);
  if (d.digits == 0) d.exponent = 0;
  return d;
}

SixteenDigits RoundToSixteenDigits(double value) {
  const double magnitude = std::fabs(value);
  // Outside this range the scale factor would not fit 64 bits: rare, so slow.
  if (!(magnitude >= 1e-3 && magnitude < 1e16)) {
    SixteenDigits d = RoundToSixteenDigitsSlow(value);
    if (d.digits == 0) d.negative = std::signbit(value);
    return d;
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int e2 = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
  // floor(log10(2^(e2+52))): the decimal exponent or one below it.
  int exponent = ((e2 + 52) * 78913) >> 18;
  for (;;) {
    if (exponent > 15) return RoundToSixteenDigitsSlow(value);
    const std::uint64_t digits = ScaleAndRound(m, e2, 15 - exponent);
    if (digits >= kTenTo16) {
      ++exponent;
    } else if (digits < kTenTo15) {
      --exponent;
    } else {
      return {std::signbit(value), digits, exponent};
    }
  }
}

void AppendAmountText(std::string& out, double value, std::int32_t precision,
                      std::string_view decimal_separator) {
  if (std::isnan(value)) return out.append("NAN"), void();
  if (std::isinf(value)) return out.append(value < 0 ? "-INF" : "INF"), void();
  const int p = ClampPrecision(precision);
  const SixteenDigits d = RoundToSixteenDigits(value);
  if (d.digits != 0 && d.exponent >= 16) return AppendScientific(out, d, decimal_separator);

  // The integer value × 10^p, as digits; k is how many of the 16 are kept.
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* begin;
  const int k = d.digits == 0 ? -1 : d.exponent + 1 + p;
  if (k >= 16) {
    end = buffer + 16 + (k - 16);
    WriteDigits(buffer + 16, d.digits);
    std::fill(buffer + 16, end, '0');
    begin = buffer;
  } else {
    std::uint64_t kept = 0;
    if (k >= 0) {
      const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(16 - k)];
      kept = d.digits / scale + (d.digits % scale >= scale / 2 ? 1 : 0);
    }
    begin = WriteDigits(end, kept);
  }
  const bool zero = end - begin == 1 && *begin == '0';
  if (d.negative && !zero) out.push_back('-');
  const std::ptrdiff_t length = end - begin;
  if (length > p) {
    out.append(begin, end - p);
  } else {
    out.push_back('0');
  }
  if (p == 0) return;
  out.append(decimal_separator);
  if (length < p) out.append(static_cast<std::size_t>(p - length), '0');
  out.append(length > p ? end - p : begin, end);
}

}  // namespace viewer_view
