// The reader of the current application's backup files: two transaction
// databases (regular and repeating), accounts, currencies and the three name
// lists, with IDs in the records' unique IDs.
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

// Fills `target` from the files in `folder`. Gives kLoaded or
// kLoadedWithRepeating, or fails with the text to show.
outcome::Result<std::int32_t> ReadSecondGeneration(const pdb::FileSource& files, const std::filesystem::path& folder,
                                                   LoadTarget& target);

}  // namespace backup
