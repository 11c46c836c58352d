/*
 * Checks the container format itself: writing and parsing undo each other, the record list gives
 * each record's bounds, and damaged files are refused with an exact reason. Most damage cases
 * start from ThreeRecords, bend the written bytes, and go through both ReadRecordList on the whole
 * file and ReadRecordFile, which reads piece by piece; the two must agree. SparseFile stands in
 * for huge files and counts the bytes asked of it, to show that a refusal comes before much is
 * read. The limits are tested from both sides, just over and exactly at them.
 */
#include "formats/pdb/pdb.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "testing/fixtures.h"

namespace pdb {
namespace {

// The middle record is empty, so it shares its offset with the third, and the last unique ID fills
// all 24 bits. Damage cases rely on these sizes: 3, 0 and 2 bytes.
PdbDatabase ThreeRecords() {
  PdbDatabase db = fixtures::Database("RUV_W_DB");
  db.records = {{{1, 2, 3}, 0x81, 0x000102}, {{}, 0x02, 7}, {{4, 5}, 0x40, 0xFFFFFF}};
  return db;
}

TEST(Pdb, RecordListEndsWithTheFilesLength) {
  const auto file = WritePdb(ThreeRecords());
  const auto list = ReadRecordList(file);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  // The list holds one entry more than size() says. That last entry is the file's length, so a
  // record's end is the next entry's offset, for the last record too.
  EXPECT_EQ(list->entries.back().offset, file.size());
  EXPECT_EQ(list->entries[0].attributes, 0x81);
  EXPECT_EQ(list->entries[2].unique_id, 0xFFFFFFu);
  EXPECT_EQ(list->Record(file, 0).size(), 3u);
  EXPECT_EQ(list->Record(file, 1).size(), 0u);
  EXPECT_EQ(list->Record(file, 2)[1], 5);
}

TEST(Pdb, ParseIsTheWritersInverse) {
  const PdbDatabase db = ThreeRecords();
  const auto parsed = ParsePdb(WritePdb(db));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "RUV_W_DB");
  EXPECT_EQ(parsed->creator, FourCC("RUV2"));
  ASSERT_EQ(parsed->records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parsed->records[i].data, db.records[i].data);
    EXPECT_EQ(parsed->records[i].attributes, db.records[i].attributes);
    EXPECT_EQ(parsed->records[i].unique_id, db.records[i].unique_id);
  }
  // The second writing must give the same bytes, which also covers fields not compared one by one.
  EXPECT_EQ(WritePdb(*parsed), WritePdb(db));
}

TEST(Pdb, ResourceDatabasesRoundTrip) {
  const PdbDatabase prc = fixtures::SavedPreferences(fixtures::ConduitPreference(1), 3);
  const auto parsed = ParsePdb(WritePdb(prc));
  ASSERT_TRUE(parsed);
  ASSERT_TRUE(parsed->IsResourceDatabase());
  ASSERT_EQ(parsed->resources.size(), 1u);
  EXPECT_EQ(parsed->resources[0].type, FourCC("RUV2"));
  EXPECT_EQ(parsed->resources[0].id, 3);
  EXPECT_EQ(parsed->resources[0].data[54], 1);
}

// One way to damage a file: `damage` changes the written bytes in place, and `reason` is the full
// message expected. `name` becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct DamageCase {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& file);
  const char* reason;
};

class DamagedContainer : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedContainer, IsRefusedWithItsReason) {
  auto file = WritePdb(ThreeRecords());
  GetParam().damage(file);
  EXPECT_EQ(ReadRecordList(file), outcome::Failure{GetParam().reason});
  EXPECT_FALSE(ParsePdb(file));
  // Read from a file piece by piece, the same reason.
  MemoryFiles files;
  // The damaged bytes go in as they are; only the reading finds the fault.
  files.Put("db.pdb", file);
  RecordFile read;
  std::string piecewise;
  EXPECT_EQ(ReadRecordFile(**files.Open("db.pdb"), read, &piecewise), ReadStatus::kDamaged);
  EXPECT_EQ(piecewise, GetParam().reason);
}

