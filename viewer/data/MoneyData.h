// Everything the viewer reads from one folder of handheld database backups:
// transactions (regular, then repeating), accounts, currencies, the three
// name lists and the base currency. A load replaces the whole content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "viewer/data/Array.h"
#include "viewer/data/note_store.h"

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

namespace viewer_data {
struct BackupFile;
// Decodes record i of a transaction file into `record` (serial and note
// aside; the note's text goes to `note`), or names what is wrong in `what`.
using TransactionDecoder = bool (*)(const BackupFile& file, std::size_t i, bool repeating,
                                    MV_RECORD& record, std::string_view& note, const char** what);
}  // namespace viewer_data

// Results of MoneyData::Load.
inline constexpr std::int32_t kLoadFailed = 0;
inline constexpr std::int32_t kLoaded = 1;
inline constexpr std::int32_t kLoadedWithRepeating = 2;

class MoneyData {
 public:
  MoneyData();
  ~MoneyData();
  MoneyData(const MoneyData&) = delete;
  MoneyData& operator=(const MoneyData&) = delete;

  // Clears the data set and reads `folder`: generation 1 the first-generation
  // file set, anything else the current one. Returns kLoadFailed (with the
  // text to show in `message`), kLoaded or kLoadedWithRepeating.
  std::int32_t Load(const std::string& folder, std::int32_t generation, std::string& message);
  void Clear();

  // Appends a copy of `record` with the next serial and its own copy of
  // `note` (none when empty); returns its index. Loads build the data set
  // this way, and so can callers that build one in memory.
  std::int32_t AppendRecord(const MV_RECORD& record, std::string_view note);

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
  Array<MV_ACC> accounts{0, nullptr, 8};
  Array<MV_CURR> currencies{0, nullptr, 8};
  Array<MV_CAT> categories{0, nullptr, 8};
  Array<MV_CAT> trips{0, nullptr, 8};
  Array<MV_CAT> projects{0, nullptr, 8};
  std::int32_t base_currency = 0;  // 0 = none

 private:
  // Per-file readers: 0 read, 1 cannot open, 2 a record with unique ID 0,
  // 3 damaged (`reason` says how).
  using Path = std::filesystem::path;
  using FileReader = std::function<std::int32_t(const Path&, std::string&)>;
  // Runs each reader on its file in `folder` in order; the first failure
  // clears the data set and gives kLoadFailed with its message.
  std::int32_t LoadEachFile(const std::string& folder,
                            std::initializer_list<std::pair<const char*, FileReader>> steps,
                            std::string& message);
  std::int32_t LoadSecondGeneration(const std::string& folder, std::string& message);
  std::int32_t LoadAccounts(const Path& path, std::string& reason);
  std::int32_t LoadCurrencies(const Path& path, std::string& reason);
  static std::int32_t LoadList(const Path& path, Array<MV_CAT>& list, std::string& reason);

  std::int32_t LoadFirstGeneration(const std::string& folder, std::string& message);
  std::int32_t LoadFirstAccounts(const Path& path, std::string& reason);
  std::int32_t LoadFirstCurrencies(const Path& path, std::string& reason);
  static std::int32_t LoadFirstList(const Path& path, Array<MV_CAT>& list, std::string& reason);

  // Appends the records of an opened transaction file to `records`, each
  // with the next serial. Returns a reader status.
  NoteStore notes_;

  std::int32_t AppendTransactions(viewer_data::BackupFile& file,
                                  viewer_data::TransactionDecoder decode, bool repeating,
                                  std::string& reason);
};
