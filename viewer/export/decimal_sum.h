// The exact sum of amounts as a file writes them ("-12.50", "3.00"): what a
// finance program adding up the file's amounts gets. The rounded sum of the
// unrounded values can differ from it by a cent or more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer_export {

class DecimalSum {
 public:
  // Amounts with `decimals` digits after the point (none and no point for 0).
  explicit DecimalSum(std::int32_t decimals) : decimals_(decimals) {}

  // Adds `text`: an optional '-', then digits, with exactly `decimals`
  // after a '.'. Any other text (an exponent, "INF") adds nothing and
  // gives false.
  bool Add(std::string_view text);
  // The sum in the same form; "-" only before a sum that is not zero.
  std::string Text() const;

 private:
  // Magnitudes in units of the last decimal, 9 decimal digits a limb, the
  // lowest first; credits and debits apart so that adding never borrows.
  using Limbs = std::vector<std::uint32_t>;
  static void AddDigits(Limbs& sum, std::string_view digits);

  std::int32_t decimals_;
  Limbs credits_, debits_;
};

}  // namespace viewer_export
