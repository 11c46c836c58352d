/*
 * Reads the six files of a first-generation backup into a LoadTarget. kSteps pairs each file with
 * its reader, and ReadFirstGeneration has LoadFiles run them in order. Transactions are decoded in
 * place through ReadTransactions, while the other files go record by record through EachRecord.
 * What ties the files together is the category of a record's entry: it is the ID of an account,
 * currency or name, and in a transaction it names the account, with the other IDs packed into
 * halves of bytes.
 */
#include "formats/backup/first_generation.h"

#include <cmath>

#include "formats/backup/backup_file.h"
#include "formats/pdb/big_endian.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/record_layouts.h"

namespace backup {

double ReadOldReal(const std::uint8_t* bytes, int sign) {
  namespace at = pdb::old_real_layout;
  const auto mantissa = pdb::ReadBE32(bytes + at::kMantissa);
  // The cast restores the exponent's sign: bytes FF FF are -1, so mantissa 3 gives 3 × 2^-1 = 1.5,
  // or -1.5 with sign -1.
  const auto exponent = static_cast<std::int16_t>(pdb::ReadBE16(bytes + at::kExponent));
  return sign * std::ldexp(static_cast<double>(mantissa), exponent);
}

std::int32_t PackedDateToDays(std::uint16_t packed) {
  // For example 0xC86F: the top seven bits are 100, so the year is 2004; the month bits give 3 and
  // the day bits 15. Seven bits reach from 1904 to 2031.
  const int year = 1904 + (packed >> 9);
  const int month = (packed >> 5) & 0x0F;
  const int day = packed & 0x1F;
  // A packed 0 ends here, since its month and day are both 0.
  if (!pdb::IsCalendarDate(year, month, day)) return 0;
  return pdb::DateToDays(year, month, day);
}

namespace {

constexpr char kSignature[] = "RUVDB";

// The stored byte is used as a factor: 0xFF gives -1, 1 gives 1, and 0 makes the whole number
// zero.
int SignByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// Sets every field of `r` but the serial; what is wrong, or nullptr.
const char* DecodeTransaction(const pdb::RecordFile& file, std::size_t i, LoadTarget& target, MV_RECORD& r) {
  namespace at = pdb::first_transaction_layout;
  const pdb::RecordBytes record = file.Record(i);
  // The fixed offsets below are read without further checks, so the record must have at least this
  // many bytes.
  if (record.size() < at::kFixedSize) return kShortRecord;
  const pdb::RecordText note = pdb::ReadRecordText(record, at::kNote);
  // The description starts where the note ends, so it can be found only when the note has its
  // terminator.
  const pdb::RecordText description = note.terminated ? pdb::ReadRecordText(record, note.end) : pdb::RecordText{};
  if (IsUnterminated(note) || IsUnterminated(description)) return kUnterminatedText;
  const std::uint8_t* p = record.data();
  // Copied only after both texts have passed, so a record refused above leaves no note in the
  // target.
  char* const stored_note = note.text.empty() ? nullptr : target.CopyNote(note.text);
  const std::uint8_t marks = pdb::LowHalf(p[at::kMarksAndProject]);
  r.date = PackedDateToDays(static_cast<std::uint16_t>(pdb::ReadBE16(p + at::kDate)));
  r.amount = ReadOldReal(p + at::kAmount, SignByte(p[at::kAmountSign]));
  r.rate = ReadOldReal(p + at::kRate, 1);
  r.currency = pdb::LowHalf(p[at::kCurrencyAndTransfer]);
  // The account has no field in the record's bytes; it is the category of the record's entry.
  r.account = file.Category(i);
  r.category = pdb::LowHalf(p[at::kCategoryAndTrip]);
  r.trip = pdb::HighHalf(p[at::kCategoryAndTrip]);
  r.project = pdb::HighHalf(p[at::kMarksAndProject]);
  r.transfer = pdb::HighHalf(p[at::kCurrencyAndTransfer]);
  r.cleared = (marks & pdb::first_marks::kCleared) != 0;
  r.receipt = (marks & pdb::first_marks::kReceipt) != 0;
  r.billable = (marks & pdb::first_marks::kBillable) != 0;
  // These records do not repeat, but the fields must still be written: AddRecords hands out
  // records with nothing set.
  r.repeating = 0;
  r.repeat_kind = 0;
  r.repeat_every = 0;
  r.repeat_start = 0;
  r.repeat_end = 0;
  // Padding matters for the same reason: CopyField alone would leave whatever the memory held
  // after the terminator. At most 127 bytes of text are kept.
  CopyPaddedField(r.description, description.text);
  r.note = stored_note;
  return nullptr;
}

std::int32_t ReadTransactionFile(const pdb::RecordFile& file, List, LoadTarget& target, std::string& reason) {
  return ReadTransactions(file, pdb::first_transaction_layout::kFixedSize, target, reason,
                          [&](std::size_t i, MV_RECORD& r) { return DecodeTransaction(file, i, target, r); });
}

// The name at `at`, or a status when the record is short or the name has no terminator.
std::int32_t ReadName(pdb::RecordBytes record, std::size_t i, std::size_t fixed_size, std::size_t at,
                      pdb::RecordText& name, std::string& reason) {
  // A record that is both short and unterminated is reported as short. An empty name passes, and
  // the callers decide what to do with it.
  name = pdb::ReadRecordText(record, at);
  if (record.size() >= fixed_size && !IsUnterminated(name)) return kRead;
  reason = RecordReason(i, record.size() < fixed_size ? kShortRecord : kUnterminatedText);
  return kDamaged;
}

std::int32_t ReadAccount(const pdb::RecordFile& file, std::size_t i, List, LoadTarget& target, std::string& reason) {
  namespace at = pdb::first_account_layout;
  const pdb::RecordBytes record = file.Record(i);
  pdb::RecordText name;
  if (const std::int32_t status = ReadName(record, i, at::kFixedSize, at::kName, name, reason)) return status;
  // An account without a name is skipped, not treated as damage. The value bytes below can be read
  // because ReadName has checked the record's size.
  if (name.text.empty()) return kRead;
  MV_ACC account{};
  account.value = ReadOldReal(record.data() + at::kValue, SignByte(record[at::kValueSign]));
  CopyField(account.name, name.text);
  account.currency = record[at::kCurrency];
  account.id = file.Category(i);
  target.AddAccount(account);
  // Must follow AddAccount, as NoteDeleted refers to an entry already in the list.
  if (IsDeleted(file, i)) target.NoteDeleted(List::kAccounts, account.id);
  return kRead;
}

std::int32_t ReadCurrency(const pdb::RecordFile& file, std::size_t i, List, LoadTarget& target, std::string& reason) {
  namespace at = pdb::first_currency_layout;
  const pdb::RecordBytes record = file.Record(i);
  pdb::RecordText name;
  if (const std::int32_t status = ReadName(record, i, at::kFixedSize, at::kName, name, reason)) return status;
  const double rate = ReadOldReal(record.data() + at::kRate, SignByte(record[at::kRateSign]));
  const std::int32_t id = file.Category(i);
  // The first currency at rate 1 is the base; one with ID 0 cannot be told
  // from "no base", so a later one takes its place.
  if (rate == 1.0 && target.base_currency() == 0) target.SetBaseCurrency(id);
  // Tested only after the base is chosen, so a nameless currency at rate 1 can still set the base
  // ID, though it gets no entry.
  if (name.text.empty()) return kRead;
  // Zeroes the whole entry, which leaves `flag` at 0, as nothing here sets it.
  MV_CURR currency{};
  currency.rate = rate;
  CopyField(currency.name, name.text);
  currency.id = id;
  target.AddCurrency(currency);
  if (IsDeleted(file, i)) target.NoteDeleted(List::kCurrencies, id);
  return kRead;
}

std::int32_t ReadListEntry(const pdb::RecordFile& file, std::size_t i, List list, LoadTarget& target,
                           std::string& reason) {
  namespace at = pdb::first_name_layout;
  pdb::RecordText name;
  // Serves categories, trips and projects alike; `list` comes from the step and says which one is
  // filled.
  if (const std::int32_t status = ReadName(file.Record(i), i, at::kFixedSize, at::kName, name, reason)) return status;
  AddName(target, list, name.text, file.Category(i), IsDeleted(file, i));
  return kRead;
}

// No step is marked optional, so a backup lacking any of these files fails to load. Only the
// transaction file has its database name checked.
constexpr FileStep kSteps[] = {
    {kFirstTransactionFile, List::kRecords, pdb::first_transaction_layout::kFixedSize, ReadTransactionFile, kSignature},
    {kFirstAccountFile, List::kAccounts, pdb::first_account_layout::kFixedSize, EachRecord<ReadAccount>},
    {kFirstCurrencyFile, List::kCurrencies, pdb::first_currency_layout::kFixedSize, EachRecord<ReadCurrency>},
    {kFirstCategoryFile, List::kCategories, pdb::first_name_layout::kFixedSize, EachRecord<ReadListEntry>},
    {kFirstTripFile, List::kTrips, pdb::first_name_layout::kFixedSize, EachRecord<ReadListEntry>},
    {kFirstProjectFile, List::kProjects, pdb::first_name_layout::kFixedSize, EachRecord<ReadListEntry>},
};

}  // namespace

outcome::Result<std::int32_t> ReadFirstGeneration(const pdb::FileSource& files, const std::filesystem::path& folder,
                                                  LoadTarget& target) {
  // LoadFiles has already discarded a partial load, so the failure is just passed on.
  if (outcome::Result<> loaded = LoadFiles(files, folder, kSteps, target); !loaded) return loaded.failure();
  return kLoaded;
}

}  // namespace backup
