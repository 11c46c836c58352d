#include "viewer/cli/output_guard.h"

#include <span>
#include <system_error>

#include "formats/backup/backup_file.h"
#include "formats/pdb/database_files.h"

namespace ruvexport {

std::optional<std::filesystem::path> LoadedFileAt(const std::filesystem::path& output,
                                                  const std::filesystem::path& folder, std::int32_t generation) {
  using namespace viewer_data;
  static constexpr const char* kSecond[] = {kRegularFile,  kRepeatingFile, kAccountFile, kCurrencyFile,
                                            kCategoryFile, kTripFile,      kProjectFile};
  static constexpr const char* kFirst[] = {kFirstTransactionFile, kFirstAccountFile, kFirstCurrencyFile,
                                           kFirstCategoryFile,    kFirstTripFile,    kFirstProjectFile};
  std::error_code ec;
  if (!std::filesystem::exists(output, ec)) return std::nullopt;  // a new file is none of them
  using Names = std::span<const char* const>;
  for (const char* name : generation == 1 ? Names(kFirst) : Names(kSecond)) {
    const std::filesystem::path file = handheld::FindDatabaseFile(folder, name);
    if (std::filesystem::equivalent(output, file, ec)) return file;
  }
  return std::nullopt;
}

}  // namespace ruvexport
