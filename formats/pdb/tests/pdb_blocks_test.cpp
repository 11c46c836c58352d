#include <gtest/gtest.h>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/pdb.h"

namespace pdb {
namespace {

PdbDatabase WithBlocks(bool resources) {
  PdbDatabase db;
  db.name = "RUV_W_Currency";
  db.app_info = {'c', 'a', 't', 's'};
  db.sort_info = {1, 2, 3};
  if (resources) {
    db.attributes = kPdbResourceDatabase;
    db.resources.push_back({FourCC("RUV2"), 0, {9, 9}});
  } else {
    db.records.push_back({{7, 7, 7}, 0x81, 5});
  }
  return db;
}

// A database written back after a change must keep its application block
// (the handheld's category names live there).
TEST(PdbBlocks, ApplicationAndSortBlocksSurviveARoundTrip) {
  for (const bool resources : {false, true}) {
    const auto bytes = WritePdb(WithBlocks(resources));
    EXPECT_NE(ReadBE32(bytes.data() + 52), 0u);
    const auto db = ParsePdb(bytes);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db->app_info, (std::vector<std::uint8_t>{'c', 'a', 't', 's'}));
    EXPECT_EQ(db->sort_info, (std::vector<std::uint8_t>{1, 2, 3}));
    if (resources) {
      EXPECT_EQ(db->resources.at(0).data, (std::vector<std::uint8_t>{9, 9}));
    } else {
      EXPECT_EQ(db->records.at(0).data, (std::vector<std::uint8_t>{7, 7, 7}));
    }
    EXPECT_EQ(WritePdb(*db), bytes);
  }
}

TEST(PdbBlocks, NoBlocksLeavesTheOffsetsZero) {
  PdbDatabase db;
  db.records.push_back({{1}, 0, 1});
  const auto bytes = WritePdb(db);
  EXPECT_EQ(ReadBE32(bytes.data() + 52), 0u);
  EXPECT_EQ(ReadBE32(bytes.data() + 56), 0u);
  const auto parsed = ParsePdb(bytes);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed->app_info.empty());
  EXPECT_TRUE(parsed->sort_info.empty());
}

TEST(PdbBlocks, ABlockOffsetPastTheEndIsIgnored) {
  auto bytes = WritePdb(WithBlocks(false));
  WriteBE32(bytes.data() + 52, 0xFFFFFF00u);
  const auto db = ParsePdb(bytes);
  ASSERT_TRUE(db.ok());
  EXPECT_TRUE(db->app_info.empty());
}

}  // namespace
}  // namespace pdb
