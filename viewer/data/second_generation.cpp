// The current application's backup files: two transaction databases
// (regular and repeating), accounts, currencies and the three name lists.
#include "handheld/database_files.h"
#include "handheld/record_layouts.h"
#include "viewer/data/MoneyData.h"
#include "viewer/data/backup_file.h"

using namespace viewer_data;

namespace {

constexpr char kSignature[] = "RUV";

// The byte layout is handled by DecodeTransactionRecord; this function checks the result and moves
// it into r. Both checks come before the first assignment, so a rejected record leaves r as the
// caller passed it. The note goes back as a view, for the caller to copy while the file's bytes
// exist.
bool DecodeTransaction(const BackupFile& file, std::size_t i, bool repeating, MV_RECORD& r,
                       std::string_view& note, const char** what) {
  handheld::TransactionFields f;
  if (!handheld::DecodeTransactionRecord(file.Record(i), f)) {
    *what = kShortRecord;
    return false;
  }
  if (IsUnterminated(f.description) || IsUnterminated(f.note)) {
    *what = kUnterminatedText;
    return false;
  }
  r.account = f.account;
  r.transfer = f.transfer;
  r.date = f.date;
  r.amount = f.amount;
  r.rate = f.rate;
  r.currency = f.currency;
  r.category = f.category;
  r.trip = f.trip;
  r.project = f.project;
  // The comparison turns a mark bit of any position into 0 or 1.
  r.cleared = (f.marks & handheld::marks::kCleared) != 0;
  r.billable = (f.marks & handheld::marks::kBillable) != 0;
  r.receipt = (f.marks & handheld::marks::kViewerReceipt) != 0;
  // For a regular record the repeat fields keep what the caller put in them.
  if (repeating) {
    r.repeating = 1;
    r.repeat_kind = f.repeat_kind;
    r.repeat_every = f.repeat_every;
    r.repeat_start = f.date;
    r.repeat_end = f.repeat_end;
  }
  CopyField(r.description, f.description.text);
  note = f.note.text;
  return true;
}

// A record of the account, currency and name files must carry a unique ID,
// as HotSync Manager 3.0 and later give every record.
bool HasUniqueId(const BackupFile& file, std::size_t i) { return file.UniqueId(i) != 0; }

}  // namespace

// Reads the regular database, then the repeating one into the same record list, then the five
// smaller files. A missing regular database fails the load, a missing repeating one does not.
std::int32_t MoneyData::LoadSecondGeneration(const std::string& folder_path, std::string& message) {
  std::int32_t repeating_read = 0;
  for (const bool repeating : {false, true}) {
    const Path path = handheld::FindDatabaseFile(folder_path, repeating ? kRepeatingFile : kRegularFile);
    BackupFile file;
    if (OpenBackupFile(path, file) != kRead) {
      if (repeating) break;  // the repeating database is optional
      message = CouldNotOpenMessage(path);
      return kLoadFailed;
    }
    if (!HasSignature(file, kSignature)) {
      // On the second pass the regular transactions are already loaded and must not survive a
      // failed load. On the first pass nothing has been added yet.
      if (repeating) Clear();
      message = kSignatureMessage;
      return kLoadFailed;
    }
    // Both databases share one list, so the repeating ones are counted as a difference: 120 before
    // and 125 after make 5. An empty repeating database gives 0 and the load ends as kLoaded.
    const std::int32_t before = records.count();
    std::string reason;
    if (const std::int32_t status = AppendTransactions(file, DecodeTransaction, repeating, reason);
        status != kRead) {
      // Drops the records read before the failure, on the second pass the whole regular database
      // too.
      Clear();
      message = FileFailureMessage(status, path, reason);
      return kLoadFailed;
    }
    if (repeating) repeating_read = records.count() - before;
  }

  const std::int32_t result = LoadEachFile(
      folder_path,
      {{kAccountFile, [&](const Path& p, std::string& r) { return LoadAccounts(p, r); }},
       {kCurrencyFile, [&](const Path& p, std::string& r) { return LoadCurrencies(p, r); }},
       {kCategoryFile, [&](const Path& p, std::string& r) { return LoadList(p, categories, r); }},
       {kTripFile, [&](const Path& p, std::string& r) { return LoadList(p, trips, r); }},
       {kProjectFile, [&](const Path& p, std::string& r) { return LoadList(p, projects, r); }}},
      message);
  // Tested first, so that repeating records already read cannot turn a failure into a success.
  if (result == kLoadFailed) return kLoadFailed;
  return repeating_read > 0 ? kLoadedWithRepeating : kLoaded;
}

// Entries take the record's unique ID as their ID, where the older format uses the category. A
// zero ID ends the reading with a status of its own and no record reason; damage fills in reason
// with the record's index.
std::int32_t MoneyData::LoadAccounts(const Path& path, std::string& reason) {
  return ReadEachRecord(path, accounts, reason, [&](const BackupFile& file, std::size_t i) {
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = handheld::DecodeAccountRecord(file.Record(i));
    // The order matters: the name may be looked at only once the record has decoded. The reason is
    // picked by the same distinction.
    if (!f || IsUnterminated(f->name)) {
      reason = RecordReason(i, f ? kUnterminatedText : kShortRecord);
      return kDamaged;
    }
    if (f->name.text.empty()) return kRead;
    MV_ACC account{};
    account.value = f->value;
    CopyField(account.name, f->name.text);
    account.currency = f->currency;
    // Unique IDs have 24 bits, so the largest, 16777215, fits the signed field.
    account.id = static_cast<std::int32_t>(file.UniqueId(i));
    accounts.Insert(-1, account);
    return kRead;
  });
}

std::int32_t MoneyData::LoadCurrencies(const Path& path, std::string& reason) {
  return ReadEachRecord(path, currencies, reason, [&](const BackupFile& file, std::size_t i) {
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = handheld::DecodeCurrencyRecord(file.Record(i));
    if (!f || IsUnterminated(f->name)) {
      reason = RecordReason(i, f ? kUnterminatedText : kShortRecord);
      return kDamaged;
    }
    const auto id = static_cast<std::int32_t>(file.UniqueId(i));
    // The base currency sits in handheld category 0; the last such record wins.
    if (file.Category(i) == 0) base_currency = id;
    // The base currency is settled above, so a record without a name can still set it while
    // getting no entry.
    if (f->name.text.empty()) return kRead;
    MV_CURR currency{};
    currency.rate = f->rate;
    // The stored flag is inverted: 0 becomes 1 and any other value becomes 0.
    currency.flag = f->flag == 0 ? 1 : 0;
    CopyField(currency.name, f->name.text);
    currency.id = id;
    currencies.Insert(-1, currency);
    return kRead;
  });
}

// One reader for all three name lists; the caller picks the array to fill. A nameless record is
// not skipped here but handed on to AppendName.
std::int32_t MoneyData::LoadList(const Path& path, Array<MV_CAT>& list, std::string& reason) {
  return ReadEachRecord(path, list, reason, [&](const BackupFile& file, std::size_t i) {
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = handheld::DecodeNameRecord(file.Record(i));
    if (!f || IsUnterminated(f->name)) {
      reason = RecordReason(i, f ? kUnterminatedText : kShortRecord);
      return kDamaged;
    }
    AppendName(list, f->name.text, static_cast<std::int32_t>(file.UniqueId(i)));
    return kRead;
  });
}
