// Damaged and unusual files: the readers stay inside the file and each
// record, refuse what does not fit with a message naming the file, and leave
// the data set cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/data/MoneyData.h"

namespace {

using fixtures::Bytes;
using fixtures::FirstGenerationBackup;
using fixtures::SecondGenerationBackup;
using pdb::PdbDatabase;

// An intact current backup that the generation 2 cases start from. The expected messages rest on
// its shape: two regular transactions make "Record 2" possible, and the room for 11 list entries
// in CountBeyondTheFile follows from the file's size, so longer texts or more records here change
// that number.
SecondGenerationBackup Current() {
  SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 0.9}};
  b.accounts = {{10, "Checking", 1}, {11, "Savings", 1}};
  b.categories = {{1, "Food"}, {2, "Rent"}};
  b.trips = {{2, "Paris"}, {3, "Rome"}};
  b.projects = {{3, "House"}};
  b.transactions = {{.account = 10, .description = "One", .note = "first"},
                    {.account = 11, .description = "Two"}};
  b.repeating = {{.account = 10, .description = "Rent", .note = "monthly"}};
  return b;
}

// The older counterpart, for the generation 1 cases. Its last records are what the cut-file cases
// eat into: "Savings" with its terminator takes 8 bytes, so a file that loses 15 also loses 7 of
// that account's 10 fixed bytes.
FirstGenerationBackup Older() {
  FirstGenerationBackup b;
  b.currencies = {{1, "USD", 1.0}, {2, "DEM", 0.5}};
  b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}};
  b.categories = {{1, "Food"}};
  b.trips = {{1, "Berlin"}, {2, "Bonn"}};
  b.projects = {{1, "Garage"}};
  b.transactions = {{.account = 1, .note = "n", .description = "One"},
                    {.account = 2, .description = "Two"}};
  return b;
}

// Edits the file's raw bytes, which can put the header and the record list at odds with the
// records. The file must have been written before, and the change may also shorten it.
void Patch(const std::filesystem::path& path, const std::function<void(Bytes&)>& change) {
  Bytes bytes = *pdb::ReadWholeFile(path);
  change(bytes);
  fixtures::WriteBytes(path, bytes);
}

// Where entry i of the record list starts, counted from 0, while the messages count from 1:
// EntryAt(1) belongs to "Record 2". An entry opens with its record's offset in four bytes, so
// WriteBE32 here replaces the offset and leaves the attributes and unique ID alone.
std::size_t EntryAt(std::size_t i) { return pdb::kPdbHeaderSize + i * pdb::kPdbRecordEntrySize; }

// One way to damage one file of an otherwise intact backup. The generation picks both the backup
// that is written and the argument of Load, so the file must be one of that generation.
struct DamageCase {
  // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters, digits
  // and underscores.
  const char* name;
  int generation;
  const char* file;
  std::function<void(const std::filesystem::path& file)> damage;
  const char* reason;  // the message's last line
};