// A file that is all zeros past a header claiming `count` records, as a
// sparse file is; it counts what is read of it.
class SparseFile final : public SourceFile {
 public:
  SparseFile(std::uint64_t size, std::uint32_t count) : size_(size), count_(count) {}
  std::uint64_t size() const override { return size_; }
  // Gives zeros, then lays the header over them where the read touches it. The copy stops at the
  // header's end or the buffer's, whichever comes first, so a read may start or end inside the
  // header.
  outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::fill(out.begin(), out.end(), 0);
    if (offset < kPdbHeaderSize) {
      std::uint8_t header[kPdbHeaderSize] = {};
      WriteBE32(header + kPdbCountOffset, count_);
      std::copy_n(header + offset, std::min<std::uint64_t>(out.size(), kPdbHeaderSize - offset), out.begin());
    }
    // Counts the bytes asked for, zeros included, which is what the tests limit.
    read_ += out.size();
    return {};
  }
  outcome::Result<Replaced> Replace(std::span<const std::uint8_t>) override { return outcome::Failure{"read only"}; }
  std::uint64_t read() const { return read_; }

 private:
  std::uint64_t size_;
  std::uint32_t count_;
  std::uint64_t read_ = 0;
};

// The claimed list alone takes 65535 * 8 = 524,280 bytes, and the file over a gigabyte. The first
// entry's offset is zero, which already lies inside the header, so the reader must refuse before
// it has read the whole list or made room for the file.
TEST(Pdb, AHugeDamagedListIsRefusedHavingReadLittleOfIt) {
  SparseFile file(1100u * 1000 * 1000, kMaxRecords);
  RecordFile read;
  std::string reason;
  EXPECT_EQ(ReadRecordFile(file, read, &reason), ReadStatus::kDamaged);
  EXPECT_EQ(reason, "Record 1 starts inside the database header or its record list.");
  EXPECT_LT(file.read(), 100u * 1000);
  EXPECT_LT(read.bytes.capacity(), 200u * 1000);
}

// Piecewise reading must end with the same bytes and entries as reading the file at once.
TEST(Pdb, ReadingAFileGivesTheBytesAndTheListOfTheWholeFile) {
  const auto bytes = WritePdb(ThreeRecords());
  MemoryFiles files;
  files.Put("a/db.pdb", bytes);
  RecordFile read;
  ASSERT_EQ(ReadRecordFile(**files.Open("a/db.pdb"), read), ReadStatus::kRead);
  EXPECT_TRUE(std::ranges::equal(read.bytes, bytes));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.Record(2)[1], 5);
  EXPECT_EQ(read.UniqueId(2), 0xFFFFFFu);
  // The category is the low four bits of the attributes: 0x81 gives 1.
  EXPECT_EQ(read.Category(0), 1);
  EXPECT_EQ(read.Attributes(0), 0x81);
}

// A valid header and nothing but zeros after it: nothing of the 2 GiB is
// read, or held.
TEST(Pdb, AHugeFileOfAnEmptyDatabaseIsRefusedHavingReadItsHeader) {
  // 2 GiB is 2147483648 bytes; less the 78 of the header that leaves the 2147483570 in the
  // message.
  SparseFile file(std::uint64_t{2} << 30, 0);
  RecordFile read;
  std::string reason;
  EXPECT_EQ(ReadRecordFile(file, read, &reason), ReadStatus::kDamaged);
  EXPECT_EQ(reason,
            "The file holds 2147483570 bytes outside its records, more than a database's application and sort "
            "blocks can take.");
  EXPECT_EQ(file.read(), kPdbHeaderSize);
  EXPECT_LT(read.bytes.capacity(), 200u * 1000);
}

// Record offsets are 32-bit, so they reach no further than 4 GiB. The size alone settles it, and
// not even the header is read.
TEST(Pdb, LargerThanOffsetsCanReachIsDamage) {
  SparseFile file(std::uint64_t{1} << 33, 0);
  RecordFile read;
  std::string reason;
  EXPECT_EQ(ReadRecordFile(file, read, &reason), ReadStatus::kDamaged);
  EXPECT_EQ(reason, "The file is larger than a database can be.");
  EXPECT_EQ(file.read(), 0u);
}

