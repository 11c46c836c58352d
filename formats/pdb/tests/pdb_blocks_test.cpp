/*
 * Checks what happens to the parts of a database file that are not records: the application block,
 * the sort block, the padding and stray bytes. The first tests write a database, parse it and
 * write it again, and look at the block offsets in the header, at byte 52 for the application
 * block and 56 for the sort block. The last one bends a hand-made file and asks
 * AccountsForEveryByte whether each byte has an owner, which decides if the file can be rewritten
 * without loss.
 */
#include <gtest/gtest.h>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/pdb.h"
#include "testing/hand_written_pdb.h"

namespace pdb {
namespace {

// Gives both blocks different lengths and contents, so that swapping them or cutting one short
// would show. The attribute flag and the filled list go together: resources with the flag, records
// without it.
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
    // Comparing whole files also covers the header fields and padding that the checks above leave
    // out.
    EXPECT_EQ(WritePdb(*db), bytes);
  }
}

// Zero is how the header says that a block is absent, so an empty block and no block read back
// alike.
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

// A bad block offset does not make the file unreadable: the parse succeeds and the block comes
// back empty.
TEST(PdbBlocks, ABlockOffsetPastTheEndIsIgnored) {
  auto bytes = WritePdb(WithBlocks(false));
  WriteBE32(bytes.data() + 52, 0xFFFFFF00u);
  const auto db = ParsePdb(bytes);
  ASSERT_TRUE(db.ok());
  EXPECT_TRUE(db->app_info.empty());
}

// Whether a database written back from its parts would keep every byte:
// files laid out by hand from the header's table, then bent.
TEST(PdbBlocks, AFileIsRewritableOnlyWhenEveryByteBelongsToAPart) {
  using hand_written::Put;
  const hand_written::Bytes plain = hand_written::Database(
      "RUV_W_DB", {{0, 1, {1, 1, 1, 1}}, {0, 2, {2, 2, 2, 2}}, {0x80, 3, {3, 3, 3, 3}}});
  // `bytes` put at the list's end (offset 78 + 3 * 8), the record offsets moved past them.
  const auto with_gap = [&](const hand_written::Bytes& bytes) {
    // Works on a copy, so that each case starts from the unbent file.
    hand_written::Bytes file = plain;
    file.insert(file.begin() + 102, bytes.begin(), bytes.end());
    // Each record is four bytes long, so with a gap of 2 the three offsets become 104, 108 and
    // 112.
    for (int i = 0; i < 3; ++i) Put(file, 78 + 8 * i, 102 + static_cast<std::uint32_t>(bytes.size()) + 4 * i, 4);
    return file;
  };
  const auto with = [](hand_written::Bytes file, std::size_t at, std::uint32_t value, int width) {
    Put(file, at, value, width);
    return file;
  };
  // The gap fills bytes 102 to 107: two of padding, then the block at 104, which ends where the
  // first record starts.
  const hand_written::Bytes app = with(with_gap({0, 0, 'c', 'a', 't', 's'}), 52, 104, 4);
  // The same gap shared by two blocks once the sort offset is set to 106: two bytes each.
  const hand_written::Bytes both = with(with_gap({0, 0, 'c', 'a', 's', 'o'}), 52, 104, 4);
  // The reasons follow from the layout. With a count of 1 the list ends at 86, and the 16 bytes up
  // to the first record at 102 are two more entries. With the application block at 105, bytes 102
  // to 104 are three without an owner, one more than padding explains.
  const struct {
    const char* what;
    hand_written::Bytes file;
    const char* reason;  // empty: rewritable
  } cases[] = {
      {"no padding", plain, ""},
      {"two bytes of padding", with_gap({0, 0}), ""},
      {"an application block after the padding", app, ""},
      {"both blocks", with(both, 56, 106, 4), ""},
      {"three bytes before the first record", with_gap({0, 0, 0}),
       "3 bytes after its record list belong to no record or block."},
      {"a count lower than its list", with(plain, 74, 1, 4),
       "The header's count is 1, but its record list holds 2 more entries."},
      {"a block after the padding and a byte", with(with_gap({0, 0, 0, 'c'}), 52, 105, 4),
       "3 bytes after its record list belong to no record or block."},
      {"a sort block inside the list", with(with_gap({0, 0}), 56, 80, 4),
       "Its sort block starts at 80, outside the space between its record list and its first record."},
      {"an application block inside a record", with(plain, 52, 103, 4),
       "Its application block starts at 103, outside the space between its record list and its first record."},
      {"both blocks at one offset", with(with(app, 56, 104, 4), 52, 104, 4),
       "Its application block starts at 104, where the other block starts too."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const outcome::Result<RecordList> list = ReadRecordList(c.file);
    // Every case must still have a readable record list, so that a refusal below comes from the
    // accounting and not from a damaged list.
    ASSERT_TRUE(list) << list;
    const outcome::Result<> accounted = AccountsForEveryByte(c.file, *list);
    if (*c.reason == '\0') {
      EXPECT_TRUE(accounted) << accounted;
    } else {
      EXPECT_EQ(accounted, outcome::Failure{c.reason});
    }
  }
}

}  // namespace
}  // namespace pdb
