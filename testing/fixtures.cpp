/*
 * Turns plain descriptions of transactions, accounts, currencies and names into handheld database
 * files of two generations, and sets up the folders, devices and file swaps tests work with. A
 * backup's Write encodes each item into record bytes, wraps them in a list entry with ID and
 * attributes, and passes the collected database through WritePdb to WriteBytes. The second
 * generation takes its offsets from the pdb layout constants and keeps item IDs as unique IDs. The
 * first uses literal offsets, packs small numbers into half bytes and keeps item IDs in the
 * entry's attributes.
 */
#include "testing/fixtures.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/record_layouts.h"

namespace fixtures {
namespace {

// The closing zero is written even for an empty text, which therefore takes one byte.
void AppendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

template <typename T, typename Encode>
pdb::PdbDatabase DatabaseOf(std::string name, const std::vector<T>& items, Encode encode) {
  pdb::PdbDatabase db = Database(std::move(name));
  for (const T& item : items) db.records.push_back(encode(item));
  return db;
}

// A transaction's entry: its unique ID, or its position in the list.
template <typename T, typename Encode>
pdb::PdbDatabase TransactionsOf(std::string name, const std::vector<T>& items, Encode encode) {
  pdb::PdbDatabase db = Database(std::move(name));
  for (const T& item : items) {
    pdb::PdbRecord record = encode(item);
    // Cleared only after encoding, so the entry keeps its attributes and still gets an ID.
    if (item.without_data) record.data.clear();
    // The size is read before the push, so the first entry gets 1 and the third gets 3. Given IDs
    // are not compared with positions: a list that mixes both has to keep them apart.
    record.unique_id = item.unique_id != 0 ? item.unique_id : static_cast<std::uint32_t>(db.records.size() + 1);
    db.records.push_back(std::move(record));
  }
  return db;
}

// The ID 0 is a placeholder that TransactionsOf overwrites.
pdb::PdbRecord TransactionEntry(const Transaction& t) { return {TransactionRecord(t), t.attributes, 0}; }

}  // namespace

Bytes TransactionRecord(const Transaction& t) {
  namespace at = pdb::transaction_layout;
  // Zero-filled, so bytes of the fixed part that no field below sets stay 0, and the description
  // starts right at kFixedSize.
  Bytes out(at::kFixedSize, 0);
  out[at::kAccount] = t.account;
  out[at::kTransfer] = t.transfer;
  pdb::WriteBE16(&out[at::kDate], t.date);
  pdb::WriteBEDouble(&out[at::kAmount], t.amount);
  pdb::WriteBEDouble(&out[at::kRate], t.rate);
  out[at::kCurrency] = t.currency;
  out[at::kCategory] = t.category;
  out[at::kTrip] = t.trip;
  out[at::kProject] = t.project;
  out[at::kMarks] = t.marks;
  out[at::kRepeatKind] = t.repeat_kind;
  out[at::kRepeatEvery] = t.repeat_every;
  pdb::WriteBE16(&out[at::kRepeatEnd], t.repeat_end);
  AppendText(out, t.description);
  // An empty note adds nothing, not even its zero: the record then ends with the description's.
  // OldTransactionRecord, in contrast, writes both texts every time.
  if (!t.note.empty()) AppendText(out, t.note);
  return out;
}

// The account's ID is not among these bytes; AccountDatabase puts it in the list entry.
Bytes AccountRecord(const Account& a) {
  Bytes out(pdb::account_layout::kFixedSize, 0);
  pdb::WriteBEDouble(&out[pdb::account_layout::kValue], a.value);
  out[pdb::account_layout::kCurrency] = a.currency;
  AppendText(out, a.name);
  return out;
}

Bytes CurrencyRecord(const Currency& c) {
  Bytes out(pdb::currency_layout::kFixedSize, 0);
  pdb::WriteBEDouble(&out[pdb::currency_layout::kRate], c.rate);
  out[pdb::currency_layout::kFlag] = c.flag;
  AppendText(out, c.name);
  return out;
}

Bytes NameRecord(const Name& n) {
  Bytes out(pdb::name_layout::kFixedSize, 0);
  AppendText(out, n.name);
  return out;
}

pdb::PdbDatabase Database(std::string name) {
  pdb::PdbDatabase db;
  db.name = std::move(name);
  db.type = pdb::FourCC("DATA");
  db.creator = pdb::FourCC("RUV2");
  return db;
}

Bytes ConduitPreference(std::uint8_t form) {
  Bytes preference(64, 0);
  preference[54] = form;
  return preference;
}

pdb::PdbDatabase SavedPreferences(const Bytes& preference, std::uint16_t id) {
  pdb::PdbDatabase db;
  db.name = "Saved Preferences";
  db.attributes = pdb::kPdbResourceDatabase;
  db.type = pdb::FourCC("sprf");
  db.creator = pdb::FourCC("psys");
  db.resources.push_back({pdb::FourCC("RUV2"), id, preference});
  return db;
}

pdb::PdbDatabase SecondGenerationBackup::TransactionDatabase() const {
  return TransactionsOf("RUV_W_DB", transactions, TransactionEntry);
}

pdb::PdbDatabase SecondGenerationBackup::RepeatingDatabase() const {
  return TransactionsOf("RUV_M_DB", repeating, TransactionEntry);
}

pdb::PdbDatabase SecondGenerationBackup::AccountDatabase() const {
  return DatabaseOf("RUV_W_Account", accounts, [](const Account& a) {
    return pdb::PdbRecord{AccountRecord(a), 0, a.id};
  });
}

pdb::PdbDatabase SecondGenerationBackup::CurrencyDatabase() const {
  return DatabaseOf("RUV_W_Currency", currencies, [](const Currency& c) {
    // The attributes carry the handheld category: 0 for a base currency, 1 for the others.
    return pdb::PdbRecord{CurrencyRecord(c), static_cast<std::uint8_t>(c.base ? 0 : 1), c.id};
  });
}

static pdb::PdbRecord NameEntry(const Name& n) { return {NameRecord(n), 0, n.id}; }

pdb::PdbDatabase SecondGenerationBackup::CategoryDatabase() const {
  return DatabaseOf("RUV_W_Category", categories, NameEntry);
}

pdb::PdbDatabase SecondGenerationBackup::TripDatabase() const { return DatabaseOf("RUV_W_Trip", trips, NameEntry); }

pdb::PdbDatabase SecondGenerationBackup::ProjectDatabase() const {
  return DatabaseOf("RUV_W_Project", projects, NameEntry);
}

void SecondGenerationBackup::Write(const std::filesystem::path& folder) const {
  std::filesystem::create_directories(folder);
  WriteDatabase(folder / "ruv_w_db.pdb", TransactionDatabase());
  // Without repeating_file the file is left out, while an empty list with it set still gives a
  // database without records. A file already in the folder from an earlier Write is not removed.
  if (repeating_file) WriteDatabase(folder / "ruv_m_db.pdb", RepeatingDatabase());
  WriteDatabase(folder / "ruv_w_account.pdb", AccountDatabase());
  WriteDatabase(folder / "ruv_w_currency.pdb", CurrencyDatabase());
  WriteDatabase(folder / "ruv_w_category.pdb", CategoryDatabase());
  WriteDatabase(folder / "ruv_w_trip.pdb", TripDatabase());
  WriteDatabase(folder / "ruv_w_project.pdb", ProjectDatabase());
  if (!preference.empty()) WriteDatabase(folder / "Saved_Preferences.prc", SavedPreferences(preference));
}

// Strips the mantissa to an odd number. 1.5 is 0.75 × 2^1, scaled to 3 × 2^30 with exponent -31,
// then reduced to 3 with exponent -1: bytes 00 00 00 03 FF FF 01. The value must be finite.
std::array<std::uint8_t, 7> OldReal(double value) {
  std::array<std::uint8_t, 7> out{};
  // Zero has no odd mantissa to reduce to; it is seven zero bytes, the sign byte included.
  if (value == 0) return out;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::llround(std::ldexp(fraction, 32)));
  exponent -= 32;
  // A fraction just below 1 can round to 2^32, which needs a 33rd bit; cast to 32 bits it would
  // become 0. Halving it and raising the exponent keeps the value.
  if (mantissa >> 32) {  // rounded up to 2^32
    mantissa >>= 1;
    ++exponent;
  }
  while (mantissa != 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    ++exponent;
  }
  pdb::WriteBE32(out.data(), static_cast<std::uint32_t>(mantissa));
  // Goes through int16_t so that a negative exponent is stored in two's complement: -1 becomes FF
  // FF.
  pdb::WriteBE16(out.data() + 4, static_cast<std::uint16_t>(static_cast<std::int16_t>(exponent)));
  out[6] = value < 0 ? 0xFF : 0x01;
  return out;
}

