/*
 * Sums decimal texts exactly, by long arithmetic in base 1,000,000,000. Add checks a text and
 * drops its point, then AddDigits adds the digits to the credits or the debits, by sign. Text
 * takes the smaller total from the larger and puts the sign and the point back. Less compares
 * lengths first, so it relies on AddDigits trimming leading zero limbs after each addition; a
 * total of zero is an empty vector.
 */
#include "viewer/export/decimal_sum.h"

#include <algorithm>

namespace viewer_export {
namespace {

constexpr std::uint32_t kLimbBase = 1'000'000'000;
constexpr std::size_t kLimbDigits = 9;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// a < b, both without leading zero limbs.
bool Less(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// a - b for a >= b.
std::vector<std::uint32_t> Minus(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The lowest value here is 0 - 1 - 999,999,999 = -1,000,000,000, so a single borrowed base
    // brings the limb back to at least 0.
    std::int64_t limb = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
    borrow = limb < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(limb + borrow * kLimbBase);
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

}  // namespace

void DecimalSum::AddDigits(Limbs& sum, std::string_view digits) {
  std::size_t i = 0;
  std::uint64_t carry = 0;
  // Goes on after the last digit while a carry is left: 999999999 plus 1 leaves limb 0 and a new
  // limb 1.
  for (std::size_t end = digits.size(); end > 0 || carry != 0; ++i) {
    std::uint64_t limb = carry;
    if (end > 0) {
      const std::size_t start = end > kLimbDigits ? end - kLimbDigits : 0;
      std::uint32_t value = 0;
      for (std::size_t d = start; d < end; ++d) value = value * 10 + static_cast<std::uint32_t>(digits[d] - '0');
      limb += value;
      end = start;
    }
    if (i == sum.size()) sum.push_back(0);
    limb += sum[i];
    sum[i] = static_cast<std::uint32_t>(limb % kLimbBase);
    carry = limb / kLimbBase;
  }
  while (!sum.empty() && sum.back() == 0) sum.pop_back();
}

bool DecimalSum::Add(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  std::string digits(text);
  if (decimals_ > 0) {
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || text.size() - point - 1 != static_cast<std::size_t>(decimals_)) {
      return false;
    }
    digits.erase(point, 1);
  }
  // Also refuses a second point, which the erase above leaves in; neither total has changed yet.
  if (!AllDigits(digits)) return false;
  AddDigits(negative ? debits_ : credits_, digits);
  return true;
}

std::string DecimalSum::Text() const {
  const bool negative = Less(credits_, debits_);
  const Limbs magnitude = negative ? Minus(debits_, credits_) : Minus(credits_, debits_);
  std::string digits;
  for (std::size_t i = magnitude.size(); i-- > 0;) {
    const std::string limb = std::to_string(magnitude[i]);
    // Limbs below the highest need their leading zeros: limbs 5 and 1, lowest first, read
    // 1000000005.
    if (i + 1 < magnitude.size()) digits.append(kLimbDigits - limb.size(), '0');
    digits += limb;
  }
  const auto decimals = static_cast<std::size_t>(decimals_);
  // Makes room for a digit before the point: with 2 decimals, 5 becomes "005" and then "0.05", and
  // an empty magnitude "0.00".
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
  return (negative ? "-" : "") + digits;
}

}  // namespace viewer_export
