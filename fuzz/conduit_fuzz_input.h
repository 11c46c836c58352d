// The input of fuzz_conduit_dump: a handheld folder described as chunks of
// [which file: 1 byte][length: 16 bits big-endian][bytes]. Files no chunk
// names are those of a small valid backup.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace conduit_fuzz {

using Bytes = std::vector<std::uint8_t>;

// The six databases the conduit reads and the preferences, by chunk number.
inline constexpr const char* kFiles[] = {"ruv_w_db.pdb",       "ruv_w_account.pdb", "ruv_w_currency.pdb",
                                         "ruv_w_category.pdb", "ruv_w_trip.pdb",    "ruv_w_project.pdb",
                                         "Saved_Preferences.prc"};
inline constexpr std::size_t kFileCount = std::size(kFiles);

// The valid backup's file bytes, by chunk number.
std::vector<Bytes> BaseFiles();

using FileBytes = std::array<std::span<const std::uint8_t>, kFileCount>;

// Every file of the handheld: the base ones with the chunks' in their place,
// as views of `input` and `base` (copying them would cost more than a dump).
FileBytes FilesOf(std::span<const std::uint8_t> input, const std::vector<Bytes>& base);

Bytes Chunk(std::size_t file, const Bytes& bytes);

}  // namespace conduit_fuzz
