// The conduit's work in a synchronisation where the handheld overwrites the
// desktop: every transaction of the handheld, names resolved, into the
// user's folder; then the deleted transactions are purged.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/database_copy.h"
#include "conduit/dump_history.h"
#include "formats/dump/transaction_file.h"
#include "formats/pdb/date_memo.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/record_layouts.h"
#include "platform/cdk/conduit_api.h"
#include "platform/cdk/sync_manager.h"
#include "safe_write/atomic_file.h"

namespace conduit {

// The dump's own failures are negative; the sync manager's statuses positive.
namespace dump_status {
inline constexpr std::int32_t kLineNotWritten = dump::kLineNotWritten;
inline constexpr std::int32_t kFileNotCreated = -2;
inline constexpr std::int32_t kHeaderNotWritten = -3;
inline constexpr std::int32_t kFileNotClosed = -4;
inline constexpr std::int32_t kShortRecord = -5;  // shorter than its layout's fixed fields
inline constexpr std::int32_t kFileWrittenByTheSync = -6;  // the dump leads to a file another step writes
inline constexpr std::int32_t kHistoryNotKept = -7;  // an earlier dump or this sync's databases not in the history
}  // namespace dump_status

// The byte of the application preference that picks the output form.
inline constexpr std::size_t kFormPreferenceByte = 54;

// A day count as the C library's "%x" writes that calendar day, with no
// time-zone shift.
std::string DateText(std::uint16_t days);

class TransactionDump {
 public:
  TransactionDump();

  // Returns 0, the status of the sync manager call that failed, or a
  // dump_status. Every failure is in the HotSync log.
  std::int32_t DumpTransactions(const SyncProperties& properties);

 private:
  enum Database { kTransactions, kAccounts, kCurrencies, kCategories, kTrips, kProjects, kDatabaseCount };

  std::int32_t WriteAllTransactions(const SyncProperties& properties, std::optional<safe_write::AtomicFile>& file,
                                    std::string& path);
  std::int32_t DumpRecord(safe_write::AtomicFile& file, std::uint16_t index, const dump::OutputFormat& format);
  std::int32_t CleanUp(std::optional<safe_write::AtomicFile>& file, const std::string& path, std::int32_t status);

  // The history (dump_history.h): the account, currency and name databases
  // copied whole, one database open at a time as for the lookups; the dump
  // in place kept before `file` replaces it (false, logged, with `file`
  // dropped, when it cannot be: the dump in place then stays); this sync's
  // entry; the bounds.
  std::int32_t CopyNameDatabases();
  bool KeepReplacedDump(std::optional<safe_write::AtomicFile>& file, const std::string& path);
  bool AddHistoryEntry();
  void PruneHistory(const SyncProperties& properties);

  // The row of a transaction record with every name looked up; null when a
  // lookup failed (logged, `status` set). Leaves every database closed. The
  // row is the dump's own, overwritten by the next record.
  const dump::TransactionRow* DecodeTransaction(pdb::RecordBytes record, std::int32_t& status);
  bool LookUpAccounts(const pdb::TransactionFields& fields, dump::TransactionRow& row, std::int32_t& status);
  bool LookUpCurrency(std::uint8_t id, dump::TransactionRow& row, std::int32_t& status);
  bool LookUpListName(Database db, std::uint8_t id, std::string& name, std::int32_t& status);

  // Sync manager calls; a failure is logged as "<call> <label> failed".
  bool OpenForLookup(Database db, std::int32_t& status);
  bool CloseAfterLookup(Database db, std::int32_t& status);
  std::optional<pdb::RecordBytes> ReadById(Database db, std::uint32_t id, std::string_view label, std::int32_t& status);
  // Record `id` decoded with its layout; none when the read failed or the
  // record is too short for the layout (logged).
  template <typename Decode>
  auto ReadFields(Database db, std::uint32_t id, std::string_view label, Decode decode, std::int32_t& status);

  // Names on the handheld, in the order of Database. Each is a
  // NUL-terminated literal, as SyncOpenDB takes it.
  static constexpr std::array<std::string_view, kDatabaseCount> kDatabaseNames = {
      pdb::kTransactionDb, pdb::kAccountDb, pdb::kCurrencyDb, pdb::kCategoryDb, pdb::kTripDb, pdb::kProjectDb};

  // Inline (below): both source files make these calls several times a record.
  std::int32_t Open(Database db);
  std::int32_t Close(Database db);
  std::int32_t ReadPreference();
  SyncRecordRequest RecordRequest(Database db);
  pdb::RecordBytes Received(const SyncRecordRequest& request) const;

  std::array<DbHandle, kDatabaseCount> handles_{};
  std::array<bool, kDatabaseCount> open_{};
  // Receives the preference and every record; holds the largest record a
  // handheld database can have, so no record is cut.
  std::vector<std::uint8_t> buffer_;
  dump::TransactionRow row_;
  // This sync's history, once the dump's file is known; the copies in the order of Database.
  std::optional<DumpHistory> history_;
  std::vector<DatabaseCopy> copies_;
  pdb::DateMemo dates_{[](std::int32_t days) { return DateText(static_cast<std::uint16_t>(days)); }};
};

inline std::int32_t TransactionDump::Open(Database db) {
  const std::int32_t status = SyncOpenDB(kDatabaseNames[db].data(), 0, &handles_[db], open_mode::kRead);
  if (status == 0) open_[db] = true;
  return status;
}

inline std::int32_t TransactionDump::Close(Database db) {
  const std::int32_t status = SyncCloseDB(handles_[db]);
  if (status == 0) open_[db] = false;
  return status;
}

inline SyncRecordRequest TransactionDump::RecordRequest(Database db) {
  SyncRecordRequest request;
  request.db = handles_[db];
  request.buffer = buffer_.data();
  // The size field is 16 bits wide: the largest record is one byte short of the buffer.
  request.buffer_size = static_cast<std::uint16_t>(std::min<std::size_t>(buffer_.size(), 0xFFFF));
  return request;
}

inline pdb::RecordBytes TransactionDump::Received(const SyncRecordRequest& request) const {
  return {buffer_.data(), std::min<std::size_t>(request.record_size, buffer_.size())};
}

// Before a single byte of a file of the conduit's is written: 0 when `file`
// (opened for `path`) is free, else a dump_status, having logged that the
// file leads to one the synchronisation writes in another step, which would
// replace it or be replaced by it.
std::int32_t RefuseAFileTheSyncWrites(const safe_write::AtomicFile& file, const std::string& path);

// The library's one dump: the conduit is not re-entrant.
std::int32_t DumpTransactions(const SyncProperties& properties);

}  // namespace conduit