// Each case breaks one rule and keeps those checked before it, so that the expected reason is the
// one reported. The undamaged file has its header up to 78, the list up to 102, two bytes of
// padding and five of records. Entries are 8 bytes and begin with the offset, so header size + 8
// is record 2's and + 16 record 3's. OffsetIntoTheList points at 101, the list's last byte.
// CountLowHalfSet sets the top byte of the big-endian count, turning 3 into 0x01000003, which is
// 16777219.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedContainer,
    ::testing::Values(
        DamageCase{"ShortHeader", [](auto& f) { f.resize(77); },
                   "The file is shorter than a database header."},
        DamageCase{"CountBeyondFile", [](auto& f) { WriteBE32(&f[kPdbCountOffset], 0x10000); },
                   "The header announces 65536 records but the file has room for the list of only 3."},
        DamageCase{"CountLowHalfSet", [](auto& f) { f[74] = 1; },
                   "The header announces 16777219 records but the file has room for the list of only 3."},
        DamageCase{"OffsetPastEnd", [](auto& f) { WriteBE32(&f[kPdbHeaderSize + 8], 0x7FFFFFFF); },
                   "Record 2 starts past the end of the file."},
        DamageCase{"OffsetsDescend", [](auto& f) { WriteBE32(&f[kPdbHeaderSize + 16], 10); },
                   "Record 3 starts before the record above it."},
        DamageCase{"OffsetIntoTheHeader", [](auto& f) { WriteBE32(&f[kPdbHeaderSize], 40); },
                   "Record 1 starts inside the database header or its record list."},
        DamageCase{"OffsetIntoTheList", [](auto& f) { WriteBE32(&f[kPdbHeaderSize], kPdbHeaderSize + 23); },
                   "Record 1 starts inside the database header or its record list."},
        DamageCase{"MoreRecordsThanAHandheldHolds",
                   [](auto& f) {
                     // The file grows until 65536 entries would fit, or the lack of room for the
                     // list would be reported instead of the count.
                     f.resize(kPdbHeaderSize + 0x10000 * kPdbRecordEntrySize);
                     WriteBE32(&f[kPdbCountOffset], 0x10000);
                   },
                   "The header announces 65536 records, more than a handheld database can hold (65535)."},
        DamageCase{"LastRecordTooLarge", [](auto& f) { f.resize(f.size() + kMaxRecordSize - 1); },
                   "Record 3 is larger than a handheld record can be."},
        DamageCase{"RecordTooLarge",
                   [](auto& f) {
                     // Record 2 (empty) grows to one byte more than a record can be.
                     const std::uint32_t third = ReadBE32(&f[kPdbHeaderSize + 16]);
                     // Record 2 is empty and sits at the third record's offset, so bytes inserted
                     // there become its own once the third record's offset is moved past them.
                     f.insert(f.begin() + third, kMaxRecordSize + 1, 0);
                     WriteBE32(&f[kPdbHeaderSize + 16], third + kMaxRecordSize + 1);
                   },
                   "Record 2 is larger than a handheld record can be."},
        DamageCase{"TooMuchBeforeTheFirstRecord",
                   [](auto& f) {
                     const std::size_t list_end = kPdbHeaderSize + 3 * kPdbRecordEntrySize;
                     const std::size_t more = kMaxBytesBeforeRecords;  // on top of the two bytes of padding
                     f.insert(f.begin() + list_end, more, 0);
                     // Every offset moves by the same amount, so the records stay whole and only
                     // the space before them is too large.
                     for (std::size_t e = kPdbHeaderSize; e < list_end; e += kPdbRecordEntrySize) {
                       WriteBE32(&f[e], static_cast<std::uint32_t>(ReadBE32(&f[e]) + more));
                     }
                   },
                   "The file holds 131076 bytes outside its records, more than a database's application and sort "
                   "blocks can take."},
        DamageCase{"TooMuchAfterAnEmptyList",
                   [](auto& f) {
                     WriteBE32(&f[kPdbCountOffset], 0);
                     // With no records, everything after the header counts as outside them: one
                     // byte over the limit of 131074.
                     f.resize(kPdbHeaderSize + kMaxBytesBeforeRecords + 1);
                   },
                   "The file holds 131075 bytes outside its records, more than a database's application and sort "
                   "blocks can take."}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest record, and the most records and blocks, a handheld database
// can hold are read.
TEST(Pdb, TheLimitsOfAHandheldDatabaseAreNoDamage) {
  // Both records and both blocks are at the size limit at once, so a limit set one too low for any
  // of them fails here.
  PdbDatabase largest = ThreeRecords();
  largest.records[1].data.assign(kMaxRecordSize, 7);
  largest.records[2].data.assign(kMaxRecordSize, 8);
  largest.app_info.assign(kMaxRecordSize, 1);
  largest.sort_info.assign(kMaxRecordSize, 2);
  PdbDatabase most = fixtures::Database("RUV_W_DB");
  // The most records allowed, all empty, so they share a single offset; equal offsets are
  // therefore no damage.
  most.records.resize(kMaxRecords);
  for (const PdbDatabase& db : {largest, most}) {
    const auto file = WritePdb(db);
    const auto list = ReadRecordList(file);
    ASSERT_TRUE(list) << list.failure().message;
    EXPECT_EQ(list->size(), db.records.size());
    const auto parsed = ParsePdb(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->app_info, db.app_info);
  }
}

// No records is a valid list of size 0, not a failure.
TEST(Pdb, EmptyDatabaseHasAnEmptyList) {
  const auto list = ReadRecordList(WritePdb(fixtures::Database("RUV_W_DB")));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 0u);
}

}  // namespace
}  // namespace pdb
