/*
 * Reads the seven files of a second-generation backup into a LoadTarget. ReadSecondGeneration runs
 * kSteps through LoadFiles and uses the record counts it gets back to tell whether repeating
 * transactions were loaded. Both transaction files share one decoder and fill the same list;
 * accounts, currencies and names are read one by one through ForEachRecord. Those entries are
 * identified by their record's unique ID, not its category, so a record without one stops the
 * load.
 */
#include "formats/backup/second_generation.h"

#include "formats/backup/backup_file.h"
#include "formats/pdb/record_layouts.h"

namespace backup {
namespace {

// Compared as a prefix, so a longer database name that begins with these letters passes too.
constexpr char kSignature[] = "RUV";

// Sets every field of `r` but the serial; what is wrong, or nullptr.
inline const char* DecodeTransaction(pdb::RecordBytes record, bool repeating, LoadTarget& target, MV_RECORD& r) {
  const std::optional<pdb::TransactionFields> fields = pdb::DecodeTransactionRecord(record);
  // Decoding gives no fields when the record is too short; this must be tested before `fields` is
  // dereferenced.
  if (!fields) return kShortRecord;
  const pdb::TransactionFields& f = *fields;
  // Comes before CopyNote, so a damaged record copies no note into the target.
  if (IsUnterminated(f.description) || IsUnterminated(f.note)) return kUnterminatedText;
  // Fields in the order they lie in the record: fresh memory is written front to back.
  char* const note = f.note.text.empty() ? nullptr : target.CopyNote(f.note.text);
  r.date = f.date;
  r.amount = f.amount;
  r.rate = f.rate;
  r.currency = f.currency;
  r.account = f.account;
  r.category = f.category;
  r.trip = f.trip;
  r.project = f.project;
  r.transfer = f.transfer;
  // The comparison turns a mask bit into exactly 1 or 0, whatever the bit's position.
  r.cleared = (f.marks & pdb::marks::kCleared) != 0;
  r.receipt = (f.marks & pdb::marks::kViewerReceipt) != 0;
  r.billable = (f.marks & pdb::marks::kBillable) != 0;
  r.repeating = repeating ? 1 : 0;
  // For a regular transaction the repeat fields are set to 0 whatever was decoded. They cannot be
  // left out, because the record's memory comes unset.
  r.repeat_kind = repeating ? f.repeat_kind : 0;
  r.repeat_every = repeating ? f.repeat_every : 0;
  r.repeat_start = repeating ? f.date : 0;
  r.repeat_end = repeating ? f.repeat_end : 0;
  // Zeroes the rest of the field, which would otherwise keep whatever the fresh memory held.
  CopyPaddedField(r.description, f.description.text);
  r.note = note;
  return nullptr;
}

// RecordReader has no parameter for telling the two files apart, so the difference is a template
// argument and each file gets a function of its own.
template <bool kRepeating>
std::int32_t ReadTransactionFile(const pdb::RecordFile& file, List, LoadTarget& target, std::string& reason) {
  return ReadTransactions(file, pdb::transaction_layout::kFixedSize, target, reason, [&](std::size_t i, MV_RECORD& r) {
    return DecodeTransaction(file.Record(i), kRepeating, target, r);
  });
}

// A record of the account, currency and name files must carry a unique ID,
// as HotSync Manager 3.0 and later give every record.
bool HasUniqueId(const pdb::RecordFile& file, std::size_t i) { return file.UniqueId(i) != 0; }

// Works for any decoded record with a `name`. The order of the test matters: `f` must hold a value
// before its name is looked at. An empty name is accepted here and dealt with by the readers.
template <typename Fields>
std::int32_t CheckFields(const std::optional<Fields>& f, std::size_t i, std::string& reason) {
  if (f && !IsUnterminated(f->name)) return kRead;
  reason = RecordReason(i, f ? kUnterminatedText : kShortRecord);
  return kDamaged;
}

std::int32_t ReadAccounts(const pdb::RecordFile& file, List, LoadTarget& target, std::string& reason) {
  return ForEachRecord(file, [&](std::size_t i) {
    // Checked before decoding, so a record that lacks an ID and is also damaged is reported as
    // kUniqueIdZero. That status sets no `reason`.
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = pdb::DecodeAccountRecord(file.Record(i));
    if (const std::int32_t status = CheckFields(f, i, reason); status != kRead) return status;
    // A nameless account is passed over without ending the loop, since only a status other than
    // kRead does that.
    if (f->name.text.empty()) return kRead;
    MV_ACC account{};
    account.value = f->value;
    CopyField(account.name, f->name.text);
    account.currency = f->currency;
    // Unique IDs have 24 bits, so the cast to a signed 32-bit number cannot turn one negative.
    account.id = static_cast<std::int32_t>(file.UniqueId(i));
    target.AddAccount(account);
    if (IsDeleted(file, i)) target.NoteDeleted(List::kAccounts, account.id);
    return kRead;
  });
}

std::int32_t ReadCurrencies(const pdb::RecordFile& file, List, LoadTarget& target, std::string& reason) {
  return ForEachRecord(file, [&](std::size_t i) {
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = pdb::DecodeCurrencyRecord(file.Record(i));
    if (const std::int32_t status = CheckFields(f, i, reason); status != kRead) return status;
    const auto id = static_cast<std::int32_t>(file.UniqueId(i));
    // The base currency sits in handheld category 0; the last such record wins.
    if (file.Category(i) == 0) target.SetBaseCurrency(id);
    // Comes after the base is set, so a nameless record in category 0 still decides the base
    // currency, though it adds no entry.
    if (f->name.text.empty()) return kRead;
    MV_CURR currency{};
    currency.rate = f->rate;
    // The stored flag is inverted: 0 becomes 1, and any other value becomes 0.
    currency.flag = f->flag == 0 ? 1 : 0;
    CopyField(currency.name, f->name.text);
    currency.id = id;
    target.AddCurrency(currency);
    if (IsDeleted(file, i)) target.NoteDeleted(List::kCurrencies, id);
    return kRead;
  });
}

// One reader for three files: `list`, taken from the step, decides where the names go.
std::int32_t ReadNames(const pdb::RecordFile& file, List list, LoadTarget& target, std::string& reason) {
  return ForEachRecord(file, [&](std::size_t i) {
    if (!HasUniqueId(file, i)) return kUniqueIdZero;
    const auto f = pdb::DecodeNameRecord(file.Record(i));
    if (const std::int32_t status = CheckFields(f, i, reason); status != kRead) return status;
    AddName(target, list, f->name.text, static_cast<std::int32_t>(file.UniqueId(i)), IsDeleted(file, i));
    return kRead;
  });
}

// Index of kRepeatingFile in kSteps, and so in the counts. It must change with the table if a step
// is added or moved before it.
constexpr std::size_t kRepeatingStep = 1;

// Only the repeating file is optional; a backup without any of the others fails. The regular file
// comes first, so its transactions stand before the repeating ones in the shared list.
constexpr FileStep kSteps[] = {
    {kRegularFile, List::kRecords, pdb::transaction_layout::kFixedSize, ReadTransactionFile<false>, kSignature},
    {kRepeatingFile, List::kRecords, pdb::transaction_layout::kFixedSize, ReadTransactionFile<true>, kSignature, true},
    {kAccountFile, List::kAccounts, pdb::account_layout::kFixedSize, ReadAccounts},
    {kCurrencyFile, List::kCurrencies, pdb::currency_layout::kFixedSize, ReadCurrencies},
    {kCategoryFile, List::kCategories, pdb::name_layout::kFixedSize, ReadNames},
    {kTripFile, List::kTrips, pdb::name_layout::kFixedSize, ReadNames},
    {kProjectFile, List::kProjects, pdb::name_layout::kFixedSize, ReadNames},
};

}  // namespace

outcome::Result<std::int32_t> ReadSecondGeneration(const pdb::FileSource& files, const std::filesystem::path& folder,
                                                   LoadTarget& target) {
  // One counter for each step, as LoadFiles is given no size for this array. They start at 0, the
  // right count for a step that reads nothing.
  std::size_t counts[std::size(kSteps)] = {};
  if (outcome::Result<> loaded = LoadFiles(files, folder, kSteps, target, counts); !loaded) return loaded.failure();
  // A repeating file that is present but yields no records gives kLoaded, just as a missing one
  // does.
  return counts[kRepeatingStep] > 0 ? kLoadedWithRepeating : kLoaded;
}

}  // namespace backup
