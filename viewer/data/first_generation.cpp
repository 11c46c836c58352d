// The older application's backup files: one transaction database, accounts,
// currencies and the three name lists, with IDs in the record categories.
#include "viewer/data/first_generation.h"

#include <cmath>

#include "handheld/big_endian.h"
#include "handheld/day_count.h"
#include "handheld/database_files.h"
#include "handheld/record_layouts.h"
#include "viewer/data/MoneyData.h"
#include "viewer/data/backup_file.h"

using namespace viewer_data;

// The six bytes are read without a length check, so callers test the record's size first. Bytes 80
// 00 00 00 FF E1 hold mantissa 2^31 and exponent -31 and give 1.0 times the sign; a sign of 0
// gives 0.
double ReadOldReal(const std::uint8_t* bytes, int sign) {
  const auto mantissa = handheld::ReadBE32(bytes);
  // Taken as signed, so 0xFFE1 is -31. As 65505 it would make ldexp overflow to infinity for a
  // nonzero mantissa.
  const auto exponent = static_cast<std::int16_t>(handheld::ReadBE16(bytes + 4));
  return sign * std::ldexp(static_cast<double>(mantissa), exponent);
}

// For example 0xC06F splits into year 96, month 3 and day 15, which is 15 March 2000. Seven bits
// of year end at 2031.
std::int32_t PackedDateToDays(std::uint16_t packed) {
  const int year = 1904 + (packed >> 9);
  const int month = (packed >> 5) & 0x0F;
  const int day = packed & 0x1F;
  // The fields can hold month 0 or 13, or 30 February, so the parts are checked before they are
  // counted in days.
  if (!handheld::IsCalendarDate(year, month, day)) return 0;
  return handheld::DateToDays(year, month, day);
}

namespace {

constexpr char kSignature[] = "RUVDB";

// Each text starts right after its record's fixed bytes, so a size and the matching text offset
// must change together.
constexpr std::size_t kTransactionFixedSize = 22;
constexpr std::size_t kTransactionNote = 22;
constexpr std::size_t kAccountFixedSize = 10;
constexpr std::size_t kAccountName = 10;
constexpr std::size_t kCurrencyFixedSize = 7;
constexpr std::size_t kCurrencyName = 7;

// Reads the byte as signed: 0x01 gives 1 and 0xFF gives -1, which ReadOldReal multiplies into the
// value.
int SignByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// AppendTransactions calls this for the records of the file. On false, what names the reason.
// note_text is a view and not a copy, so it is good only as long as the bytes behind it. The
// unnamed flag tells repeating records apart in the newer format; here the caller passes false.
bool DecodeTransaction(const BackupFile& file, std::size_t i, bool, MV_RECORD& r,
                       std::string_view& note_text, const char** what) {
  const handheld::RecordBytes record = file.Record(i);
  if (record.size() < kTransactionFixedSize) {
    *what = kShortRecord;
    return false;
  }
  // The description begins where the note ends, so it can be located only behind a terminated
  // note. If the note runs off the record, the test below rejects the record whatever the
  // description holds.
  const handheld::RecordText note = handheld::ReadRecordText(record, kTransactionNote);
  const handheld::RecordText description =
      note.terminated ? handheld::ReadRecordText(record, note.end) : handheld::RecordText{};
  if (IsUnterminated(note) || IsUnterminated(description)) {
    *what = kUnterminatedText;
    return false;
  }
  const std::uint8_t* p = record.data();
  r.account = file.Category(i);
  // Two IDs share a byte, which limits each to 0 to 15: 0x32 means currency 2 and transfer account
  // 3. The next byte holds category and trip the same way.
  r.currency = p[0] & 0x0F;
  r.transfer = p[0] >> 4;
  r.category = p[1] & 0x0F;
  r.trip = p[1] >> 4;
  // The amount's sign has a byte of its own after the six number bytes. The rate below has none
  // and is read as positive.
  r.amount = ReadOldReal(p + 2, SignByte(p[8]));
  // Three marks and the project share this byte: 0x5B sets cleared, billable and receipt and gives
  // project 5.
  r.cleared = (p[9] & 0x01) != 0;
  r.billable = (p[9] & 0x02) != 0;
  r.receipt = (p[9] & 0x08) != 0;
  r.project = p[9] >> 4;
  r.rate = ReadOldReal(p + 10, 1);
  r.date = PackedDateToDays(static_cast<std::uint16_t>(handheld::ReadBE16(p + 16)));
  CopyField(r.description, description.text);
  note_text = note.text;
  return true;
}

}  // namespace

