// The entries of the viewer's data set, as plain records.
#pragma once

#include <cstdint>

#include "formats/pdb/pdb.h"

struct MV_RECORD {
  std::int32_t date;  // days after 1 January 1904; 0 = no date
  double amount;      // in the transaction's currency
  double rate;        // converts amount into the account's currency
  std::int32_t currency;
  std::int32_t account;
  std::int32_t category;
  std::int32_t trip;
  std::int32_t project;
  std::int32_t transfer;  // the other account of a transfer; 0 = none
  std::int32_t cleared;
  std::int32_t receipt;
  std::int32_t billable;
  std::int32_t repeating;     // 1 for a record of the repeating database
  std::int32_t repeat_kind;   // 0 none, 1 daily, 2 weekly, 3 monthly, 4 yearly
  std::int32_t repeat_every;  // every N units of repeat_kind
  std::int32_t repeat_start;  // day count; equals date for repeating records
  std::int32_t repeat_end;    // day count; 0 = no end
  char description[128];
  char* note;  // owned by the data set (its NoteStore); null when the note is empty
  std::int32_t serial;  // 1-based reading position
};

// A transaction's entry in its file's record list, kept beside the record
// (MV_RECORD keeps its layout): its unique ID stays the same as long as the
// transaction exists on the handheld, across syncs and purges, and its
// flags tell a record the handheld has deleted.
struct RecordOrigin {
  std::uint32_t unique_id = 0;  // 24 bits; 0 when the file gives none
  std::uint8_t attributes = 0;  // record flags (upper half) and handheld category

  bool deleted() const { return (attributes & pdb::record_attr::kDeleted) != 0; }
};

struct MV_ACC {
  double value;
  char name[48];
  std::int32_t currency;
  std::int32_t id;
};

struct MV_CURR {
  double rate;  // one unit of this currency in the base currency
  std::int32_t flag;
  char name[48];
  std::int32_t id;
};

// One entry of the category, trip or project list.
struct MV_CAT {
  char name[48];
  std::int32_t id;
};

// Results of MoneyData::Load and of each generation's reader: a load that
// succeeds gives kLoaded or kLoadedWithRepeating, and value_or(kLoadFailed)
// of its outcome::Result gives the three as one number.
inline constexpr std::int32_t kLoadFailed = 0;
inline constexpr std::int32_t kLoaded = 1;
inline constexpr std::int32_t kLoadedWithRepeating = 2;
