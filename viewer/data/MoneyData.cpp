/*
 * Holds one folder's backup data in memory and answers lookups by ID or serial. Load clears the
 * data set and hands a MoneyDataTarget to the reader of the chosen generation, which delivers
 * records, names and notes through it into the lists. A record's note points into the note store,
 * so the two are cleared and swapped together. The origins run parallel to the records, and both
 * AddRecords and AppendRecord bring them to the same length.
 */
#include "viewer/data/MoneyData.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "formats/backup/first_generation.h"
#include "formats/backup/load_target.h"
#include "formats/backup/second_generation.h"
#include "formats/pdb/database_files.h"

namespace {

constexpr char kNone[] = "None";

// A linear scan, so the first of duplicate IDs wins; `absent` is whatever the caller wants for no
// match.
template <typename T>
std::int32_t FirstIndexWithId(const Array<T>& list, std::int32_t id, std::int32_t absent) {
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (list[i].id == id) return i;
  }
  return absent;
}

template <typename T>
const char* NameWithId(const Array<T>& list, std::int32_t id) {
  // -1 marks a miss here because 0 is a real index and would give the first entry's name.
  const std::int32_t i = FirstIndexWithId(list, id, -1);
  return i < 0 ? kNone : list[i].name;
}

}  // namespace

// The data set as the readers see it.
class MoneyDataTarget final : public backup::LoadTarget {
 public:
  explicit MoneyDataTarget(MoneyData& data) : data_(data) {}

  void Reserve(backup::List list, std::size_t count) override {
    using backup::List;
    switch (list) {
      case List::kRecords: ReserveMore(data_.records, count); break;
      case List::kAccounts: ReserveMore(data_.accounts, count); break;
      case List::kCurrencies: ReserveMore(data_.currencies, count); break;
      default: ReserveMore(NameList(list), count); break;
    }
  }
  // With last_serial at 10, a count of 3 gives first_serial 11 and leaves last_serial at 13. The
  // serials are only set aside: the caller fills the new records' bytes. The returned pointers
  // hold only until their lists grow again.
  AddedRecords AddRecords(std::size_t count) override {
    ReserveMore(data_.records, count);
    const std::int32_t first_serial = data_.last_serial + 1;
    MV_RECORD* records = data_.records.Append(static_cast<std::int32_t>(count));
    data_.last_serial += static_cast<std::int32_t>(count);
    std::vector<RecordOrigin>& origins = data_.record_origins;
    // Sized from the record count, so records put in without an origin get empty ones and the new
    // block is still the last `count` entries.
    origins.resize(static_cast<std::size_t>(data_.records.count()));
    return {records, origins.data() + origins.size() - count, first_serial};
  }
  // `notes_` is private: MoneyData's friend declaration names this class at global scope, so it
  // has to stay outside the unnamed namespace.
  char* CopyNote(std::string_view note) override { return data_.notes_.Copy(note); }
  void AddAccount(const MV_ACC& account) override { data_.accounts.Insert(-1, account); }
  void AddCurrency(const MV_CURR& currency) override { data_.currencies.Insert(-1, currency); }
  void AddName(backup::List list, const MV_CAT& entry) override { NameList(list).Insert(-1, entry); }
  void NoteDeleted(backup::List list, std::int32_t id) override { data_.deleted_entries.push_back({list, id}); }
  std::int32_t base_currency() const override { return data_.base_currency; }
  void SetBaseCurrency(std::int32_t id) override { data_.base_currency = id; }
  void Discard() override { data_.Clear(); }

 private:
  template <typename T>
  static void ReserveMore(Array<T>& array, std::size_t count) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    const auto have = static_cast<std::size_t>(array.count());
    // Subtracting keeps the check itself from overflowing. `count` comes on top of what the list
    // holds: 500 held and 200 announced reserve 700 at once, not in steps of delta.
    if (count > kMax - have) throw std::length_error("Array");
    array.Reserve(static_cast<std::int32_t>(have + count));
  }

  Array<MV_CAT>& NameList(backup::List list) {
    switch (list) {
      case backup::List::kTrips:
        return data_.trips;
      case backup::List::kProjects:
        return data_.projects;
      default: return data_.categories;
    }
  }

  MoneyData& data_;
};

MoneyData::MoneyData() { Clear(); }

MoneyData::~MoneyData() { Clear(); }

void MoneyData::Swap(MoneyData& other) noexcept {
  std::swap(folder, other.folder);
  std::swap(last_serial, other.last_serial);
  records.Swap(other.records);
  std::swap(record_origins, other.record_origins);
  accounts.Swap(other.accounts);
  currencies.Swap(other.currencies);
  categories.Swap(other.categories);
  trips.Swap(other.trips);
  projects.Swap(other.projects);
  std::swap(base_currency, other.base_currency);
  std::swap(deleted_entries, other.deleted_entries);
  // The blocks change owner without moving, so the note pointers in the swapped records stay
  // valid.
  std::swap(notes_, other.notes_);
}

void MoneyData::Clear() {
  notes_.Clear();
  records.Clear(true);
  record_origins = {};
  deleted_entries = {};
  accounts.Clear(true);
  currencies.Clear(true);
  categories.Clear(true);
  trips.Clear(true);
  projects.Clear(true);
  folder.clear();
  last_serial = 0;
  base_currency = 0;
}

outcome::Result<std::int32_t> MoneyData::Load(const std::string& folder_path, std::int32_t generation) {
  return Load(pdb::FileSystem(), folder_path, generation);
}

outcome::Result<std::int32_t> MoneyData::Load(const pdb::FileSource& files, const std::string& folder_path,
                                              std::int32_t generation) {
  // Clear also empties `folder`, so it runs before the assignment; a reader's Discard clears again
  // and leaves `folder` empty.
  Clear();
  folder = folder_path;
  MoneyDataTarget target(*this);
  return generation == 1 ? backup::ReadFirstGeneration(files, folder_path, target)
                         : backup::ReadSecondGeneration(files, folder_path, target);
}

std::int32_t MoneyData::AppendRecord(const MV_RECORD& record, std::string_view note, const RecordOrigin& origin) {
  // A local copy, since Insert may free the old storage as it grows and `record` may lie in it.
  MV_RECORD stored = record;
  stored.note = notes_.Copy(note);
  stored.serial = ++last_serial;
  const std::int32_t index = records.Insert(-1, stored);
  record_origins.resize(static_cast<std::size_t>(records.count()));
  record_origins.back() = origin;
  return index;
}

std::int32_t MoneyData::RecordIndexBySerial(std::int32_t serial) const {
  for (std::int32_t i = 0; i < records.count(); ++i) {
    if (records[i].serial == serial) return i;
  }
  return -1;
}

// An empty list gives 0 too, so check the count before using the result as an index.
std::int32_t MoneyData::AccountIndex(std::int32_t id) const { return FirstIndexWithId(accounts, id, 0); }

std::int32_t MoneyData::CurrencyIndex(std::int32_t id) const {
  return FirstIndexWithId(currencies, id, 0);
}

std::int32_t MoneyData::ListIndex(const Array<MV_CAT>& list, std::int32_t id) {
  return FirstIndexWithId(list, id, 0);
}

const char* MoneyData::AccountName(std::int32_t id) const { return NameWithId(accounts, id); }

const char* MoneyData::CurrencyName(std::int32_t id) const { return NameWithId(currencies, id); }

const char* MoneyData::ListName(const Array<MV_CAT>& list, std::int32_t id) {
  return NameWithId(list, id);
}
