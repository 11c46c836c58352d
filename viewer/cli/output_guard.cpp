/*
 * Tells whether writing to an output path would hit one of the database files in a backup folder.
 * One check compares existing files by identity; the other compares the final name and its folder,
 * which also catches a file that does not exist yet. Both go through the same list of names,
 * chosen by generation.
 */
#include "viewer/cli/output_guard.h"

#include <span>
#include <system_error>

#include "formats/backup/backup_file.h"
#include "formats/pdb/ascii_case.h"
#include "formats/pdb/database_files.h"
#include "safe_write/file_entry.h"

namespace viewer_cli {
namespace {

namespace fs = std::filesystem;
using Names = std::span<const char* const>;

// The files each generation's load reads.
Names FilesRead(std::int32_t generation) {
  using namespace backup;
  // Static, because the returned span only points at the array and has to outlive the call.
  static constexpr const char* kSecond[] = {kRegularFile,  kRepeatingFile, kAccountFile, kCurrencyFile,
                                            kCategoryFile, kTripFile,      kProjectFile};
  static constexpr const char* kFirst[] = {kFirstTransactionFile, kFirstAccountFile, kFirstCurrencyFile,
                                           kFirstCategoryFile,    kFirstTripFile,    kFirstProjectFile};
  // Any value but 1 selects the second set.
  return generation == 1 ? Names(kFirst) : Names(kSecond);
}

}  // namespace

std::optional<fs::path> LoadedFileAt(const fs::path& output, const fs::path& folder, std::int32_t generation) {
  std::error_code ec;
  if (!fs::exists(output, ec)) return std::nullopt;  // a new file is none of them
  for (const char* name : FilesRead(generation)) {
    const fs::path file = pdb::FindDatabaseFile(folder, name);
    // With an error code passed, a database file that is missing counts as no match instead of
    // throwing, and the loop goes on.
    if (fs::equivalent(output, file, ec)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> DatabaseNameAt(const fs::path& output, const fs::path& folder, std::int32_t generation) {
  // The name a file written through `output` gets, as far as its links
  // can be followed.
  fs::path target = output;
  int error_number = 0;
  (void)safe_write::FollowLinks(target, error_number);
  std::error_code ec;
  // A bare name such as "out.csv" has an empty parent path, which stands for the current folder.
  // Comparing folders by identity makes "./backup" and its absolute path equal.
  if (!fs::equivalent(target.has_parent_path() ? target.parent_path() : fs::path("."), folder, ec)) return std::nullopt;
  const std::string name = target.filename().string();
  for (const char* file : FilesRead(generation)) {
    // Returns the spelling from the list, not the one the user typed.
    if (pdb::EqualsIgnoringCase(name, file)) return file;
  }
  if (generation == 1 && pdb::EqualsIgnoringCase(name, backup::kRegularFile)) return backup::kRegularFile;
  return std::nullopt;
}

}  // namespace viewer_cli
