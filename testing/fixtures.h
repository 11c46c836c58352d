// Builders of handheld database files for tests, benchmarks and the sample
// backup: records of both generations' layouts and whole backup folders.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/pdb/pdb.h"
#include "safe_write/atomic_file_faults.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// ---- current (second) generation ------------------------------------------

struct Transaction {
  std::uint8_t account = 0;
  std::uint8_t transfer = 0;
  std::uint16_t date = 0;  // days after 1 January 1904
  double amount = 0;
  double rate = 1;
  std::uint8_t currency = 0;
  std::uint8_t category = 0;
  std::uint8_t trip = 0;
  std::uint8_t project = 0;
  std::uint8_t marks = 0;
  std::uint8_t repeat_kind = 0;
  std::uint8_t repeat_every = 0;
  std::uint16_t repeat_end = 0;
  std::string description;
  std::string note;
  std::uint8_t attributes = 0;  // record flags and category of the list entry
  // As a handheld gives every record one; 0 here: its position in the
  // database's list, counted from 1.
  std::uint32_t unique_id = 0;
  bool without_data = false;  // the entry alone, as a deleted record keeps it until the purge
};

struct Account {
  std::uint32_t id = 0;
  std::string name;
  std::uint8_t currency = 0;
  double value = 0;
};

struct Currency {
  std::uint32_t id = 0;
  std::string name;
  double rate = 1;
  bool base = false;  // kept in handheld category 0
  std::uint8_t flag = 0;
};

struct Name {
  std::uint32_t id = 0;
  std::string name;
};

Bytes TransactionRecord(const Transaction& t);
Bytes AccountRecord(const Account& a);
Bytes CurrencyRecord(const Currency& c);
Bytes NameRecord(const Name& n);

// A record database of the application (type "DATA", creator "RUV2").
pdb::PdbDatabase Database(std::string name);

// The application preference the conduit reads; byte 54 picks its file form.
Bytes ConduitPreference(std::uint8_t form);
// "Saved_Preferences.prc": one resource per preference, type = creator ID.
pdb::PdbDatabase SavedPreferences(const Bytes& preference, std::uint16_t id = 0);

struct SecondGenerationBackup {
  std::vector<Transaction> transactions;
  std::vector<Transaction> repeating;
  bool repeating_file = true;
  std::vector<Account> accounts;
  std::vector<Currency> currencies;
  std::vector<Name> categories;
  std::vector<Name> trips;
  std::vector<Name> projects;
  Bytes preference;  // written as Saved_Preferences.prc when not empty

  pdb::PdbDatabase TransactionDatabase() const;
  pdb::PdbDatabase RepeatingDatabase() const;
  pdb::PdbDatabase AccountDatabase() const;
  pdb::PdbDatabase CurrencyDatabase() const;
  pdb::PdbDatabase CategoryDatabase() const;
  pdb::PdbDatabase TripDatabase() const;
  pdb::PdbDatabase ProjectDatabase() const;

  // Writes every file of the set into `folder` (created when missing).
  void Write(const std::filesystem::path& folder) const;
};

// ---- first generation -----------------------------------------------------

// sign × mantissa × 2^exponent in the 7-byte form, rounded to the form's
// 32-bit mantissa.
std::array<std::uint8_t, 7> OldReal(double value);
std::uint16_t PackDate(int year, int month, int day);

struct OldTransaction {
  std::uint8_t account = 0;  // the record's handheld category
  std::uint8_t currency = 0;
  std::uint8_t transfer = 0;
  std::uint8_t category = 0;
  std::uint8_t trip = 0;
  std::uint8_t project = 0;
  std::uint8_t marks = 0;  // bits 0-3 of byte 9
  double amount = 0;
  double rate = 1;
  std::uint16_t packed_date = 0;
  std::string note;
  std::string description;
  std::uint8_t flags = 0;        // record flags of the list entry (its upper half)
  std::uint32_t unique_id = 0;   // 0: the position in the list, counted from 1
  bool without_data = false;     // the entry alone, as a deleted record keeps it until the purge
};

struct OldAccount {
  std::uint8_t id = 0;  // handheld category
  std::string name;
  std::uint8_t currency = 0;
  double value = 0;
};

struct OldCurrency {
  std::uint8_t id = 0;
  std::string name;
  double rate = 1;
};

struct OldName {
  std::uint8_t id = 0;
  std::string name;
};

Bytes OldTransactionRecord(const OldTransaction& t);
Bytes OldAccountRecord(const OldAccount& a);
Bytes OldCurrencyRecord(const OldCurrency& c);
Bytes OldNameRecord(const OldName& n);

struct FirstGenerationBackup {
  std::vector<OldTransaction> transactions;
  std::vector<OldAccount> accounts;
  std::vector<OldCurrency> currencies;
  std::vector<OldName> categories;
  std::vector<OldName> trips;
  std::vector<OldName> projects;

  pdb::PdbDatabase TransactionDatabase() const;
  void Write(const std::filesystem::path& folder) const;
};

// ---- files ----------------------------------------------------------------

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteDatabase(const std::filesystem::path& path, const pdb::PdbDatabase& db);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A device like /dev/null or /dev/full ("null", "full") to write to. A
// privileged process gets a node of its own in `folder`, so that a faulty
// write can replace only that node, never the system's; any other process
// gets the system's, which it cannot replace. Empty when neither is usable.
std::filesystem::path DeviceNode(const TempFolder& folder, const std::string& name);

// A file fault hook that fails nothing and runs `change` at the first
// `step`, telling `done`: how a test puts something in a file's place
// between two steps of a write, without timing.
safe_write::FileFaultHook ChangeAt(safe_write::FileStep step, std::function<void()> change, bool& done);

// What a test puts in a file's place after it was read: a FIFO, a symbolic
// link to an unrelated file, another regular file ("new").
struct FileSwap {
  const char* what;
  const char* reason;  // why a write-back refuses it
  // Removes `file` and puts the stand-in there; a link leads to `unrelated`.
  void (*put)(const std::filesystem::path& file, const std::filesystem::path& unrelated);
  bool (*still_there)(const std::filesystem::path& file);
};
extern const FileSwap kFileSwaps[3];

}  // namespace fixtures
