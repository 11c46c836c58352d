// The ID by which a finance program recognises a transaction it imported
// before (OFX's FITID): the record's unique ID, which stays the same as long
// as the transaction exists on the handheld, across syncs, purges and other
// records' deletion, and is the same in both statements of a transfer. A
// record without a unique ID (HotSync Manager before 3.0 wrote none), or
// sharing it with another, takes an ID made of its content instead, with a
// count among records of equal content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/data/MoneyData.h"

namespace viewer_export {

class TransactionIds {
 public:
  explicit TransactionIds(const MoneyData& data);

  // The ID of records[row], an ordinary transaction.
  const std::string& operator[](std::int32_t row) const { return ids_[static_cast<std::size_t>(row)]; }

 private:
  std::vector<std::string> ids_;
};

}  // namespace viewer_export
