// Names compared as the handheld and the desktop's file system do: letters
// A to Z equal to a to z, every other byte (Windows-1252 letters included)
// only to itself.
#pragma once

#include <algorithm>
#include <string_view>

namespace pdb {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace pdb
