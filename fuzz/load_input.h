// The input form of the load fuzzer, shared with the seed writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_load {

inline constexpr std::uint8_t kSeparator[] = {'#', 'F', 'I', 'L', 'E', '#'};

inline const std::vector<std::string>& FileNames(int generation) {
  static const std::vector<std::string> current = {
      "ruv_w_db.pdb", "ruv_m_db.pdb", "ruv_w_account.pdb", "ruv_w_currency.pdb",
      "ruv_w_category.pdb", "ruv_w_trip.pdb", "ruv_w_project.pdb"};
  static const std::vector<std::string> first = {"ruvdb.pdb", "ruvaccount.pdb", "ruvcurrency.pdb",
                                                 "ruvcategory.pdb", "ruvtrip.pdb", "ruvproject.pdb"};
  return generation == 1 ? first : current;
}

// Looks for the separator with string_view::find, which compares only where
// its first byte occurs, not at every position: the split runs on every
// input the fuzzer tries.
inline std::vector<std::span<const std::uint8_t>> Split(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  const std::string_view separator(reinterpret_cast<const char*>(kSeparator), sizeof kSeparator);
  std::vector<std::span<const std::uint8_t>> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
    parts.push_back(input.subspan(start, at - start));
  }
  parts.push_back(input.subspan(start));
  return parts;
}

inline std::vector<std::uint8_t> Join(int generation, const std::vector<std::vector<std::uint8_t>>& files) {
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(generation == 1 ? 1 : 0)};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out.insert(out.end(), std::begin(kSeparator), std::end(kSeparator));
    out.insert(out.end(), files[i].begin(), files[i].end());
  }
  return out;
}

}  // namespace fuzz_load
