/*
 * Keeps the list of files a synchronisation will write and tells whether another write would land
 * on one of them. Each call to SetFilesTheSyncWrites replaces the whole list.
 */
#include "platform/cdk/sync_files.h"

#include <utility>

#include "formats/pdb/ascii_case.h"

namespace cdk {
namespace {

std::vector<std::filesystem::path>& Files() {
  static std::vector<std::filesystem::path> files;
  return files;
}

// Either match is enough: the same name in the same folder, ignoring case, even if no file exists
// yet, or the same existing file reached by another name, such as a hard link.
bool SameLanding(const safe_write::Landing& a, const safe_write::Landing& b) {
  const bool same_entry = a.in_folder && b.in_folder && a.folder_device == b.folder_device &&
                          a.folder_inode == b.folder_inode && pdb::EqualsIgnoringCase(a.name, b.name);
  const bool same_file = a.file.exists && b.file.exists && a.file.device == b.file.device && a.file.inode == b.file.inode;
  return same_entry || same_file;
}

}  // namespace

void SetFilesTheSyncWrites(std::vector<std::filesystem::path> files) { Files() = std::move(files); }

std::optional<std::filesystem::path> FileTheSyncAlsoWrites(const safe_write::Landing& landing) {
  // Looked at now, not when they were named: links and folders may have changed.
  for (const std::filesystem::path& file : Files()) {
    if (const auto other = safe_write::LandingOf(file); other && SameLanding(landing, *other)) return file;
  }
  return std::nullopt;
}

}  // namespace cdk
