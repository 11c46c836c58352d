// printf's "%W.Pf" for the dump's amounts and rates. std::to_chars writes
// printf's digits without its cost, but only printf follows the C library's
// locale, so printf is used whenever the decimal point is not '.'.
#pragma once

#include <string>

namespace dump {

// `dot`: what DecimalPointIsDot() says, asked once for many numbers.
std::string FixedNumber(double value, int width, int precision, bool dot);

// Whether the C library's locale writes numbers as the C locale does.
bool DecimalPointIsDot();

}  // namespace dump
