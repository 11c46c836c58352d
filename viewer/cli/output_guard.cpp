#include "viewer/cli/output_guard.h"

#include <span>
#include <system_error>

#include "formats/backup/backup_file.h"
#include "formats/pdb/ascii_case.h"
#include "formats/pdb/database_files.h"

namespace viewer_cli {
namespace {

namespace fs = std::filesystem;
using Names = std::span<const char* const>;

// The files each generation's load reads.
Names FilesRead(std::int32_t generation) {
  using namespace backup;
  static constexpr const char* kSecond[] = {kRegularFile,  kRepeatingFile, kAccountFile, kCurrencyFile,
                                            kCategoryFile, kTripFile,      kProjectFile};
  static constexpr const char* kFirst[] = {kFirstTransactionFile, kFirstAccountFile, kFirstCurrencyFile,
                                           kFirstCategoryFile,    kFirstTripFile,    kFirstProjectFile};
  return generation == 1 ? Names(kFirst) : Names(kSecond);
}

// The name a chain of symbolic links finally gives, which need not exist:
// the one a file written through `path` gets.
fs::path FinalName(fs::path path) {
  constexpr int kMaxLinks = 40;  // as many as the system follows
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) break;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

}  // namespace

std::optional<fs::path> LoadedFileAt(const fs::path& output, const fs::path& folder, std::int32_t generation) {
  std::error_code ec;
  if (!fs::exists(output, ec)) return std::nullopt;  // a new file is none of them
  for (const char* name : FilesRead(generation)) {
    const fs::path file = pdb::FindDatabaseFile(folder, name);
    if (fs::equivalent(output, file, ec)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> DatabaseNameAt(const fs::path& output, const fs::path& folder, std::int32_t generation) {
  const fs::path target = FinalName(output);
  std::error_code ec;
  if (!fs::equivalent(target.has_parent_path() ? target.parent_path() : fs::path("."), folder, ec)) return std::nullopt;
  const std::string name = target.filename().string();
  for (const char* file : FilesRead(generation)) {
    if (pdb::EqualsIgnoringCase(name, file)) return file;
  }
  if (generation == 1 && pdb::EqualsIgnoringCase(name, backup::kRegularFile)) return backup::kRegularFile;
  return std::nullopt;
}

}  // namespace viewer_cli
