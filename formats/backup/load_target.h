// What the readers of backup files fill: the data set seen only through the
// few operations a load needs, so that the readers do not depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/backup/records.h"

namespace backup {

enum class List { kRecords, kAccounts, kCurrencies, kCategories, kTrips, kProjects };

class LoadTarget {
 public:
  virtual ~LoadTarget() = default;
  // Room for `count` more entries of `list` in one allocation.
  virtual void Reserve(List list, std::size_t count) = 0;
  // Appends `count` records in one piece and returns them, with their
  // origins beside them. Nothing in the records is set: they are filled in
  // place, the hot path of a load, and the reader sets every field of each,
  // the serial (the next ones from `first_serial`) and the note (from
  // CopyNote) included, and each origin. A failure before all are set is
  // followed by Discard.
  struct AddedRecords {
    MV_RECORD* records;
    RecordOrigin* origins;
    std::int32_t first_serial;
  };
  virtual AddedRecords AddRecords(std::size_t count) = 0;
  // The data set's own copy of a note; null for an empty one.
  virtual char* CopyNote(std::string_view note) = 0;
  virtual void AddAccount(const MV_ACC& account) = 0;
  virtual void AddCurrency(const MV_CURR& currency) = 0;
  // `list` is kCategories, kTrips or kProjects.
  virtual void AddName(List list, const MV_CAT& entry) = 0;
  // The entry of `list` with `id`, just added, has a record the handheld
  // marks deleted (until the next sync purges it); it stays in the list.
  virtual void NoteDeleted(List list, std::int32_t id) = 0;
  virtual std::int32_t base_currency() const = 0;  // 0 = none
  virtual void SetBaseCurrency(std::int32_t id) = 0;
  // Empties what was read so far, after a failure.
  virtual void Discard() = 0;
};

}  // namespace backup