// Transactions come first, then the five smaller files, whose result is returned as it is. The two
// early failures happen before anything has been added, so they leave the data set alone.
std::int32_t MoneyData::LoadFirstGeneration(const std::string& folder_path, std::string& message) {
  const Path path = handheld::FindDatabaseFile(folder_path, kFirstTransactionFile);
  BackupFile file;
  if (OpenBackupFile(path, file) != kRead) {
    message = CouldNotOpenMessage(path);
    return kLoadFailed;
  }
  if (!HasSignature(file, kSignature)) {
    message = kSignatureMessage;
    return kLoadFailed;
  }
  std::string reason;
  if (const std::int32_t status = AppendTransactions(file, DecodeTransaction, false, reason);
      status != kRead) {
    // Records ahead of the damaged one may already be in the data set, so all of it goes.
    Clear();
    message = FileFailureMessage(status, path, reason);
    return kLoadFailed;
  }

  return LoadEachFile(
      folder_path,
      {{kFirstAccountFile, [&](const Path& p, std::string& r) { return LoadFirstAccounts(p, r); }},
       {kFirstCurrencyFile, [&](const Path& p, std::string& r) { return LoadFirstCurrencies(p, r); }},
       {kFirstCategoryFile, [&](const Path& p, std::string& r) { return LoadFirstList(p, categories, r); }},
       {kFirstTripFile, [&](const Path& p, std::string& r) { return LoadFirstList(p, trips, r); }},
       {kFirstProjectFile, [&](const Path& p, std::string& r) { return LoadFirstList(p, projects, r); }}},
      message);
}

// The value is in bytes 2 to 8, the currency in byte 9 and the name behind them. The ID is the
// record's handheld category, which is what a transaction's account field refers to.
std::int32_t MoneyData::LoadFirstAccounts(const Path& path, std::string& reason) {
  return ReadEachRecord(path, accounts, reason, [&](const BackupFile& file, std::size_t i) {
    const handheld::RecordBytes record = file.Record(i);
    const handheld::RecordText name = handheld::ReadRecordText(record, kAccountName);
    if (record.size() < kAccountFixedSize || IsUnterminated(name)) {
      // A record that is both short and unterminated is reported as short.
      reason = RecordReason(i, record.size() < kAccountFixedSize ? kShortRecord : kUnterminatedText);
      return kDamaged;
    }
    // A nameless record is no damage: it counts as read but gets no entry.
    if (name.text.empty()) return kRead;
    MV_ACC account{};
    account.value = ReadOldReal(record.data() + 2, SignByte(record[8]));
    CopyField(account.name, name.text);
    account.currency = record[9];
    account.id = file.Category(i);
    accounts.Insert(-1, account);
    return kRead;
  });
}

std::int32_t MoneyData::LoadFirstCurrencies(const Path& path, std::string& reason) {
  return ReadEachRecord(path, currencies, reason, [&](const BackupFile& file, std::size_t i) {
    const handheld::RecordBytes record = file.Record(i);
    const handheld::RecordText name = handheld::ReadRecordText(record, kCurrencyName);
    if (record.size() < kCurrencyFixedSize || IsUnterminated(name)) {
      reason = RecordReason(i, record.size() < kCurrencyFixedSize ? kShortRecord : kUnterminatedText);
      return kDamaged;
    }
    // Scaling by a power of two does not round, so a stored 1 is exactly 1.0 and the equality test
    // below is reliable.
    const double rate = ReadOldReal(record.data(), SignByte(record[6]));
    const std::int32_t id = file.Category(i);
    // The first currency at rate 1 is the base; one with ID 0 cannot be told
    // from "no base", so a later one takes its place.
    if (rate == 1.0 && base_currency == 0) base_currency = id;
    // Tested after the base is chosen, so a nameless currency can be the base without having an
    // entry.
    if (name.text.empty()) return kRead;
    MV_CURR currency{};
    currency.rate = rate;
    CopyField(currency.name, name.text);
    currency.id = id;
    currencies.Insert(-1, currency);
    return kRead;
  });
}

// Serves categories, trips and projects. These records have no fixed part: the name starts at byte
// 0, so the missing terminator is the only damage tested for.
std::int32_t MoneyData::LoadFirstList(const Path& path, Array<MV_CAT>& list, std::string& reason) {
  return ReadEachRecord(path, list, reason, [&](const BackupFile& file, std::size_t i) {
    const handheld::RecordText name = handheld::ReadRecordText(file.Record(i), 0);
    if (IsUnterminated(name)) {
      reason = RecordReason(i, kUnterminatedText);
      return kDamaged;
    }
    AppendName(list, name.text, file.Category(i));
    return kRead;
  });
}
