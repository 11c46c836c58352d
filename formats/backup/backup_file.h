// The pieces every reader of both generations' backup files shares: the file
// names, the reader statuses and their messages, and reading a folder's files
// record by record through one table of steps.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/backup/load_target.h"
#include "formats/pdb/pdb.h"
#include "formats/pdb/record_layouts.h"
#include "outcome/outcome.h"

namespace pdb {
class FileSource;
}

namespace backup {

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
inline constexpr std::int32_t kNoSignature = 4;

inline constexpr char kCouldNotOpenMessage[] = "Could not open file";
inline constexpr char kSignatureMessage[] = "Not valid signature!";
inline constexpr char kOldHotSyncMessage[] =
    "Probably you are using an old, not supported version of 3Com HotSync manager.\r\n"
    "Only HotSync manager 3.0 and later is supported.";
inline constexpr char kDamagedMessage[] = "Damaged file";

// The text for a reader status other than kRead: the status's own text, then
// on lines of their own the file's path and, when known, what is wrong with
// it (the system's reason, or what in the file is wrong).
std::string FileFailureMessage(std::int32_t status, const std::filesystem::path& path,
                               const std::string& reason);

// A text with bytes but no terminator inside its record.
inline bool IsUnterminated(const pdb::RecordText& t) { return !t.terminated && !t.text.empty(); }
std::string RecordReason(std::size_t index, std::string_view what);

inline constexpr char kShortRecord[] = "is shorter than its fixed fields.";
inline constexpr char kUnterminatedText[] = "has a text without its terminator.";

// Reads the records of `file` into `target` in list order, or returns the
// status of the first that fails (with `reason` for kDamaged).
using RecordReader = std::int32_t (*)(const pdb::RecordFile& file, List list, LoadTarget& target, std::string& reason);

// Whether entry i is a record the handheld has deleted and whose data it
// has freed. The entry stays until the next sync purges it: no damage, and
// nothing to read.
inline bool IsDeleted(const pdb::RecordFile& file, std::size_t i) {
  return (file.Attributes(i) & pdb::record_attr::kDeleted) != 0;
}
inline bool IsDeletedWithoutData(const pdb::RecordFile& file, std::size_t i) {
  return IsDeleted(file, i) && file.Record(i).empty();
}

// Calls read(i) for each record in list order, deleted ones without data
// aside, until it returns a status other than kRead, and returns that
// status. Readers loop through this, so that the per-record work is inlined.
template <typename ReadOne>
std::int32_t ForEachRecord(const pdb::RecordFile& file, ReadOne read) {
  const std::size_t count = file.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (IsDeletedWithoutData(file, i)) continue;
    if (const std::int32_t status = read(i); status != kRead) return status;
  }
  return kRead;
}

// One file of a load.
struct FileStep {
  const char* file;
  List list;                 // what its records fill
  std::size_t fixed_size;    // the least bytes a record can have
  RecordReader read;
  const char* signature = nullptr;  // what its database name must begin with, if anything
  bool optional = false;     // a missing file is no failure
};

// Reads each step's file in `folder` in order. The first failure discards
// what was read (unless nothing was) and fails the load with its message
// (FileFailureMessage). A step's file that runs out of memory is reported
// as damaged. `read_counts`, when given, receives each step's number of
// records read.
outcome::Result<> LoadFiles(const pdb::FileSource& files, const std::filesystem::path& folder,
                            std::span<const FileStep> steps, LoadTarget& target,
                            std::size_t* read_counts = nullptr);

// Reads a transaction file through decode(i, record), which sets every
// field of the record but its serial and returns nullptr, or what is wrong
// with record i. The records up to the first one shorter than `fixed_size`
// (those alone can be read), deleted ones without data aside, are added to
// `target` in one piece, each with its entry's unique ID and attributes.
template <typename Decode>
std::int32_t ReadTransactions(const pdb::RecordFile& file, std::size_t fixed_size, LoadTarget& target,
                              std::string& reason, Decode decode) {
  const std::size_t count = file.size();
  std::size_t end = 0, kept = 0;
  for (; end < count; ++end) {
    if (IsDeletedWithoutData(file, end)) continue;
    if (file.Record(end).size() < fixed_size) break;
    ++kept;
  }
  const LoadTarget::AddedRecords added = target.AddRecords(kept);
  std::size_t k = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (IsDeletedWithoutData(file, i)) continue;
    MV_RECORD& record = added.records[k];
    if (const char* what = decode(i, record)) {
      reason = RecordReason(i, what);
      return kDamaged;
    }
    record.serial = added.first_serial + static_cast<std::int32_t>(k);
    added.origins[k] = {file.UniqueId(i), file.Attributes(i)};
    ++k;
  }
  if (end < count) {
    reason = RecordReason(end, kShortRecord);
    return kDamaged;
  }
  return kRead;
}

// A RecordReader from a reader of one record.
using OneRecordReader = std::int32_t (*)(const pdb::RecordFile& file, std::size_t i, List list, LoadTarget& target,
                                         std::string& reason);
template <OneRecordReader ReadOne>
std::int32_t EachRecord(const pdb::RecordFile& file, List list, LoadTarget& target, std::string& reason) {
  return ForEachRecord(file, [&](std::size_t i) { return ReadOne(file, i, list, target, reason); });
}

// Copies `text` into a fixed field, cut to fit with its terminator.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = '\0';
}

// The same, with the rest of the field zeroed.
template <std::size_t N>
void CopyPaddedField(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  CopyField(field, text);
}

// Adds a name-list entry unless its name is empty, noting it `deleted`.
void AddName(LoadTarget& target, List list, std::string_view name, std::int32_t id, bool deleted = false);

// When the backup in `folder` was made: the latest modification time of the
// database files of `generation` (1 the first, else the current one), in
// seconds since 1970 UTC; none when none of them is there.
std::optional<std::int64_t> BackupTime(const std::filesystem::path& folder, std::int32_t generation);

}  // namespace backup