// Seven bits of years since 1904, four of month, five of day: 15 March 2000 is 96 << 9 | 3 << 5 |
// 15 = 0xC06F. Nothing is range-checked, so years must lie in 1904 to 2031 and a larger month or
// day would spill into its neighbour.
std::uint16_t PackDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1904) << 9) | (month << 5) | day);
}

// The account is not in these bytes; FirstGenerationBackup::TransactionDatabase puts it in the
// entry's attributes.
Bytes OldTransactionRecord(const OldTransaction& t) {
  Bytes out(22, 0);
  // Two numbers of 0 to 15 share a byte: transfer 2 and currency 5 give 0x25. Higher bits are
  // lost, so transfer 18 would be stored as 2.
  out[0] = static_cast<std::uint8_t>((t.transfer << 4) | (t.currency & 0x0F));
  out[1] = static_cast<std::uint8_t>((t.trip << 4) | (t.category & 0x0F));
  const auto amount = OldReal(t.amount);
  std::copy(amount.begin(), amount.end(), out.begin() + 2);
  out[9] = static_cast<std::uint8_t>((t.project << 4) | (t.marks & 0x0F));
  const auto rate = OldReal(t.rate);
  // Only mantissa and exponent fit, in bytes 10 to 15, as the date starts at 16. The sign byte is
  // dropped, so a negative rate is stored as its magnitude.
  std::copy(rate.begin(), rate.begin() + 6, out.begin() + 10);
  pdb::WriteBE16(&out[16], t.packed_date);
  // The note comes first here, the reverse of the second generation. Its zero is needed even when
  // it is empty, or the description would stand in its place.
  AppendText(out, t.note);
  AppendText(out, t.description);
  return out;
}

