/*
 * Writes the handheld's transactions, names looked up, to a text file in the user's folder, then
 * purges the deleted ones once that file is in place and the history has its entry.
 * DumpTransactions resets the state of the last run, WriteAllTransactions goes through the steps
 * in order, and CleanUp follows whatever status came back. The optional `file` links them: while
 * it holds a good file, CleanUp commits it, so a step that must leave the previous dump alone
 * empties it first. The preference and the records share buffer_, so bytes read into it last only
 * until the next read.
 */
#include "conduit/transaction_dump.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_files.h"

namespace conduit {
namespace {

constexpr std::uint16_t kPreferenceId = 0;

void Log(const char* message) { LogAddEntry(message, log_activity::kFailure, 0); }

// After the line that says what failed, the file and the system's reason.
void LogReason(const outcome::Result<>& failed) { Log(failed.failure().message.c_str()); }

// The dump never waits for a FIFO that nobody reads, nor forever for one
// whose reader takes nothing.
constexpr safe_write::AtomicFile::Options kDumpFile = {.special =
                                                           safe_write::AtomicFile::Special::kWriteWithoutWaiting};

std::optional<dump::OutputForm> FormOfPreference(std::uint8_t byte) {
  if (byte == 0) return dump::OutputForm::kTabSeparated;
  if (byte == 1) return dump::OutputForm::kCommaSeparated;
  return std::nullopt;
}

bool IsSeparator(char c) {
  return c == '/' || (std::filesystem::path::preferred_separator == '\\' && c == '\\');
}

// The file in the user's folder; the folder itself when the form is unknown.
std::string OutputPath(const SyncProperties& properties, std::optional<dump::OutputForm> form) {
  // strnlen stops at the end of the array, so a folder that fills the field without a NUL is still
  // read within bounds.
  std::string path(properties.local_path, strnlen(properties.local_path, sizeof properties.local_path));
  if (!form) return path;
  // "a/b" gets a separator before the file name and "a/b/" does not. An empty folder gets none
  // either, which keeps the name relative instead of placing it at the root.
  if (!path.empty() && !IsSeparator(path.back())) path += std::filesystem::path::preferred_separator;
  return path + dump::OutputFileName(*form);
}

}  // namespace

// On a nonzero return the caller has to drop its file, as WriteAllTransactions does. A file left
// in the optional would still have a good status, and CleanUp would commit it over the very file
// this check protects.
std::int32_t RefuseAFileTheSyncWrites(const safe_write::AtomicFile& file, const std::string& path) {
  const std::optional<std::filesystem::path> shared = cdk::FileTheSyncAlsoWrites(file.landing());
  if (!shared) return 0;
  LogAddFormattedEntry(log_activity::kFailure, 0, "fopen(%s) failed", path.c_str());
  LogAddFormattedEntry(log_activity::kFailure, 0,
                       "%s: leads to %s, which the synchronisation writes too: nothing is written, nothing purged",
                       path.c_str(), shared->c_str());
  return dump_status::kFileWrittenByTheSync;
}

TransactionDump::TransactionDump() : buffer_(pdb::kMaxRecordSize) {
  // Built in the order of kDatabaseNames, so a Database value indexes copies_ as it does handles_
  // and open_.
  for (const std::string_view name : kDatabaseNames) copies_.emplace_back(name);
}

std::int32_t TransactionDump::DumpTransactions(const SyncProperties& properties) {
  // The object outlives a run, and a failed close leaves its flag set. Without this reset CleanUp
  // would try to close a handle from an earlier synchronisation.
  open_.fill(false);
  dates_.Clear();  // the locale may have changed since the last dump
  for (DatabaseCopy& copy : copies_) copy.Clear();
  history_.reset();
  std::optional<safe_write::AtomicFile> file;
  std::string path;
  // `file` and `path` belong to this function, so CleanUp sees them however early
  // WriteAllTransactions returned.
  const std::int32_t status = WriteAllTransactions(properties, file, path);
  return CleanUp(file, path, status);
}

std::int32_t TransactionDump::WriteAllTransactions(const SyncProperties& properties,
                                                   std::optional<safe_write::AtomicFile>& file, std::string& path) {
  if (const std::int32_t status = Open(kTransactions)) {
    Log("SyncOpenDB 1 failed");
    return status;
  }
  if (const std::int32_t status = ReadPreference()) {
    Log("SyncReadAppPreference failed");
    return status;
  }
  const std::uint8_t form_byte = buffer_[kFormPreferenceByte];
  const std::optional<dump::OutputForm> form = FormOfPreference(form_byte);
  path = OutputPath(properties, form);
  if (!form) {
    LogAddFormattedEntry(log_activity::kFailure, 0, "fopen(%s) failed", path.c_str());
    LogAddFormattedEntry(log_activity::kFailure, 0, "%s: the preference asks for output form %u, neither 0 nor 1",
                         path.c_str(), unsigned{form_byte});
    // Status 0 although no dump was made: the refusal is only logged. No file has been opened and
    // the purge is not reached, so the handheld keeps its deleted transactions.
    return 0;
  }
  // The previous dump stays until this one is complete.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Has to be set before `file`: CleanUp calls KeepReplacedDump for any good file, and that
  // dereferences history_ unchecked.
  history_.emplace(std::filesystem::path(path).parent_path(),
                   std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  file.emplace(path, kDumpFile);
  if (!file->status()) {
    LogAddFormattedEntry(log_activity::kFailure, 0, "fopen(%s) failed", path.c_str());
    LogReason(file->status());
    file.reset();
    return dump_status::kFileNotCreated;
  }
  if (const std::int32_t status = RefuseAFileTheSyncWrites(*file, path)) {
    file.reset();
    return status;
  }
  if (const outcome::Result<> header = dump::WriteHeader(*file, *form); !header) {
    LogReason(header);
    return dump_status::kHeaderNotWritten;
  }
  std::uint16_t count = 0;
  if (const std::int32_t status = SyncGetDBRecordCount(handles_[kTransactions], &count)) {
    Log("SyncGetDBRecordCount failed");
    return status;
  }
  const dump::OutputFormat format(*form);
  copies_[kTransactions].Reserve(count);
  // An error on one record ends the loop, and CleanUp then commits the lines written up to it. The
  // purge is skipped, so the records not reached stay available for a later dump.
  for (std::uint16_t i = 0; i < count; ++i) {
    if (const std::int32_t status = DumpRecord(*file, i, format)) return status;
  }
  if (const std::int32_t status = CopyNameDatabases()) return status;
  // The purge drops records that then live only in the dumps: this one must
  // be a regular file in place, every line on disk, and every earlier one
  // kept, before.
  if (!KeepReplacedDump(file, path)) return dump_status::kHistoryNotKept;
  if (const outcome::Result<> committed = file->Commit(); !committed) {
    LogAddFormattedEntry(log_activity::kFailure, 0, "fclose(%s) failed", path.c_str());
    LogReason(committed);
    file.reset();
    return dump_status::kFileNotClosed;
  }
  // The kind and the parted links are asked of the file object, so both questions come after the
  // commit and before the reset.
  const bool in_place = file->kind() == safe_write::AtomicFile::Kind::kReplaced;
  if (file->parted_links()) {
    LogAddFormattedEntry(log_activity::kText, 0, "%s: its other hard links keep the previous dump", path.c_str());
  }
  file.reset();
  // The lines may have gone to a FIFO, where nothing shows that the reader kept them. Purging now
  // could lose the deleted transactions for good.
  if (!in_place) {
    LogAddFormattedEntry(log_activity::kFailure, 0,
                         "%s is not a regular file: the deleted transactions stay on the handheld", path.c_str());
    return 0;
  }
  // On failure the new dump is already in place, but the return comes before the purge, so the
  // deleted records are still on the handheld.
  if (!AddHistoryEntry()) return dump_status::kHistoryNotKept;
  if (const std::int32_t status = SyncPurgeDeletedRecs(handles_[kTransactions])) {
    Log("SyncPurgeDeletedRecs failed");
    return status;
  }
  // Comes last, so a run that fails at an earlier step removes nothing from the history.
  PruneHistory(properties);
  return 0;
}

std::int32_t TransactionDump::DumpRecord(safe_write::AtomicFile& file, std::uint16_t index,
                                         const dump::OutputFormat& format) {
  SyncRecordRequest request = RecordRequest(kTransactions);
  request.record_index = index;
  if (const std::int32_t status = SyncReadRecordByIndex(request)) {
    Log("SyncReadRecordByIndex failed");
    return status;
  }
  // Copied before decoding, because the name lookups read other records into the same buffer_. It
  // also precedes the test for deleted records, so the copy includes entries whose data is gone.
  copies_[kTransactions].Add(request, Received(request));
  // The handheld frees a deleted record's data and keeps its entry until the
  // purge: there is nothing to write.
  if ((request.attributes & pdb::record_attr::kDeleted) != 0 && request.record_size == 0) return 0;
  std::int32_t status = 0;
  const dump::TransactionRow* row = DecodeTransaction(Received(request), status);
  if (row == nullptr) return status;
  if (const int written = dump::WriteTransactionToFile(file, *row, format); written != 0) {
    Log("WriteTransactionToFile failed");
    LogReason(file.status());
    return written;
  }
  // Decoding closed it for the lookups.
  if (const std::int32_t reopened = Open(kTransactions)) {
    Log("SyncOpenDB 1 failed");
    return reopened;
  }
  return 0;
}

std::int32_t TransactionDump::CleanUp(std::optional<safe_write::AtomicFile>& file, const std::string& path,
                                      std::int32_t status) {
  // A dump that ended early keeps the lines written so far, unless writing
  // itself failed, or the history cannot keep the previous dump: then the
  // previous dump stays whole.
  if (file && file->status()) {
    if (!KeepReplacedDump(file, path)) {
      // The first failure wins: here and below, a later error replaces the status only when it is
      // still 0.
      if (status == 0) status = dump_status::kHistoryNotKept;
    } else if (const outcome::Result<> committed = file->Commit(); !committed) {
      LogAddFormattedEntry(log_activity::kFailure, 0, "fclose(%s) failed", path.c_str());
      LogReason(committed);
      if (status == 0) status = dump_status::kFileNotClosed;
    }
  }
  file.reset();
  for (int db = kTransactions; db < kDatabaseCount; ++db) {
    // After an early return any of the databases may be open, so the flags decide. A close that
    // fails does not stop the others from being closed.
    if (!open_[db]) continue;
    if (const std::int32_t closed = Close(static_cast<Database>(db))) {
      Log("SyncDBClose failed");
      if (status == 0) status = closed;
    }
  }
  return status;
}

// Must run before Commit, which replaces the dump this call preserves. Emptying `file` on failure
// also keeps CleanUp from trying again and committing after all.
bool TransactionDump::KeepReplacedDump(std::optional<safe_write::AtomicFile>& file, const std::string& path) {
  const outcome::Result<> kept = history_->KeepReplaced(path);
  if (kept) return true;
  LogAddFormattedEntry(log_activity::kFailure, 0, "%s: the history cannot keep the dump in place, which stays",
                       path.c_str());
  LogReason(kept);
  file.reset();
  return false;
}

bool TransactionDump::AddHistoryEntry() {
  const outcome::Result<> added = history_->AddEntry(copies_);
  if (added) return true;
  LogAddFormattedEntry(log_activity::kFailure, 0,
                       "%s: the history cannot keep this sync's databases: the deleted transactions stay on the "
                       "handheld", added.failure().message.c_str());
  return false;
}

void TransactionDump::PruneHistory(const SyncProperties& properties) {
  const HistoryBounds bounds{properties.history_keep_syncs, properties.history_keep_days,
                             properties.history_prune_purged != 0};
  // What was pruned is logged as plain text and leaves the status of the run unchanged.
  for (const std::string& line : history_->Prune(bounds)) LogAddEntry(line.c_str(), log_activity::kText, 0);
}

std::int32_t TransactionDump::ReadPreference() {
  // A preference shorter than the form byte reads as the tab form, not as
  // whatever the buffer held before; no other byte of it is read.
  std::memset(buffer_.data(), 0, kFormPreferenceByte + 1);
  SyncPreferenceRequest request;
  request.creator = pdb::FourCC(pdb::kCreatorId);
  request.preference_id = kPreferenceId;
  request.saved = 1;
  request.buffer_size = static_cast<std::uint32_t>(buffer_.size());
  request.buffer = buffer_.data();
  return SyncReadAppPreference(request);
}

std::int32_t DumpTransactions(const SyncProperties& properties) {
  // Constructed on the first call and reused, so buffer_ is allocated once; DumpTransactions
  // clears what must not carry over.
  static TransactionDump dump;
  return dump.DumpTransactions(properties);
}

}  // namespace conduit