std::vector<DamageCase> Cases() {
  // Damages the records while they are still a database in memory, then writes the whole file
  // anew. The database is captured by value because the closure outlives Cases(), and mutable lets
  // the change edit that copy.
  auto write = [](PdbDatabase db, std::function<void(PdbDatabase&)> change) {
    return [db, change](const std::filesystem::path& path) mutable {
      change(db);
      fixtures::WriteDatabase(path, db);
    };
  };
  // Holds the byte edit back until the path is known. Cutting the tail shortens the last record,
  // which ends where the file ends: the old "DEM" currency has 7 fixed bytes and 4 of text, and
  // losing 6 of these 11 leaves 5.
  auto patch = [](std::function<void(Bytes&)> change) {
    return [change](const std::filesystem::path& path) { Patch(path, change); };
  };
  const SecondGenerationBackup b = Current();
  const FirstGenerationBackup o = Older();
  // OffsetsDescend breaks two rules at once and pins which one is reported: its second record
  // starts at kPdbHeaderSize, inside the list, yet the message is about the order. An offset of
  // 0xFFFFFFF0 would be -16 as a signed number and must still count as past the end.
  return {
      {"HeaderCutShort", 2, "ruv_w_db.pdb", patch([](Bytes& f) { f.resize(40); }),
       "The file is shorter than a database header."},
      {"CountBeyondTheFile", 2, "ruv_w_db.pdb",
       patch([](Bytes& f) { pdb::WriteBE32(&f[pdb::kPdbCountOffset], 70000); }),
       "The header announces 70000 records but the file has room for the list of only 11."},
      {"OffsetsDescend", 2, "ruv_w_db.pdb",
       patch([](Bytes& f) { pdb::WriteBE32(&f[EntryAt(1)], pdb::kPdbHeaderSize); }),
       "Record 2 starts before the record above it."},
      {"OffsetIntoTheHeader", 2, "ruv_w_category.pdb", patch([](Bytes& f) { pdb::WriteBE32(&f[EntryAt(0)], 0); }),
       "Record 1 starts inside the database header or its record list."},
      {"OffsetIntoTheList", 1, "ruvdb.pdb", patch([](Bytes& f) { pdb::WriteBE32(&f[EntryAt(0)], EntryAt(1)); }),
       "Record 1 starts inside the database header or its record list."},
      {"OffsetPastTheEnd", 2, "ruv_w_account.pdb", patch([](Bytes& f) { pdb::WriteBE32(&f[EntryAt(1)], 0xFFFFFFF0); }),
       "Record 2 starts past the end of the file."},
      {"ShortTransaction", 2, "ruv_w_db.pdb",
       write(b.TransactionDatabase(), [](PdbDatabase& db) { db.records[1].data.resize(29); }),
       "Record 2 is shorter than its fixed fields."},
      {"TextFaultBeforeAShortRecord", 2, "ruv_w_db.pdb",
       write(b.TransactionDatabase(),
             [](PdbDatabase& db) {
               // Takes the last terminator of record 1. Record 2 is damaged too, but a reader that
               // checked all lengths before any text would wrongly name that one.
               db.records[0].data.pop_back();
               db.records[1].data.resize(29);
             }),
       "Record 1 has a text without its terminator."},
      {"ShortRecordBeforeATextFault", 1, "ruvdb.pdb",
       write(o.TransactionDatabase(),
             [](PdbDatabase& db) {
               // The faults the other way round: 21 bytes are one short of this generation's 22,
               // and the text fault in record 2 must not win.
               db.records[0].data.resize(21);
               db.records[1].data.pop_back();
             }),
       "Record 1 is shorter than its fixed fields."},
      {"ShortAccount", 2, "ruv_w_account.pdb",
       write(b.AccountDatabase(), [](PdbDatabase& db) { db.records[0].data.resize(25); }),
       "Record 1 is shorter than its fixed fields."},
      {"ShortCurrency", 2, "ruv_w_currency.pdb",
       write(b.CurrencyDatabase(), [](PdbDatabase& db) { db.records[1].data.resize(9); }),
       "Record 2 is shorter than its fixed fields."},
      {"EmptyTripRecord", 2, "ruv_w_trip.pdb",
       write(b.TripDatabase(), [](PdbDatabase& db) { db.records[0].data.clear(); }),
       "Record 1 is shorter than its fixed fields."},
      {"DescriptionWithoutTerminator", 2, "ruv_w_db.pdb",
       write(b.TransactionDatabase(), [](PdbDatabase& db) { db.records[1].data.pop_back(); }),
       "Record 2 has a text without its terminator."},
      {"NoteWithoutTerminator", 2, "ruv_m_db.pdb",
       write(b.RepeatingDatabase(), [](PdbDatabase& db) { db.records[0].data.pop_back(); }),
       "Record 1 has a text without its terminator."},
      {"NameWithoutTerminator", 2, "ruv_w_project.pdb",
       write(b.ProjectDatabase(), [](PdbDatabase& db) { db.records[0].data.pop_back(); }),
       "Record 1 has a text without its terminator."},
      {"OldShortTransaction", 1, "ruvdb.pdb",
       write(o.TransactionDatabase(), [](PdbDatabase& db) { db.records[0].data.resize(21); }),
       "Record 1 is shorter than its fixed fields."},
      {"OldDescriptionWithoutTerminator", 1, "ruvdb.pdb",
       write(o.TransactionDatabase(), [](PdbDatabase& db) { db.records[1].data.pop_back(); }),
       "Record 2 has a text without its terminator."},
      {"OldCountBeyondTheFile", 1, "ruvcurrency.pdb",
       patch([](Bytes& f) { pdb::WriteBE32(&f[pdb::kPdbCountOffset], 1000); }),
       "The header announces 1000 records but the file has room for the list of only 5."},
      {"OldShortAccount", 1, "ruvaccount.pdb",
       patch([](Bytes& f) { f.resize(f.size() - 15); }),  // the last record loses its name and more
       "Record 2 is shorter than its fixed fields."},
      {"OldShortCurrency", 1, "ruvcurrency.pdb", patch([](Bytes& f) { f.resize(f.size() - 6); }),
       "Record 2 is shorter than its fixed fields."},
      {"OldNameWithoutTerminator", 1, "ruvtrip.pdb", patch([](Bytes& f) { f.pop_back(); }),
       "Record 2 has a text without its terminator."},
  };
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, FailsTheLoadNamingTheFileAndClearsTheDataSet) {
  const DamageCase& c = GetParam();
  fixtures::TempFolder folder;
  if (c.generation == 2) Current().Write(folder.path());
  else Older().Write(folder.path());
  // Has to follow Write, which would put the intact file back.
  c.damage(folder / c.file);

  MoneyData data;
  const outcome::Result<std::int32_t> loaded = data.Load(folder.path().string(), c.generation);
  ASSERT_FALSE(loaded.ok());
  const std::string& message = loaded.failure().message;
  // The message has three parts: the kind of failure, the full path and the reason. Comparing the
  // head apart from the reason shows which of them is off.
  const std::string head = "Damaged file\r\n" + (folder / c.file).string() + "\r\n";
  EXPECT_EQ(message.substr(0, head.size()), head);
  EXPECT_EQ(message.substr(head.size()), c.reason);
  EXPECT_EQ(data.records.count(), 0);
  EXPECT_EQ(data.accounts.count(), 0);
  EXPECT_EQ(data.currencies.count(), 0);
  EXPECT_EQ(data.categories.count(), 0);
  // Damage empties the folder even when it is in ruvdb.pdb, whereas a ruvdb.pdb that cannot be
  // opened leaves the folder set.
  EXPECT_EQ(data.folder, "");
  EXPECT_EQ(data.last_serial, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Over-long texts are no damage: the load succeeds, a name of 60 characters keeps its first 47 and
// a description of 200 its first 127.
TEST(LongTexts, AreCutAtTheirFieldsAndNotesKeptWhole) {
  const std::string long_name(60, 'n'), long_description(200, 'd'), long_note(20000, 'x');
  SecondGenerationBackup b = Current();
  b.accounts[0].name = long_name;
  b.currencies[0].name = long_name;
  b.trips[0].name = long_name;
  b.transactions[0].description = long_description;
  b.transactions[0].note = long_note;
  fixtures::TempFolder folder;
  b.Write(folder.path());

  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
  EXPECT_EQ(std::string(data.accounts[0].name), long_name.substr(0, 47));
  EXPECT_EQ(std::string(data.currencies[0].name), long_name.substr(0, 47));
  EXPECT_EQ(std::string(data.trips[0].name), long_name.substr(0, 47));
  EXPECT_EQ(std::string(data.records[0].description), long_description.substr(0, 127));
  EXPECT_EQ(std::string(data.records[0].note), long_note);
  // The neighbours of a cut field are untouched.
  EXPECT_EQ(data.accounts[0].id, 10);
  EXPECT_EQ(data.records[0].serial, 1);
}

// The description is the second text of an old record, after the note, so the reader has to find
// its start behind "n" before it cuts 300 characters to 127.
TEST(LongTexts, FirstGenerationTextsAreCutToo) {
  FirstGenerationBackup o = Older();
  o.transactions[0].description = std::string(300, 'd');
  o.accounts[0].name = std::string(100, 'a');
  fixtures::TempFolder folder;
  o.Write(folder.path());
  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  EXPECT_EQ(std::string(data.records[0].description), std::string(127, 'd'));
  EXPECT_EQ(std::string(data.accounts[0].name), std::string(47, 'a'));
}

}  // namespace
