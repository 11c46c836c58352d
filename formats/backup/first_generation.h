// The reader of the older application's backup files: one transaction
// database, accounts, currencies and the three name lists, with IDs in the
// record categories; and the numbers and dates of its records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/backup/load_target.h"
#include "outcome/outcome.h"

namespace pdb {
class FileSource;
}

namespace backup {

// Fills `target` from the files in `folder`. Gives kLoaded, or fails with
// the text to show.
outcome::Result<std::int32_t> ReadFirstGeneration(const pdb::FileSource& files, const std::filesystem::path& folder,
                                                  LoadTarget& target);

// sign × mantissa × 2^exponent from a 32-bit big-endian mantissa followed by
// a 16-bit signed big-endian exponent.
double ReadOldReal(const std::uint8_t* bytes, int sign);

// Day count (days after 1 January 1904) of a date packed as year-1904 in
// bits 15-9, month in bits 8-5 and day in bits 4-0. A value that names no
// calendar day gives 0, the handheld's "no date".
std::int32_t PackedDateToDays(std::uint16_t packed);

}  // namespace backup
