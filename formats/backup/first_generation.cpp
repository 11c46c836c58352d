#include "formats/backup/first_generation.h"

#include <cmath>

#include "formats/backup/backup_file.h"
#include "formats/pdb/big_endian.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/record_layouts.h"

namespace backup {

double ReadOldReal(const std::uint8_t* bytes, int sign) {
  const auto mantissa = pdb::ReadBE32(bytes);
  const auto exponent = static_cast<std::int16_t>(pdb::ReadBE16(bytes + 4));
  return sign * std::ldexp(static_cast<double>(mantissa), exponent);
}

std::int32_t PackedDateToDays(std::uint16_t packed) {
  const int year = 1904 + (packed >> 9);
  const int month = (packed >> 5) & 0x0F;
  const int day = packed & 0x1F;
  if (!pdb::IsCalendarDate(year, month, day)) return 0;
  return pdb::DateToDays(year, month, day);
}

namespace {

constexpr char kSignature[] = "RUVDB";

constexpr std::size_t kTransactionFixedSize = 22;
constexpr std::size_t kTransactionNote = 22;
constexpr std::size_t kAccountFixedSize = 10;
constexpr std::size_t kAccountName = 10;
constexpr std::size_t kCurrencyFixedSize = 7;
constexpr std::size_t kCurrencyName = 7;

int SignByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// Sets every field of `r` but the serial; what is wrong, or nullptr.
const char* DecodeTransaction(const pdb::RecordFile& file, std::size_t i, LoadTarget& target, MV_RECORD& r) {
  const pdb::RecordBytes record = file.Record(i);
  if (record.size() < kTransactionFixedSize) return kShortRecord;
  const pdb::RecordText note = pdb::ReadRecordText(record, kTransactionNote);
  const pdb::RecordText description = note.terminated ? pdb::ReadRecordText(record, note.end) : pdb::RecordText{};
  if (IsUnterminated(note) || IsUnterminated(description)) return kUnterminatedText;
  const std::uint8_t* p = record.data();
  char* const stored_note = note.text.empty() ? nullptr : target.CopyNote(note.text);
  r.date = PackedDateToDays(static_cast<std::uint16_t>(pdb::ReadBE16(p + 16)));
  r.amount = ReadOldReal(p + 2, SignByte(p[8]));
  r.rate = ReadOldReal(p + 10, 1);
  r.currency = p[0] & 0x0F;
  r.account = file.Category(i);
  r.category = p[1] & 0x0F;
  r.trip = p[1] >> 4;
  r.project = p[9] >> 4;
  r.transfer = p[0] >> 4;
  r.cleared = (p[9] & 0x01) != 0;
  r.receipt = (p[9] & 0x08) != 0;
  r.billable = (p[9] & 0x02) != 0;
  r.repeating = 0;
  r.repeat_kind = 0;
  r.repeat_every = 0;
  r.repeat_start = 0;
  r.repeat_end = 0;
  CopyPaddedField(r.description, description.text);
  r.note = stored_note;
  return nullptr;
}

std::int32_t ReadTransactionFile(const pdb::RecordFile& file, List, LoadTarget& target, std::string& reason) {
  return ReadTransactions(file, kTransactionFixedSize, target, reason,
                          [&](std::size_t i, MV_RECORD& r) { return DecodeTransaction(file, i, target, r); });
}

// The name at `at`, or a status when the record is short or the name has no terminator.
std::int32_t ReadName(pdb::RecordBytes record, std::size_t i, std::size_t fixed_size, std::size_t at,
                      pdb::RecordText& name, std::string& reason) {
  name = pdb::ReadRecordText(record, at);
  if (record.size() >= fixed_size && !IsUnterminated(name)) return kRead;
  reason = RecordReason(i, record.size() < fixed_size ? kShortRecord : kUnterminatedText);
  return kDamaged;
}

std::int32_t ReadAccount(const pdb::RecordFile& file, std::size_t i, List, LoadTarget& target, std::string& reason) {
  const pdb::RecordBytes record = file.Record(i);
  pdb::RecordText name;
  if (const std::int32_t status = ReadName(record, i, kAccountFixedSize, kAccountName, name, reason)) return status;
  if (name.text.empty()) return kRead;
  MV_ACC account{};
  account.value = ReadOldReal(record.data() + 2, SignByte(record[8]));
  CopyField(account.name, name.text);
  account.currency = record[9];
  account.id = file.Category(i);
  target.AddAccount(account);
  if (IsDeleted(file, i)) target.NoteDeleted(List::kAccounts, account.id);
  return kRead;
}

std::int32_t ReadCurrency(const pdb::RecordFile& file, std::size_t i, List, LoadTarget& target, std::string& reason) {
  const pdb::RecordBytes record = file.Record(i);
  pdb::RecordText name;
  if (const std::int32_t status = ReadName(record, i, kCurrencyFixedSize, kCurrencyName, name, reason)) return status;
  const double rate = ReadOldReal(record.data(), SignByte(record[6]));
  const std::int32_t id = file.Category(i);
  // The first currency at rate 1 is the base; one with ID 0 cannot be told
  // from "no base", so a later one takes its place.
  if (rate == 1.0 && target.base_currency() == 0) target.SetBaseCurrency(id);
  if (name.text.empty()) return kRead;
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
  pdb::RecordText name;
  if (const std::int32_t status = ReadName(file.Record(i), i, 0, 0, name, reason)) return status;
  AddName(target, list, name.text, file.Category(i), IsDeleted(file, i));
  return kRead;
}

constexpr FileStep kSteps[] = {
    {kFirstTransactionFile, List::kRecords, kTransactionFixedSize, ReadTransactionFile, kSignature},
    {kFirstAccountFile, List::kAccounts, kAccountFixedSize, EachRecord<ReadAccount>},
    {kFirstCurrencyFile, List::kCurrencies, kCurrencyFixedSize, EachRecord<ReadCurrency>},
    {kFirstCategoryFile, List::kCategories, 0, EachRecord<ReadListEntry>},
    {kFirstTripFile, List::kTrips, 0, EachRecord<ReadListEntry>},
    {kFirstProjectFile, List::kProjects, 0, EachRecord<ReadListEntry>},
};

}  // namespace

std::int32_t ReadFirstGeneration(const pdb::FileSource& files, const std::filesystem::path& folder, LoadTarget& target,
                                 std::string& message) {
  return LoadFiles(files, folder, kSteps, target, message);
}

}  // namespace backup
