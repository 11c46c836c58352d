// DecodeTransaction: a transaction record and the names it refers to; and
// the databases of those names copied whole for the history. At most one
// handheld database is open at a time, each only for its lookup or copy.
#include <ctime>

#include "conduit/transaction_dump.h"
#include "formats/pdb/day_count.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_manager.h"

namespace conduit {
namespace {

// How the log names each database, in the order of TransactionDump::Database.
constexpr std::array<std::string_view, 6> kLabels = {"<Transaction DB>", "<Account DB>",
                                                     "<Currency DB>",    "<Category DB>",
                                                     "<Trip DB>",        "<Project DB>"};
constexpr std::string_view kTransferLabel = "<Account DB - Transfer >";

[[gnu::cold]] void LogFailure(std::string_view call, std::string_view label) {
  // Appended piece by piece: "+" chains trip a false -Wrestrict in GCC 12.
  std::string message(call);
  message += ' ';
  message += label;
  message += " failed";
  LogAddEntry(message.c_str(), log_activity::kFailure, 0);
}

// Logs "<call> <label> failed" when `call_status` is a failure and keeps it.
inline bool Failed(std::int32_t call_status, std::string_view call, std::string_view label,
                   std::int32_t& status) {
  if (call_status == 0) return false;
  LogFailure(call, label);
  status = call_status;
  return true;
}

// A record too short for its layout fails its lookup like a failed read.
void ReportShortRecord(std::string_view label, std::int32_t& status) {
  std::string message = "Record too short ";
  message += label;
  LogAddEntry(message.c_str(), log_activity::kFailure, 0);
  status = dump_status::kShortRecord;
}

// A single space stands for an empty text. (assign(1, ' ') rather than
// assign(" "), which trips a false -Wrestrict in GCC 12.)
void AssignOrSpace(std::string& to, std::string_view text) {
  if (text.empty()) {
    to.assign(1, ' ');
  } else {
    to.assign(text);
  }
}

char Mark(std::uint8_t marks, std::uint8_t bit) { return (marks & bit) != 0 ? 'X' : ' '; }

// Everything the record itself holds, copied before the next read reuses the buffer.
void FillFromRecord(dump::TransactionRow& row, const pdb::TransactionFields& f) {
  row.amount = f.amount;
  row.rate = f.rate;
  row.cleared = Mark(f.marks, pdb::marks::kCleared);
  row.billable = Mark(f.marks, pdb::marks::kBillable);
  row.receipt = Mark(f.marks, pdb::marks::kConduitReceipt);
  AssignOrSpace(row.who, f.description.text);
  AssignOrSpace(row.note, f.note.text);
  row.transfer_id = f.transfer;
  row.transfer.assign(1, ' ');
}

}  // namespace

std::string DateText(std::uint16_t days) {
  const pdb::CalendarDate date = pdb::DaysToDate(days);
  std::tm tm{};
  tm.tm_year = date.year - 1900;
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  tm.tm_wday = (days + 5) % 7;  // 1 January 1904 was a Friday
  tm.tm_yday = days - pdb::DateToDays(date.year, 1, 1);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%x", &tm);
  return {text, length};
}

template <typename Decode>
auto TransactionDump::ReadFields(Database db, std::uint32_t id, std::string_view label, Decode decode,
                                 std::int32_t& status) {
  const std::optional<pdb::RecordBytes> record = ReadById(db, id, label, status);
  decltype(decode(*record)) fields;
  if (!record) return fields;
  fields = decode(*record);
  if (!fields) ReportShortRecord(label, status);
  return fields;
}

const dump::TransactionRow* TransactionDump::DecodeTransaction(pdb::RecordBytes record, std::int32_t& status) {
  const std::optional<pdb::TransactionFields> fields = pdb::DecodeTransactionRecord(record);
  if (!fields) {
    ReportShortRecord(kLabels[kTransactions], status);
    return nullptr;
  }
  dump::TransactionRow& row = row_;
  row.date = dates_.Text(fields->date);
  FillFromRecord(row, *fields);
  if (!CloseAfterLookup(kTransactions, status) || !LookUpAccounts(*fields, row, status) ||
      !LookUpCurrency(fields->currency, row, status) ||
      !LookUpListName(kCategories, fields->category, row.category, status) ||
      !LookUpListName(kTrips, fields->trip, row.trip, status) ||
      !LookUpListName(kProjects, fields->project, row.project, status)) {
    return nullptr;
  }
  return &row;
}

bool TransactionDump::LookUpAccounts(const pdb::TransactionFields& fields, dump::TransactionRow& row,
                                     std::int32_t& status) {
  if (!OpenForLookup(kAccounts, status)) return false;
  const auto account = ReadFields(kAccounts, fields.account, kLabels[kAccounts], pdb::DecodeAccountRecord, status);
  if (!account) return false;
  row.account.assign(account->name.text);
  row.same_currency = account->currency == fields.currency;
  if (fields.transfer != 0) {
    const auto other = ReadFields(kAccounts, fields.transfer, kTransferLabel, pdb::DecodeAccountRecord, status);
    if (!other) return false;
    row.transfer.assign(other->name.text);
  }
  return CloseAfterLookup(kAccounts, status);
}

bool TransactionDump::LookUpCurrency(std::uint8_t id, dump::TransactionRow& row, std::int32_t& status) {
  if (!OpenForLookup(kCurrencies, status)) return false;
  const auto currency = ReadFields(kCurrencies, id, kLabels[kCurrencies], pdb::DecodeCurrencyRecord, status);
  if (!currency) return false;
  row.currency.assign(currency->name.text);
  return CloseAfterLookup(kCurrencies, status);
}

// Categories, trips and projects; ID 0 means none and reads nothing.
bool TransactionDump::LookUpListName(Database db, std::uint8_t id, std::string& name, std::int32_t& status) {
  if (id == 0) {
    name.assign(1, ' ');
    return true;
  }
  if (!OpenForLookup(db, status)) return false;
  const auto entry = ReadFields(db, id, kLabels[db], pdb::DecodeNameRecord, status);
  if (!entry) return false;
  name.assign(entry->name.text);
  return CloseAfterLookup(db, status);
}

std::int32_t TransactionDump::CopyNameDatabases() {
  std::int32_t status = 0;
  if (!CloseAfterLookup(kTransactions, status)) return status;
  for (const Database db : {kAccounts, kCurrencies, kCategories, kTrips, kProjects}) {
    if (!OpenForLookup(db, status)) return status;
    std::uint16_t count = 0;
    if (Failed(SyncGetDBRecordCount(handles_[db], &count), "SyncGetDBRecordCount", kLabels[db], status)) {
      return status;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      SyncRecordRequest request = RecordRequest(db);
      request.record_index = i;
      if (Failed(SyncReadRecordByIndex(request), "SyncReadRecordByIndex", kLabels[db], status)) return status;
      copies_[db].Add(request, Received(request));
    }
    if (!CloseAfterLookup(db, status)) return status;
  }
  if (const std::int32_t reopened = Open(kTransactions)) {
    LogAddEntry("SyncOpenDB 1 failed", log_activity::kFailure, 0);
    return reopened;
  }
  return 0;
}

bool TransactionDump::OpenForLookup(Database db, std::int32_t& status) {
  return !Failed(Open(db), "SyncOpenDB", kLabels[db], status);
}

bool TransactionDump::CloseAfterLookup(Database db, std::int32_t& status) {
  return !Failed(Close(db), "SyncDBClose", kLabels[db], status);
}

std::optional<pdb::RecordBytes> TransactionDump::ReadById(Database db, std::uint32_t id, std::string_view label,
                                                          std::int32_t& status) {
  SyncRecordRequest request = RecordRequest(db);
  request.record_id = id;
  if (Failed(SyncReadRecordByID(request), "SyncReadRecordByID", label, status)) return std::nullopt;
  return Received(request);
}

}  // namespace conduit
