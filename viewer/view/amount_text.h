// Amounts in fixed-point notation: the value taken to 16 significant digits,
// then rounded (half away from zero) to the number of decimals asked for.
// The list writes values of 10^16 and more in scientific notation instead;
// finance programs' files take plain digits at any size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace viewer_view {

// Fixed-point formatting supports 0 to 18 decimals; other precisions are
// brought to the nearer end.
inline constexpr std::int32_t kMaxPrecision = 18;
// Amounts from this magnitude on are written in scientific notation.
inline constexpr double kScientificFrom = 1e16;
constexpr std::int32_t ClampPrecision(std::int32_t precision) {
  return precision < 0 ? 0 : precision > kMaxPrecision ? kMaxPrecision : precision;
}

enum class Notation {
  kList,         // scientific from 10^16 on ("1.5E16")
  kPlainDigits,  // digits at every size, the 17th on as zeros ("15000000000000000.00")
};

// Appends `value` with ClampPrecision(precision) decimals after
// `decimal_separator`. A result that rounds to zero has no minus sign;
// infinities and NaN are written "INF", "-INF" and "NAN".
void AppendAmountText(std::string& out, double value, std::int32_t precision,
                      std::string_view decimal_separator, Notation notation = Notation::kList);

}  // namespace viewer_view
