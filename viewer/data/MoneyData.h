// Everything the viewer reads from one folder of handheld database backups:
// transactions (regular, then repeating), accounts, currencies, the three
// name lists and the base currency. A load replaces the whole content; the
// readers of the two generations' files are units of their own
// (first_generation.h, second_generation.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"
#include "viewer/data/Array.h"
#include "viewer/data/note_store.h"
#include "formats/backup/load_target.h"
#include "formats/backup/records.h"

namespace pdb {
class FileSource;
}

class MoneyData {
 public:
  MoneyData();
  ~MoneyData();
  MoneyData(const MoneyData&) = delete;
  MoneyData& operator=(const MoneyData&) = delete;

  // Clears the data set and reads `folder`: generation 1 the first-generation
  // file set, anything else the current one. Gives kLoaded or
  // kLoadedWithRepeating, or fails with the text to show;
  // value_or(kLoadFailed) is the result as 0, 1 or 2.
  outcome::Result<std::int32_t> Load(const std::string& folder, std::int32_t generation);
  // The same with the folder's files taken from `files`.
  outcome::Result<std::int32_t> Load(const pdb::FileSource& files, const std::string& folder,
                                     std::int32_t generation);
  void Clear();
  // Exchanges the two data sets' contents, notes included; nothing is copied.
  void Swap(MoneyData& other) noexcept;

  // Appends a copy of `record` with the next serial and its own copy of
  // `note` (none when empty), and `origin` beside it; returns its index.
  // For callers that build a data set in memory.
  std::int32_t AppendRecord(const MV_RECORD& record, std::string_view note, const RecordOrigin& origin = {});

  // The record-list entry of records[index]; an empty one for a record
  // put into `records` without one.
  RecordOrigin Origin(std::int32_t index) const {
    const auto i = static_cast<std::size_t>(index);
    return index >= 0 && i < record_origins.size() ? record_origins[i] : RecordOrigin{};
  }
  // -1 when no record has the serial.
  std::int32_t RecordIndexBySerial(std::int32_t serial) const;
  // 0, the first entry, when no entry has the ID.
  std::int32_t AccountIndex(std::int32_t id) const;
  std::int32_t CurrencyIndex(std::int32_t id) const;
  static std::int32_t ListIndex(const Array<MV_CAT>& list, std::int32_t id);
  // "None" when no entry has the ID. The text lives until the next Clear or Load.
  const char* AccountName(std::int32_t id) const;
  const char* CurrencyName(std::int32_t id) const;
  static const char* ListName(const Array<MV_CAT>& list, std::int32_t id);
  const char* CategoryName(std::int32_t id) const { return ListName(categories, id); }
  const char* TripName(std::int32_t id) const { return ListName(trips, id); }
  const char* ProjectName(std::int32_t id) const { return ListName(projects, id); }

  std::string folder;  // folder of the current load; empty after Clear
  std::int32_t last_serial = 0;
  Array<MV_RECORD> records{0, nullptr, 8};
  std::vector<RecordOrigin> record_origins;  // record_origins[i] belongs to records[i]; see Origin
  Array<MV_ACC> accounts{0, nullptr, 8};
  Array<MV_CURR> currencies{0, nullptr, 8};
  Array<MV_CAT> categories{0, nullptr, 8};
  Array<MV_CAT> trips{0, nullptr, 8};
  Array<MV_CAT> projects{0, nullptr, 8};
  std::int32_t base_currency = 0;  // 0 = none
  // Accounts, currencies and name-list entries whose record the handheld
  // marks deleted, in reading order; they are in their lists all the same.
  struct DeletedEntry {
    backup::List list;
    std::int32_t id;
  };
  std::vector<DeletedEntry> deleted_entries;

 private:
  friend class MoneyDataTarget;  // fills the data set for the readers
  NoteStore notes_;
};
