/*
 * Decodes account, currency and name records into their field structs. The size check against the
 * layout's fixed part comes first, since the offset reads after it check nothing themselves;
 * ReadRecordText bounds the name.
 */
#include "formats/pdb/record_layouts.h"

#include <cstring>

#include "formats/pdb/big_endian.h"

namespace pdb {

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
  // A record of exactly one byte still decodes, to an empty name with `terminated` false.
  if (record.size() < name_layout::kFixedSize) return std::nullopt;
  return NameFields{ReadRecordText(record, name_layout::kName)};
}

}  // namespace pdb
