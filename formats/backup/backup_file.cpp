/*
 * Loads a backup folder into a LoadTarget, one FileStep at a time. For each step LoadFiles finds
 * the file, and ReadStep opens it, checks its signature, parses its record list and passes that to
 * the step's own reader, which fills the target. The first failure that is not an optional file
 * failing to open ends the load with a message, and what was already loaded is discarded. AddName
 * and RecordReason serve such readers, while BackupTime separately dates a backup by its newest
 * file.
 */
#include "formats/backup/backup_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "formats/pdb/database_files.h"

namespace backup {
namespace {

constexpr char kOutOfMemory[] = "There is not enough memory to load it.";

std::int32_t CheckSignature(pdb::SourceFile& file, std::string_view signature, std::string& reason) {
  std::uint8_t start[pdb::kPdbNameSize];
  // The cap keeps the read inside `start`; a signature longer than that is compared on its first
  // kPdbNameSize bytes only. It is a prefix test, so "Abc" also accepts a file named "AbcDef".
  const std::size_t n = std::min(signature.size(), sizeof start);
  if (file.size() < n) {
    reason = "The file is too short to hold a database name.";
    return kNoSignature;
  }
  if (const outcome::Result<> read = file.ReadAt(0, std::span(start, n)); !read) {
    reason = read.failure().message;
    return kCannotOpen;
  }
  if (std::memcmp(start, signature.data(), n) != 0) {
    reason = "Its database name does not begin with \"" + std::string(signature) + "\".";
    return kNoSignature;
  }
  return kRead;
}

// The record a reader stopped at for want of a unique ID: the first without one.
std::string RecordWithoutUniqueId(const pdb::RecordFile& file) {
  std::size_t i = 0;
  while (i < file.size() && file.UniqueId(i) != 0) ++i;
  // With unique IDs 5, 9 and 0 the loop stops at index 2 and the text reads "Record 3 has no
  // unique ID."
  return RecordReason(i, "has no unique ID.");
}

// At most as many entries as the records' bytes can hold: a header that
// claims more records than the file has bytes for reserves no more.
std::size_t RoomFor(const pdb::RecordFile& file, std::size_t fixed_size) {
  const std::size_t data = file.bytes.size() - file.list.entries.front().offset;
  // A header claiming 60000 records over 1000 bytes of data, at 20 fixed bytes each, reserves 50.
  // The lower bound of 1 avoids dividing by zero for a step with no fixed size.
  return std::min(file.size(), data / std::max<std::size_t>(fixed_size, 1));
}

// `count` is set only on full success, so a failed step leaves the caller's 0 in place.
std::int32_t ReadStep(const pdb::FileSource& files, const std::filesystem::path& path, const FileStep& step,
                      LoadTarget& target, std::string& reason, std::size_t& count) {
  const outcome::Result<std::unique_ptr<pdb::SourceFile>> source = files.Open(path);
  if (!source) {
    reason = source.failure().message;
    return kCannotOpen;
  }
  // Checked before the record list is parsed, so a wrong file is turned away after reading a few
  // bytes. A null signature skips the test.
  if (step.signature != nullptr) {
    if (const std::int32_t status = CheckSignature(**source, step.signature, reason); status != kRead) return status;
  }
  pdb::RecordFile file;
  switch (pdb::ReadRecordFile(**source, file, &reason)) {
    case pdb::ReadStatus::kRead:
      break;
    case pdb::ReadStatus::kUnreadable:
      return kCannotOpen;
    case pdb::ReadStatus::kDamaged:
      return kDamaged;
  }
  target.Reserve(step.list, RoomFor(file, step.fixed_size));
  if (const std::int32_t status = step.read(file, step.list, target, reason); status != kRead) {
    // A reason given by the step's reader takes precedence; the search for the record runs only
    // when it left none.
    if (status == kUniqueIdZero && reason.empty()) reason = RecordWithoutUniqueId(file);
    return status;
  }
  count = file.size();
  return kRead;
}

}  // namespace

std::string FileFailureMessage(std::int32_t status, const std::filesystem::path& path,
                               const std::string& reason) {
  std::string message;
  switch (status) {
    case kCannotOpen: message = kCouldNotOpenMessage; break;
    case kUniqueIdZero: message = kOldHotSyncMessage; break;
    case kNoSignature: message = kSignatureMessage; break;
    // Besides kDamaged, this takes any other status a step's reader may return.
    default: message = kDamagedMessage; break;
  }
  message += "\r\n" + path.string();
  if (!reason.empty()) message += "\r\n" + reason;
  return message;
}

std::string RecordReason(std::size_t index, std::string_view what) {
  // Indexes count from 0 and the message from 1, so index 0 is "Record 1".
  return "Record " + std::to_string(index + 1) + " " + std::string(what);
}

outcome::Result<> LoadFiles(const pdb::FileSource& files, const std::filesystem::path& folder,
                            std::span<const FileStep> steps, LoadTarget& target, std::size_t* read_counts) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const FileStep& step = steps[i];
    std::string reason;
    std::size_t count = 0;
    std::int32_t status;
    // Declared outside the try block so that the failure message can name the file after an
    // exception, if the search had got that far.
    std::filesystem::path path;
    try {
      path = files.Find(folder, step.file);
      status = ReadStep(files, path, step, target, reason, count);
    } catch (const std::bad_alloc&) {
      status = kDamaged;
      // Running out of memory is reported as kDamaged with this reason, which also makes the code
      // below discard a half-filled target, even on the first step.
      reason = kOutOfMemory;
    } catch (const std::length_error&) {
      status = kDamaged;
      reason = kOutOfMemory;
    }
    // The array needs room for as many entries as there are steps. A step that failed or was
    // skipped gets 0.
    if (read_counts != nullptr) read_counts[i] = count;
    // Being optional excuses only a file that cannot be opened or read. One that is damaged or has
    // the wrong signature still ends the load.
    if (status == kCannotOpen && step.optional) continue;
    if (status != kRead) {
      // Nothing was read before the first file opened and showed its signature.
      if (i > 0 || status == kDamaged || status == kUniqueIdZero) target.Discard();
      return outcome::Failure{FileFailureMessage(status, path, reason)};
    }
  }
  return {};
}

