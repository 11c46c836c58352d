// One backup file held in memory with its checked record list, and the small
// pieces every reader of both generations shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handheld/pdb.h"
#include "handheld/record_layouts.h"
#include "viewer/data/MoneyData.h"

namespace viewer_data {

// Backup file names of the two generations, in loading order.
inline constexpr char kRegularFile[] = "ruv_w_db.pdb";
inline constexpr char kRepeatingFile[] = "ruv_m_db.pdb";
inline constexpr char kAccountFile[] = "ruv_w_account.pdb";
inline constexpr char kCurrencyFile[] = "ruv_w_currency.pdb";
inline constexpr char kCategoryFile[] = "ruv_w_category.pdb";
inline constexpr char kTripFile[] = "ruv_w_trip.pdb";
inline constexpr char kProjectFile[] = "ruv_w_project.pdb";

inline constexpr char kFirstTransactionFile[] = "ruvdb.pdb";
inline constexpr char kFirstAccountFile[] = "ruvaccount.pdb";
inline constexpr char kFirstCurrencyFile[] = "ruvcurrency.pdb";
inline constexpr char kFirstCategoryFile[] = "ruvcategory.pdb";
inline constexpr char kFirstTripFile[] = "ruvtrip.pdb";
inline constexpr char kFirstProjectFile[] = "ruvproject.pdb";

// Reader statuses.
inline constexpr std::int32_t kRead = 0;
inline constexpr std::int32_t kCannotOpen = 1;
inline constexpr std::int32_t kUniqueIdZero = 2;
inline constexpr std::int32_t kDamaged = 3;

inline constexpr char kSignatureMessage[] = "Not valid signature!";
inline constexpr char kOldHotSyncMessage[] =
    "Probably you are using an old, not supported version of 3Com HotSync manager.\r\n"
    "Only HotSync manager 3.0 and later is supported.";

std::string CouldNotOpenMessage(const std::filesystem::path& path);
// The text for a reader status other than kRead.
std::string FileFailureMessage(std::int32_t status, const std::filesystem::path& path,
                               const std::string& reason);

struct BackupFile {
  std::vector<std::uint8_t> bytes;
  handheld::RecordList list;

  std::size_t count() const { return list.size(); }
  handheld::RecordBytes Record(std::size_t i) const { return list.Record(bytes, i); }
  std::uint8_t Category(std::size_t i) const {
    return list.entries[i].attributes & handheld::record_attr::kCategoryMask;
  }
  std::uint32_t UniqueId(std::size_t i) const { return list.entries[i].unique_id; }
};

// Reads the whole file; kCannotOpen when it cannot be read.
std::int32_t OpenBackupFile(const std::filesystem::path& path, BackupFile& file);
// Reads the record list of an opened file (header, count, offsets), closing
// it with an entry at the file's length; kDamaged with `reason` when it does
// not fit the file.
std::int32_t ReadRecordList(BackupFile& file, std::string& reason);

// Whether the file's database name begins with `signature`.
bool HasSignature(const BackupFile& file, std::string_view signature);

// A text with bytes but no terminator inside its record.
inline bool IsUnterminated(const handheld::RecordText& t) { return !t.terminated && !t.text.empty(); }
std::string RecordReason(std::size_t index, std::string_view what);

inline constexpr char kShortRecord[] = "is shorter than its fixed fields.";
inline constexpr char kUnterminatedText[] = "has a text without its terminator.";

// Reads the record list of an opened file and calls visit(file, i) for each
// record in list order until it returns a status other than kRead. Room in
// `into` is reserved once for all records.
template <typename T, typename Visit>
std::int32_t ReadEachRecord(BackupFile& file, Array<T>& into, std::string& reason, Visit visit) {
  if (ReadRecordList(file, reason) != kRead) return kDamaged;
  into.Reserve(into.count() + static_cast<std::int32_t>(file.count()));
  for (std::size_t i = 0; i < file.count(); ++i) {
    if (const std::int32_t status = visit(file, i); status != kRead) return status;
  }
  return kRead;
}

// The same for a file not yet opened; kCannotOpen when it cannot be read.
template <typename T, typename Visit>
std::int32_t ReadEachRecord(const std::filesystem::path& path, Array<T>& into, std::string& reason,
                            Visit visit) {
  BackupFile file;
  if (OpenBackupFile(path, file) != kRead) return kCannotOpen;
  return ReadEachRecord(file, into, reason, visit);
}

// Copies `text` into a fixed field, cut to fit with its terminator.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = '\0';
}

// Appends a name-list entry unless its name is empty.
void AppendName(Array<MV_CAT>& list, std::string_view name, std::int32_t id);

}  // namespace viewer_data
