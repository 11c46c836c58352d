// The reader of the current application's backup files: two transaction
// databases (regular and repeating), accounts, currencies and the three name
// lists, with IDs in the records' unique IDs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/backup/load_target.h"

namespace pdb {
class FileSource;
}

namespace backup {

// Fills `target` from the files in `folder`. Returns kLoadFailed (with the
// text to show in `message`), kLoaded or kLoadedWithRepeating.
std::int32_t ReadSecondGeneration(const pdb::FileSource& files, const std::filesystem::path& folder, LoadTarget& target,
                                  std::string& message);

}  // namespace backup
