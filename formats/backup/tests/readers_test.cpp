// The readers seen through the interface they fill: what they reserve for a
// header that claims more than the file holds, and how running out of
// memory is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "formats/backup/first_generation.h"
#include "formats/backup/second_generation.h"
#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/data/MoneyData.h"

namespace {

using backup::List;

// Keeps what it is given and the reservations asked for; can fail an
// allocation at the Nth record.
class RecordingTarget final : public backup::LoadTarget {
 public:
  // Allocates nothing; the pair is only logged, so a test can compare what a reader asked for with
  // what the file could hold.
  void Reserve(List list, std::size_t count) override { reserved.emplace_back(list, count); }
  // The count is logged before the throw, so a refused request still shows in `added`. Serials run
  // on from one call to the next: after a first call for 2 records starts at 1, the next starts at
  // 3. The returned pointers lead into the vectors, which a later resize may move, so they hold
  // only until the next call.
  AddedRecords AddRecords(std::size_t count) override {
    added.push_back(count);
    if (count >= fail_from_count) throw std::bad_alloc();
    storage.resize(records + count);
    origins.resize(records + count);
    const auto first = static_cast<std::int32_t>(records) + 1;
    records += count;
    return {storage.data() + (records - count), origins.data() + (records - count), first};
  }
  char* CopyNote(std::string_view) override { return nullptr; }
  void AddAccount(const MV_ACC&) override {}
  void AddCurrency(const MV_CURR&) override {}
  void AddName(List, const MV_CAT&) override {}
  void NoteDeleted(List, std::int32_t) override {}
  std::int32_t base_currency() const override { return base; }
  void SetBaseCurrency(std::int32_t id) override { base = id; }
  void Discard() override { ++discards; }

  std::vector<MV_RECORD> storage;
  std::vector<RecordOrigin> origins;
  std::vector<std::pair<List, std::size_t>> reserved;
  std::vector<std::size_t> added;
  std::size_t records = 0;
  // The largest size_t, which no count in these tests reaches, so allocations succeed until a test
  // lowers it.
  std::size_t fail_from_count = ~std::size_t{0};
  std::int32_t base = 0;
  int discards = 0;
};

fixtures::SecondGenerationBackup Small() {
  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}};
  b.accounts = {{1, "Checking", 1}};
  b.transactions = {{.account = 1, .description = "One"}, {.account = 1, .description = "Two"}};
  return b;
}

// The fixture writes to a path, so the files go through a temporary folder first and are then put
// under "/backup" with their own names. The readers thus see the same bytes in memory as on disk.
pdb::MemoryFiles InMemory(const fixtures::SecondGenerationBackup& b) {
  fixtures::TempFolder folder;
  b.Write(folder.path());
  pdb::MemoryFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    files.Put("/backup" / entry.path().filename(), *pdb::ReadWholeFile(entry.path()));
  }
  return files;
}

TEST(Readers, ReserveNoMoreThanTheRecordsBytesCanHold) {
  // 65,535 list entries, all but the first pointing at the file's end: the
  // header's count is honest about the list, but the records hold 30 bytes.
  pdb::PdbDatabase db = Small().TransactionDatabase();
  // Shrinking to one drops the second transaction; growing again fills the list with entries that
  // have no data.
  db.records.resize(1);
  db.records.resize(pdb::kMaxRecords);
  pdb::MemoryFiles files = InMemory(Small());
  files.Put("/backup/ruv_w_db.pdb", pdb::WritePdb(db));
  RecordingTarget target;
  EXPECT_EQ(backup::ReadSecondGeneration(files, "/backup", target),
            outcome::Failure{"Damaged file\r\n/backup/ruv_w_db.pdb\r\nRecord 2 is shorter than its fixed fields."});
  ASSERT_FALSE(target.reserved.empty());
  EXPECT_EQ(target.reserved[0].first, List::kRecords);
  // A reservation taken from the header's count would be 65,535 here.
  EXPECT_LE(target.reserved[0].second, 2u);
  EXPECT_EQ(target.added, std::vector<std::size_t>{1});  // the one record long enough
}

TEST(Readers, RunningOutOfMemoryIsReportedAsDamageOfTheFileBeingRead) {
  pdb::MemoryFiles files = InMemory(Small());
  RecordingTarget target;
  // The limit is compared with the size of one request, not with the running total, so it takes
  // effect because the reader asks for both of Small()'s transactions in one call.
  target.fail_from_count = 2;
  EXPECT_EQ(backup::ReadSecondGeneration(files, "/backup", target),
            outcome::Failure{"Damaged file\r\n/backup/ruv_w_db.pdb\r\nThere is not enough memory to load it."});
  EXPECT_EQ(target.discards, 1);
}

TEST(Readers, AFolderInMemoryLoadsAsOnDisk) {
  const fixtures::SecondGenerationBackup b = Small();
  fixtures::TempFolder folder;
  b.Write(folder.path());
  pdb::MemoryFiles files = InMemory(b);
  MoneyData on_disk, in_memory;
  ASSERT_EQ(on_disk.Load(folder.path().string(), 2), kLoaded);
  ASSERT_EQ(in_memory.Load(files, "/backup", 2), kLoaded);
  // Stops the test on a mismatch, since the next line indexes the second record.
  ASSERT_EQ(in_memory.records.count(), on_disk.records.count());
  EXPECT_STREQ(in_memory.records[1].description, "Two");
  EXPECT_STREQ(in_memory.AccountName(1), "Checking");
  EXPECT_EQ(in_memory.base_currency, on_disk.base_currency);
}

TEST(Readers, ASparseFileClaimingMillionsOfRecordsIsDamage) {
  // 1.1 GB that take no room on disk; the header claims the most records a
  // handheld database can hold, and the list is zeros.
  fixtures::TempFolder folder;
  // The other files stay valid, so the failure can only come from the one overwritten below.
  Small().Write(folder.path());
  const auto path = folder / "ruv_w_db.pdb";
  fixtures::Bytes header(pdb::kPdbHeaderSize, 0);
  header[0] = 'R', header[1] = 'U', header[2] = 'V';
  constexpr std::uint64_t kSize = 1100ull * 1000 * 1000;
  pdb::WriteBE32(&header[pdb::kPdbCountOffset], pdb::kMaxRecords);
  fixtures::WriteBytes(path, header);
  // Growing a file this way makes the added bytes read as zeros, so the first record's offset is
  // 0, which lies inside the header. That is the damage the message below names. The size,
  // 1,100,000,000, still fits a signed 32-bit off_t.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kSize)), 0);
  MoneyData data;
  EXPECT_EQ(data.Load(folder.path().string(), 2),
            outcome::Failure{"Damaged file\r\n" + path.string() +
                             "\r\nRecord 1 starts inside the database header or its record list."});
}

TEST(Readers, FirstGenerationReservesByTheRecordsBytesToo) {
  fixtures::FirstGenerationBackup o;
  o.currencies = {{1, "USD", 1.0}};
  o.accounts = {{1, "Checking", 1}};
  o.transactions = {{.account = 1, .description = "One"}};
  fixtures::TempFolder folder;
  o.Write(folder.path());
  RecordingTarget target;
  EXPECT_EQ(backup::ReadFirstGeneration(pdb::FileSystem(), folder.path(), target), kLoaded);
  ASSERT_FALSE(target.reserved.empty());
  EXPECT_EQ(target.reserved[0], (std::pair{List::kRecords, std::size_t{1}}));
  // The target starts with base 0, so 1 shows that the reader set it from the only currency.
  EXPECT_EQ(target.base, 1);
}

}  // namespace