// Value in bytes 2 to 8, currency in 9, name from 10; bytes 0 and 1 stay 0.
Bytes OldAccountRecord(const OldAccount& a) {
  Bytes out(10, 0);
  const auto value = OldReal(a.value);
  std::copy(value.begin(), value.end(), out.begin() + 2);
  out[9] = a.currency;
  AppendText(out, a.name);
  return out;
}

Bytes OldCurrencyRecord(const OldCurrency& c) {
  // All seven bytes are kept here, sign included, so the name starts at 7.
  const auto rate = OldReal(c.rate);
  Bytes out(rate.begin(), rate.end());
  AppendText(out, c.name);
  return out;
}

Bytes OldNameRecord(const OldName& n) {
  Bytes out;
  AppendText(out, n.name);
  return out;
}

pdb::PdbDatabase FirstGenerationBackup::TransactionDatabase() const {
  return TransactionsOf("RUVDB", transactions, [](const OldTransaction& t) {
    // Flags 0x80 with account 3 give 0x83; the lower half of flags and the upper half of account
    // are masked off so neither disturbs the other.
    return pdb::PdbRecord{OldTransactionRecord(t), static_cast<std::uint8_t>((t.flags & 0xF0) | (t.account & 0x0F)), 0};
  });
}

void FirstGenerationBackup::Write(const std::filesystem::path& folder) const {
  std::filesystem::create_directories(folder);
  // The ID goes into the lower half of the attributes, so only 0 to 15 stay distinct. The unique
  // ID is 0 for each of these entries, unlike those of the transactions.
  auto in_category = [](Bytes data, std::uint8_t id) {
    return pdb::PdbRecord{std::move(data), static_cast<std::uint8_t>(id & 0x0F), 0};
  };
  auto names = [&](const char* db_name, const std::vector<OldName>& list) {
    return DatabaseOf(db_name, list, [&](const OldName& n) { return in_category(OldNameRecord(n), n.id); });
  };
  WriteDatabase(folder / "ruvdb.pdb", TransactionDatabase());
  WriteDatabase(folder / "ruvaccount.pdb", DatabaseOf("RUVAccount", accounts, [&](const OldAccount& a) {
                  return in_category(OldAccountRecord(a), a.id);
                }));
  WriteDatabase(folder / "ruvcurrency.pdb", DatabaseOf("RUVCurrency", currencies, [&](const OldCurrency& c) {
                  return in_category(OldCurrencyRecord(c), c.id);
                }));
  WriteDatabase(folder / "ruvcategory.pdb", names("RUVCategory", categories));
  WriteDatabase(folder / "ruvtrip.pdb", names("RUVTrip", trips));
  WriteDatabase(folder / "ruvproject.pdb", names("RUVProject", projects));
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Also catches a file that could not be opened, since the stream stays failed through the write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteDatabase(const std::filesystem::path& path, const pdb::PdbDatabase& db) {
  WriteBytes(path, pdb::WritePdb(db));
}

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::filesystem::path& parent) {
  std::random_device entropy;
  for (;;) {
    path_ = parent / ("ruv-test-" + std::to_string(entropy()));
    // False means the name is already taken, so another number is tried. Other errors, such as a
    // missing parent, throw and end the loop.
    if (std::filesystem::create_directory(path_)) return;
  }
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor;
  // the folder then stays behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path DeviceNode(const TempFolder& folder, const std::string& name) {
  // Minor numbers of Linux's memory devices, whose major number is 1; 0 marks an unknown name,
  // which throws whatever the user's privileges.
  const unsigned minor = name == "null" ? 3 : name == "full" ? 7 : 0;
  if (minor == 0) throw std::invalid_argument("no such device: " + name);
  if (geteuid() != 0) return "/dev/" + name;
  const std::filesystem::path node = folder / name;
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
  return node;
}

