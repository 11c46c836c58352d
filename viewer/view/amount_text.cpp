#include "viewer/view/amount_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <utility>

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

// 10^-4 to 10^16: a first guess at a value's decimal exponent.
constexpr std::array<double, 21> kPowersOfTenAsDoubles = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,
                                                          1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// v / 10^n through constant divisors: one division by a variable costs as
// much as the rest of an amount's text.
template <std::size_t... N>
constexpr auto MakeDividers(std::index_sequence<N...>) {
  return std::array<std::uint64_t (*)(std::uint64_t), sizeof...(N)>{
      [](std::uint64_t v) { return v / kPowersOfTen[N]; }...};
}
constexpr auto kDividers = MakeDividers(std::make_index_sequence<kMaxPrecision + 1>{});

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

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the decimal digits of `v` ending at `end`; returns where they begin.
char* WriteDigits(char* end, std::uint64_t v) {
  while (v >= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(v % 100);
    v /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (v >= 10) {
    *--end = kDigitPairs[2 * v + 1];
    *--end = kDigitPairs[2 * v];
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

void AppendScientific(TextBuffer& out, const SixteenDigits& d, std::string_view separator) {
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
  // floor(log10(2^(e2+52))) is the decimal exponent or one below it.
  int exponent = ((e2 + 52) * 78913) >> 18;
  if (exponent < 15 && magnitude >= kPowersOfTenAsDoubles[static_cast<std::size_t>(exponent + 5)]) ++exponent;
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

namespace {

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPowersOfTen[static_cast<std::size_t>(n)]) ++n;
  return n;
}

// Writes exactly `width` digits of `v` (leading zeros included) ending at `end`.
void WriteDigitsPadded(char* end, std::uint64_t v, int width) {
  char* begin = end - width;
  char* first = WriteDigits(end, v);
  std::fill(begin, first, '0');
}

// The fixed-point text of `kept` × 10^-p, written in place: digits are
// produced where they end up, never copied.
void AppendFixed(TextBuffer& out, bool negative, std::uint64_t kept, int p, std::string_view separator) {
  char* t = out.Extend(24 + separator.size() + static_cast<std::size_t>(p));
  if (negative && kept != 0) *t++ = '-';
  const std::uint64_t integer = p == 0 ? kept : kDividers[static_cast<std::size_t>(p)](kept);
  const int integer_digits = DigitCount(integer);
  WriteDigits(t + integer_digits, integer);
  t += integer_digits;
  if (p > 0) {
    t = std::copy(separator.begin(), separator.end(), t);
    WriteDigitsPadded(t + p, kept - integer * kPowersOfTen[static_cast<std::size_t>(p)], p);
    t += p;
  }
  out.Commit(t);
}

// The same when more digits are kept than 16 (large values at many
// decimals): the 16 digits followed by zeros.
void AppendLongFixed(TextBuffer& out, const SixteenDigits& d, int k, int p, std::string_view separator) {
  char digits[48];
  WriteDigits(digits + 16, d.digits);
  std::fill(digits + 16, digits + k, '0');
  char* t = out.Extend(static_cast<std::size_t>(k) + 4 + separator.size());
  if (d.negative) *t++ = '-';
  const int integer_digits = k - p;
  if (integer_digits > 0) {
    t = std::copy(digits, digits + integer_digits, t);
  } else {
    *t++ = '0';
  }
  if (p > 0) {
    t = std::copy(separator.begin(), separator.end(), t);
    if (integer_digits < 0) t = std::fill_n(t, -integer_digits, '0');
    t = std::copy(digits + (integer_digits > 0 ? integer_digits : 0), digits + k, t);
  }
  out.Commit(t);
}

}  // namespace

void AppendAmountText(TextBuffer& out, double value, std::int32_t precision,
                      std::string_view decimal_separator) {
  if (std::isnan(value)) return out.append("NAN");
  if (std::isinf(value)) return out.append(value < 0 ? "-INF" : "INF");
  const int p = ClampPrecision(precision);
  const SixteenDigits d = RoundToSixteenDigits(value);
  if (d.digits != 0 && d.exponent >= 16) return AppendScientific(out, d, decimal_separator);
  // k: how many of the 16 digits are kept at p decimals.
  const int k = d.digits == 0 ? -1 : d.exponent + 1 + p;
  if (k >= 16) return AppendLongFixed(out, d, k, p, decimal_separator);
  std::uint64_t kept = 0;
  if (k >= 0) {
    const auto dropped = static_cast<std::size_t>(16 - k);
    kept = kDividers[dropped](d.digits);
    kept += d.digits - kept * kPowersOfTen[dropped] >= kPowersOfTen[dropped] / 2 ? 1 : 0;
  }
  AppendFixed(out, d.negative, kept, p, decimal_separator);
}

}  // namespace viewer_view
