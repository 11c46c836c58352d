/*
 * Checks the database container from both sides: files made by WritePdb are read back through
 * ReadRecordList and ParsePdb, and damaged copies must be refused with an exact message. The
 * record tests and the damage cases share ThreeRecords, so the offsets and counts expected below
 * depend on its three records.
 */
#include "handheld/pdb.h"

#include <gtest/gtest.h>

#include "handheld/big_endian.h"
#include "testing/fixtures.h"

namespace handheld {
namespace {

// Each record is its data, attributes and unique ID. The middle one is empty, so it starts where
// the third does, and 0xFFFFFF is the largest ID that fits in 24 bits.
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
  // The list holds one entry more than size() counts. This closing entry lets the last record's
  // length be worked out like the others, as the next offset minus its own.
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
  // Comparing the written bytes also covers header fields that are not compared one by one above.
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

// `damage` changes a valid file in place, and `reason` is the full message expected for it.
struct DamageCase {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& file);
  const char* reason;
};

class DamagedContainer : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedContainer, IsRefusedWithItsReason) {
  auto file = WritePdb(ThreeRecords());
  GetParam().damage(file);
  ContainerError error;
  EXPECT_FALSE(ReadRecordList(file, &error));
  EXPECT_EQ(error.reason, GetParam().reason);
  // ParsePdb must refuse what ReadRecordList refuses.
  EXPECT_FALSE(ParsePdb(file));
}

// The count is 32 bits wide from byte 74, so setting that byte to 1 turns 3 into 0x01000003, which
// is 16777219. List entries are 8 bytes with the offset first: header size + 8 is the second
// record's offset and + 16 the third's. Messages number records from 1.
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
                   "Record 3 starts before the record above it."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pdb, EmptyDatabaseHasAnEmptyList) {
  const auto list = ReadRecordList(WritePdb(fixtures::Database("RUV_W_DB")));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 0u);
}

}  // namespace
}  // namespace handheld
