// The input form of the load fuzzer, shared with the seed writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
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

inline std::vector<std::span<const std::uint8_t>> Split(std::span<const std::uint8_t> input) {
  std::vector<std::span<const std::uint8_t>> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i + sizeof kSeparator <= input.size();) {
    if (std::equal(std::begin(kSeparator), std::end(kSeparator), input.begin() + static_cast<std::ptrdiff_t>(i))) {
      parts.push_back(input.subspan(start, i - start));
      i += sizeof kSeparator;
      start = i;
    } else {
      ++i;
    }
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
