// printf's "%W.Pf" for the dump's amounts and rates. std::to_chars writes the
// same digits faster, but only printf follows the C library's locale, so
// printf is used whenever the decimal point is not '.'.
#pragma once

#include <array>
#include <string_view>

namespace ruv_conduit {

class FixedNumber {
 public:
  // `dot`: what DecimalPointIsDot() says, asked once for many numbers.
  FixedNumber(double value, int width, int precision, bool dot);
  FixedNumber(const FixedNumber&) = delete;
  FixedNumber& operator=(const FixedNumber&) = delete;

  std::string_view text() const { return text_; }

  // Whether the C library's locale writes numbers as the C locale does.
  static bool DecimalPointIsDot();

 private:
  // Room for the widest double (309 digits) with sign, point, decimals and padding.
  std::array<char, 352> buffer_;
  std::string_view text_;
};

}  // namespace ruv_conduit
