#include "viewer/data/MoneyData.h"

#include "handheld/database_files.h"
#include "viewer/data/backup_file.h"

namespace {

constexpr char kNone[] = "None";

template <typename T>
std::int32_t FirstIndexWithId(const Array<T>& list, std::int32_t id, std::int32_t absent) {
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (list[i].id == id) return i;
  }
  return absent;
}

template <typename T>
const char* NameWithId(const Array<T>& list, std::int32_t id) {
  const std::int32_t i = FirstIndexWithId(list, id, -1);
  return i < 0 ? kNone : list[i].name;
}

}  // namespace

MoneyData::MoneyData() { Clear(); }

MoneyData::~MoneyData() { Clear(); }

void MoneyData::Clear() {
  notes_.Clear();
  records.Clear(true);
  accounts.Clear(true);
  currencies.Clear(true);
  categories.Clear(true);
  trips.Clear(true);
  projects.Clear(true);
  folder.clear();
  last_serial = 0;
  base_currency = 0;
}

std::int32_t MoneyData::Load(const std::string& folder_path, std::int32_t generation,
                             std::string& message) {
  Clear();
  folder = folder_path;
  return generation == 1 ? LoadFirstGeneration(folder_path, message)
                         : LoadSecondGeneration(folder_path, message);
}

std::int32_t MoneyData::AppendRecord(const MV_RECORD& record, std::string_view note) {
  MV_RECORD stored = record;
  stored.note = notes_.Copy(note);
  stored.serial = ++last_serial;
  return records.Insert(-1, stored);
}

std::int32_t MoneyData::RecordIndexBySerial(std::int32_t serial) const {
  for (std::int32_t i = 0; i < records.count(); ++i) {
    if (records[i].serial == serial) return i;
  }
  return -1;
}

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

std::int32_t MoneyData::AppendTransactions(viewer_data::BackupFile& file,
                                           viewer_data::TransactionDecoder decode, bool repeating,
                                           std::string& reason) {
  using namespace viewer_data;
  return ReadEachRecord(file, records, reason, [&](const BackupFile& f, std::size_t i) {
    MV_RECORD record{};
    std::string_view note;
    const char* what = nullptr;
    if (!decode(f, i, repeating, record, note, &what)) {
      reason = RecordReason(i, what);
      return kDamaged;
    }
    AppendRecord(record, note);
    return kRead;
  });
}

std::int32_t MoneyData::LoadEachFile(const std::string& folder_path,
                                     std::initializer_list<std::pair<const char*, FileReader>> steps,
                                     std::string& message) {
  for (const auto& [file, read] : steps) {
    const Path path = handheld::FindDatabaseFile(folder_path, file);
    std::string reason;
    if (const std::int32_t status = read(path, reason); status != viewer_data::kRead) {
      Clear();
      message = viewer_data::FileFailureMessage(status, path, reason);
      return kLoadFailed;
    }
  }
  return kLoaded;
}