safe_write::FileFaultHook ChangeAt(safe_write::FileStep step, std::function<void()> change, bool& done) {
  done = false;
  // The hook keeps a reference to `done`, which must outlive it; `change` is moved into the hook
  // itself.
  return [step, change = std::move(change), &done](safe_write::FileStep now) {
    if (now == step && !done) {
      // Set before the call, so `change` does not run again if it reaches the same step itself, or
      // if it throws.
      done = true;
      change();
    }
    return 0;
  };
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of FileSwap.
const FileSwap kFileSwaps[3] = {
    {"a FIFO", "Replaced by a FIFO (named pipe) since it was read",
     [](const std::filesystem::path& file, const std::filesystem::path&) {
       // mkfifo fails on a name that exists, so the file has to go first.
       std::filesystem::remove(file);
       if (mkfifo(file.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO at " + file.string());
     },
     [](const std::filesystem::path& file) { return std::filesystem::is_fifo(std::filesystem::symlink_status(file)); }},
    {"a link to an unrelated file", "Replaced by a symbolic link since it was read",
     [](const std::filesystem::path& file, const std::filesystem::path& unrelated) {
       std::filesystem::remove(file);
       // The target is stored as given: a relative `unrelated` would be resolved from the link's
       // folder.
       std::filesystem::create_symlink(unrelated, file);
     },
     [](const std::filesystem::path& file) { return std::filesystem::is_symlink(file); }},
    {"another file", "Replaced by another file since it was read",
     [](const std::filesystem::path& file, const std::filesystem::path&) {
       // Written beside the file and renamed over it, so both exist at once and the new one cannot
       // reuse the old one's inode number, as it might after a remove and create.
       const std::filesystem::path other = file.string() + ".other";
       WriteBytes(other, {'n', 'e', 'w'});
       std::filesystem::rename(other, file);
     },
     [](const std::filesystem::path& file) { return pdb::ReadWholeFile(file) == Bytes{'n', 'e', 'w'}; }},
};

}  // namespace fixtures
