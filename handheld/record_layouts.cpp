/*
 * Decodes the bytes of one database record into named fields. Each decoder first compares the
 * record with the fixed size of its layout, so the numeric fields can then be read at their
 * offsets without further bounds checks. The texts after them have no fixed length and go through
 * ReadRecordText, which also tells where the next text begins.
 */
#include "handheld/record_layouts.h"

#include <cstring>

#include "handheld/big_endian.h"

namespace handheld {

// A text runs to its NUL or, without one, to the end of the record. For the four bytes "ab", NUL,
// "c", offset 0 gives "ab", terminated, end 3; offset 3 gives "c", not terminated, end 4.
RecordText ReadRecordText(RecordBytes record, std::size_t offset) {
  if (offset >= record.size()) return {{}, false, record.size()};
  const auto* start = reinterpret_cast<const char*>(record.data() + offset);
  const std::size_t room = record.size() - offset;
  const void* nul = std::memchr(start, 0, room);
  if (nul == nullptr) return {{start, room}, false, record.size()};
  const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  return {{start, length}, true, offset + length + 1};
}

bool DecodeTransactionRecord(RecordBytes record, TransactionFields& f) {
  namespace at = transaction_layout;
  // Checked before the first assignment, so a refused record leaves `f` as it was.
  if (record.size() < at::kFixedSize) return false;
  const std::uint8_t* p = record.data();
  f.account = p[at::kAccount];
  f.transfer = p[at::kTransfer];
  f.date = static_cast<std::uint16_t>(ReadBE16(p + at::kDate));
  f.amount = ReadBEDouble(p + at::kAmount);
  f.rate = ReadBEDouble(p + at::kRate);
  f.currency = p[at::kCurrency];
  f.category = p[at::kCategory];
  f.trip = p[at::kTrip];
  f.project = p[at::kProject];
  f.marks = p[at::kMarks];
  f.repeat_kind = p[at::kRepeatKind];
  f.repeat_every = p[at::kRepeatEvery];
  f.repeat_end = static_cast<std::uint16_t>(ReadBE16(p + at::kRepeatEnd));
  f.description = ReadRecordText(record, at::kDescription);
  if (f.description.terminated) {
    f.note = ReadRecordText(record, f.description.end);
  } else {
    // The description took the rest of the record, so no note can follow. The note counts as
    // terminated, which leaves the missing NUL reported on the description alone.
    f.note = {{}, true, record.size()};
  }
  return true;
}

std::optional<AccountFields> DecodeAccountRecord(RecordBytes record) {
  namespace at = account_layout;
  if (record.size() < at::kFixedSize) return std::nullopt;
  return AccountFields{ReadBEDouble(record.data() + at::kValue),
                       record[at::kCurrency], ReadRecordText(record, at::kName)};
}

std::optional<CurrencyFields> DecodeCurrencyRecord(RecordBytes record) {
  namespace at = currency_layout;
  if (record.size() < at::kFixedSize) return std::nullopt;
  return CurrencyFields{ReadBEDouble(record.data() + at::kRate), record[at::kFlag],
                        ReadRecordText(record, at::kName)};
}

std::optional<NameFields> DecodeNameRecord(RecordBytes record) {
  if (record.size() < name_layout::kFixedSize) return std::nullopt;
  return NameFields{ReadRecordText(record, name_layout::kName)};
}

}  // namespace handheld
