/*
 * Loads a backup file into memory, checks its record list and words the failures for the user.
 * OpenBackupFile has to fill the bytes before ReadRecordList or HasSignature can look at them.
 */
#include "viewer/data/backup_file.h"

#include <cstring>

#include "handheld/database_files.h"
#include "viewer/data/MoneyData.h"

namespace viewer_data {

std::string CouldNotOpenMessage(const std::filesystem::path& path) {
  return "Could not open file\r\n" + path.string();
}

// Only the damaged case uses `reason`. Any unlisted status, kRead included, lands there, so call
// this for failures only.
std::string FileFailureMessage(std::int32_t status, const std::filesystem::path& path,
                               const std::string& reason) {
  switch (status) {
    case kCannotOpen: return CouldNotOpenMessage(path);
    case kUniqueIdZero: return kOldHotSyncMessage;
    default: return "Damaged file\r\n" + path.string() + "\r\n" + reason;
  }
}

std::int32_t OpenBackupFile(const std::filesystem::path& path, BackupFile& file) {
  auto bytes = handheld::ReadWholeFile(path);
  if (!bytes) return kCannotOpen;
  file.bytes = std::move(*bytes);
  return kRead;
}

std::int32_t ReadRecordList(BackupFile& file, std::string& reason) {
  handheld::ContainerError error;
  auto list = handheld::ReadRecordList(file.bytes, &error);
  if (!list) {
    reason = error.reason;
    return kDamaged;
  }
  file.list = std::move(*list);
  return kRead;
}

bool HasSignature(const BackupFile& file, std::string_view signature) {
  // The size test runs first so that memcmp never reads past a file shorter than the signature.
  return file.bytes.size() >= signature.size() &&
         std::memcmp(file.bytes.data(), signature.data(), signature.size()) == 0;
}

// Takes a zero-based index and shows it one-based: index 0 gives "Record 1".
std::string RecordReason(std::size_t index, std::string_view what) {
  return "Record " + std::to_string(index + 1) + " " + std::string(what);
}

void AppendName(Array<MV_CAT>& list, std::string_view name, std::int32_t id) {
  // Skipped names leave the list shorter than the file, so positions need not match record
  // numbers.
  if (name.empty()) return;
  MV_CAT entry{};
  CopyField(entry.name, name);
  entry.id = id;
  list.Insert(-1, entry);
}

}  // namespace viewer_data