void AddName(LoadTarget& target, List list, std::string_view name, std::int32_t id, bool deleted) {
  // An empty name adds no entry, and its deletion is not noted either.
  if (name.empty()) return;
  MV_CAT entry{};
  CopyField(entry.name, name);
  entry.id = id;
  target.AddName(list, entry);
  if (deleted) target.NoteDeleted(list, id);
}

std::optional<std::int64_t> BackupTime(const std::filesystem::path& folder, std::int32_t generation) {
  static constexpr const char* kFirst[] = {kFirstTransactionFile, kFirstAccountFile, kFirstCurrencyFile,
                                           kFirstCategoryFile, kFirstTripFile, kFirstProjectFile};
  static constexpr const char* kCurrent[] = {kRegularFile, kRepeatingFile, kAccountFile, kCurrencyFile,
                                             kCategoryFile, kTripFile, kProjectFile};
  std::optional<std::filesystem::file_time_type> latest;
  // Generation 1 picks the first set of names, and any other value the current set.
  for (const char* name : generation == 1 ? std::span<const char* const>(kFirst) : std::span<const char* const>(kCurrent)) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(pdb::FindDatabaseFile(folder, name), ec);
    // A file whose time cannot be read, for example because it is missing, is passed over. The
    // result is empty only when that holds for the whole set.
    if (!ec && (!latest || time > *latest)) latest = time;
  }
  if (!latest) return std::nullopt;
  // The epoch of file_clock is left to the implementation, so the time is converted to the system
  // clock before seconds are counted from 1970.
  const auto since_1970 = std::chrono::file_clock::to_sys(*latest).time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since_1970).count();
}

}  // namespace backup
