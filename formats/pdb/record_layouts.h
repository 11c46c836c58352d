// The record layouts of both generations: the second generation's, the one
// definition shared by the viewer's backup reader and the conduit's dump,
// and the first generation's, which the backup reader alone reads. Offsets
// are bytes from the start of a record; multi-byte integers and reals are
// big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "formats/pdb/big_endian.h"

namespace pdb {

using RecordBytes = std::span<const std::uint8_t>;

// A NUL-terminated text inside a record. `terminated` is false when the
// record ended before a NUL; `text` then runs to the record's end.
struct RecordText {
  std::string_view text;
  bool terminated = false;
  std::size_t end = 0;  // offset just past the terminator (or the record's end)
};

inline RecordText ReadRecordText(RecordBytes record, std::size_t offset);

namespace transaction_layout {
inline constexpr std::size_t kAccount = 0;
inline constexpr std::size_t kTransfer = 1;
inline constexpr std::size_t kDate = 2;
inline constexpr std::size_t kAmount = 4;
inline constexpr std::size_t kRate = 12;
inline constexpr std::size_t kCurrency = 20;
inline constexpr std::size_t kCategory = 21;
inline constexpr std::size_t kTrip = 22;
inline constexpr std::size_t kProject = 23;
inline constexpr std::size_t kMarks = 24;
inline constexpr std::size_t kRepeatKind = 26;
inline constexpr std::size_t kRepeatEvery = 27;
inline constexpr std::size_t kRepeatEnd = 28;
inline constexpr std::size_t kDescription = 30;
inline constexpr std::size_t kFixedSize = 30;
}  // namespace transaction_layout

// Bits of the marks byte. The viewer and the conduit disagree on which bit
// is the receipt mark; both readings are kept as the handheld files have them.
namespace marks {
inline constexpr std::uint8_t kCleared = 0x01;
inline constexpr std::uint8_t kBillable = 0x02;
inline constexpr std::uint8_t kConduitReceipt = 0x04;
inline constexpr std::uint8_t kViewerReceipt = 0x08;
}  // namespace marks

namespace account_layout {
inline constexpr std::size_t kValue = 0;
inline constexpr std::size_t kCurrency = 14;
inline constexpr std::size_t kName = 26;
inline constexpr std::size_t kFixedSize = 26;
}  // namespace account_layout

namespace currency_layout {
inline constexpr std::size_t kRate = 0;
inline constexpr std::size_t kFlag = 8;
inline constexpr std::size_t kName = 10;
inline constexpr std::size_t kFixedSize = 10;
}  // namespace currency_layout

// Categories, trips and projects share one layout.
namespace name_layout {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kFixedSize = 1;
}  // namespace name_layout

// The first generation packs two IDs into one byte's halves, keeps its reals
// in a seven-byte form and its dates in 16 bits; IDs of accounts,
// currencies and names are their records' handheld categories.

// A real: sign × mantissa × 2^exponent.
namespace old_real_layout {
inline constexpr std::size_t kMantissa = 0;  // 32-bit unsigned
inline constexpr std::size_t kExponent = 4;  // 16-bit signed
inline constexpr std::size_t kSign = 6;      // 8-bit signed
}  // namespace old_real_layout

namespace first_transaction_layout {
inline constexpr std::size_t kCurrencyAndTransfer = 0;  // currency ID low, transfer account ID high
inline constexpr std::size_t kCategoryAndTrip = 1;      // category ID low, trip ID high
inline constexpr std::size_t kAmount = 2;               // an old real
inline constexpr std::size_t kAmountSign = kAmount + old_real_layout::kSign;
inline constexpr std::size_t kMarksAndProject = 9;      // first_marks low, project ID high
inline constexpr std::size_t kRate = 10;                // an old real's mantissa and exponent; its sign is +1
inline constexpr std::size_t kDate = 16;                // packed: year-1904 in bits 15-9, month 8-5, day 4-0
inline constexpr std::size_t kNote = 22;                // the description follows the note's terminator
inline constexpr std::size_t kFixedSize = 22;
}  // namespace first_transaction_layout

// Bits of the first generation's marks; bit 2 is not read.
namespace first_marks {
inline constexpr std::uint8_t kCleared = 0x01;
inline constexpr std::uint8_t kBillable = 0x02;
inline constexpr std::uint8_t kReceipt = 0x08;
}  // namespace first_marks

namespace first_account_layout {
inline constexpr std::size_t kValue = 2;  // an old real
inline constexpr std::size_t kValueSign = kValue + old_real_layout::kSign;
inline constexpr std::size_t kCurrency = 9;
inline constexpr std::size_t kName = 10;
inline constexpr std::size_t kFixedSize = 10;
}  // namespace first_account_layout

namespace first_currency_layout {
inline constexpr std::size_t kRate = 0;  // an old real
inline constexpr std::size_t kRateSign = kRate + old_real_layout::kSign;
inline constexpr std::size_t kName = 7;
inline constexpr std::size_t kFixedSize = 7;
}  // namespace first_currency_layout

// Categories, trips and projects: the name alone.
namespace first_name_layout {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kFixedSize = 0;
}  // namespace first_name_layout

// The two IDs of a first-generation byte.
constexpr std::uint8_t LowHalf(std::uint8_t byte) { return byte & 0x0F; }
constexpr std::uint8_t HighHalf(std::uint8_t byte) { return byte >> 4; }

struct TransactionFields {
  std::uint8_t account = 0;
  std::uint8_t transfer = 0;
  std::uint16_t date = 0;
  double amount = 0;
  double rate = 0;
  std::uint8_t currency = 0;
  std::uint8_t category = 0;
  std::uint8_t trip = 0;
  std::uint8_t project = 0;
  std::uint8_t marks = 0;
  std::uint8_t repeat_kind = 0;   // repeating database only
  std::uint8_t repeat_every = 0;  // repeating database only
  std::uint16_t repeat_end = 0;   // repeating database only
  RecordText description;
  RecordText note;  // empty when the record ends with the description's NUL
};

struct AccountFields {
  double value = 0;
  std::uint8_t currency = 0;
  RecordText name;
};

struct CurrencyFields {
  double rate = 0;
  std::uint8_t flag = 0;
  RecordText name;
};

struct NameFields {
  RecordText name;
};

// Each decoder gives nothing when the record is shorter than its layout's
// fixed fields; texts are read only within the record.
inline std::optional<TransactionFields> DecodeTransactionRecord(RecordBytes record);
std::optional<AccountFields> DecodeAccountRecord(RecordBytes record);
std::optional<CurrencyFields> DecodeCurrencyRecord(RecordBytes record);
std::optional<NameFields> DecodeNameRecord(RecordBytes record);

// ---- definitions of the inline decoders

// Inline: loads run these once per record.
inline RecordText ReadRecordText(RecordBytes record, std::size_t offset) {
  if (offset >= record.size()) return {{}, false, record.size()};
  const auto* start = reinterpret_cast<const char*>(record.data() + offset);
  const std::size_t room = record.size() - offset;
  const void* nul = std::memchr(start, 0, room);
  if (nul == nullptr) return {{start, room}, false, record.size()};
  const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  return {{start, length}, true, offset + length + 1};
}

// Every field is given, so nothing is written twice: a load decodes each of
// up to 65,535 records with this.
inline std::optional<TransactionFields> DecodeTransactionRecord(RecordBytes record) {
  namespace at = transaction_layout;
  if (record.size() < at::kFixedSize) return std::nullopt;
  const std::uint8_t* p = record.data();
  const RecordText description = ReadRecordText(record, at::kDescription);
  return TransactionFields{p[at::kAccount],
                           p[at::kTransfer],
                           static_cast<std::uint16_t>(ReadBE16(p + at::kDate)),
                           ReadBEDouble(p + at::kAmount),
                           ReadBEDouble(p + at::kRate),
                           p[at::kCurrency],
                           p[at::kCategory],
                           p[at::kTrip],
                           p[at::kProject],
                           p[at::kMarks],
                           p[at::kRepeatKind],
                           p[at::kRepeatEvery],
                           static_cast<std::uint16_t>(ReadBE16(p + at::kRepeatEnd)),
                           description,
                           description.terminated ? ReadRecordText(record, description.end)
                                                  : RecordText{{}, true, record.size()}};
}

}  // namespace pdb
