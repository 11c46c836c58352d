/*
 * Checks the catalogue of columns and the column lists kept in the settings. The catalogue tests
 * look rows up by id or title and compare the kinds of list each is offered for. The list tests
 * run against an in-memory key: they read defaults when nothing usable is stored, compare the
 * written bytes with a form built here by hand, and read damaged values. The last one takes all
 * the lists through a write and a second read.
 */
#include "viewer/view/columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "viewer/view/settings_key.h"

namespace viewer_view {
namespace {

using Entry = std::pair<std::int32_t, std::int32_t>;  // column, width

// Reduces a list to what most cases compare; the two flags of an entry are left out and need
// checks of their own.
std::vector<Entry> Entries(const ColumnList& list) {
  std::vector<Entry> out;
  for (const COLUMN_DATA& e : list) out.emplace_back(e.column_id, e.width);
  return out;
}

// Builds the stored form without using WriteColumnList, so that writer and reader are each held to
// the layout and not merely to each other. `n` is separate from the entries so that a case can
// store a count that does not match them.
std::vector<std::uint8_t> Stored(std::int32_t n, std::initializer_list<COLUMN_DATA> entries) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&](std::int32_t v) {
    // Lowest byte first on any machine; the cast to unsigned makes the shift of a negative width
    // give its two's complement bytes, -12 becoming F4 FF FF FF.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  put(n);
  for (const COLUMN_DATA& e : entries) {
    // The order of these four fields is the stored order, and swapping two would break the
    // comparison with what WriteColumnList writes.
    put(e.user_added);
    put(e.always_one);
    put(e.column_id);
    put(e.width);
  }
  return bytes;
}

TEST(ColumnCatalogue, HasSeventeenColumnsFoundByIdAndTitle) {
  EXPECT_EQ(CatalogueCount(), 17);
  // The row after the last column ends the table with an id of -1. A search for -1 must still
  // report nothing found, and not this row's index.
  EXPECT_EQ(ColumnCatalogue[17].id, -1);
  // The ids in the order of their rows: id 15 is in row 0 and id 5 in row 1, so an id must never
  // be used as an index into the catalogue.
  const std::int32_t order[] = {15, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};
  for (std::int32_t i = 0; i < 17; ++i) EXPECT_EQ(FindColumn(order[i]), i) << order[i];
  EXPECT_EQ(FindColumn(17), -1);
  EXPECT_EQ(FindColumn(-1), -1);
  // Titles are matched without regard to case.
  EXPECT_EQ(FindColumnByTitle("total AMOUNT"), FindColumn(column::kTotalAmount));
  EXPECT_EQ(FindColumnByTitle("Currency"), FindColumn(column::kCurrency));
  EXPECT_EQ(FindColumnByTitle("C"), -1);  // a header, not a title
}

// The running balance is the window's: offered for its two lists, in no
// default list and in no export.
TEST(ColumnCatalogue, BalanceOnlyForTheWindowsListsAndInNoDefault) {
  const CatalogueRow& balance = ColumnCatalogue[FindColumn(column::kBalance)];
  EXPECT_STREQ(balance.header, "Balance");
  EXPECT_EQ(balance.alignment, kAlignRight);
  EXPECT_EQ(balance.available_kinds, KindBit(ListKind::View) | KindBit(ListKind::RepeatView));
  EXPECT_EQ(balance.default_kinds, 0);
  EXPECT_TRUE(IsFigureColumn(column::kBalance));
}

TEST(ColumnCatalogue, DateOnlyForOrdinaryListsAndRepeatOnlyForRepeatingOnes) {
  const CatalogueRow& date = ColumnCatalogue[FindColumn(column::kDate)];
  const CatalogueRow& repeat = ColumnCatalogue[FindColumn(column::kRepeat)];
  // The two columns exclude each other: a repeating list offers Repeat where an ordinary one
  // offers Date, on screen and in exports alike.
  for (ListKind kind : {ListKind::RepeatView, ListKind::RepeatExport}) {
    EXPECT_EQ(date.available_kinds & KindBit(kind), 0);
    EXPECT_NE(repeat.available_kinds & KindBit(kind), 0);
  }
  for (ListKind kind : {ListKind::View, ListKind::Export}) {
    EXPECT_NE(date.available_kinds & KindBit(kind), 0);
    EXPECT_EQ(repeat.available_kinds & KindBit(kind), 0);
  }
}

TEST(ColumnLists, DefaultsOfEachKind) {
  // What both export lists share; each then gets its own first column, Date (5) or Repeat (15). Id
  // 16 is in no default list.
  const std::vector<Entry> all_but = {{0, -40}, {1, -10}, {2, -12}, {3, -15}, {4, -25}, {6, -20}, {7, -20},
                                      {8, -20}, {9, -20}, {10, -20}, {11, -20}, {12, -20}, {13, -20}, {14, -20}};
  std::vector<Entry> export_list = all_but, repeat_export = all_but;
  export_list.insert(export_list.begin(), {5, -15});
  repeat_export.insert(repeat_export.begin(), {15, -35});
  const std::pair<ListKind, std::vector<Entry>> cases[] = {
      {ListKind::View, {{5, -15}, {0, -40}, {1, -10}, {2, -12}, {7, -20}}},
      {ListKind::RepeatView, {{15, -35}, {0, -40}, {1, -10}, {2, -12}}},
      {ListKind::Export, export_list},
      {ListKind::RepeatExport, repeat_export},
  };
  // Nothing is stored in this key, so each read has to fall back on the defaults for its kind.
  const MemorySettingsKey empty;
  for (const auto& [kind, expected] : cases) {
    ColumnList list;
    ReadColumnList(empty, ColumnListValueName(kind), list, KindBit(kind));
    EXPECT_EQ(Entries(list), expected) << ColumnListValueName(kind);
    for (const COLUMN_DATA& e : list) {
      EXPECT_EQ(e.user_added, 0);
      EXPECT_EQ(e.always_one, 1);
    }
  }
}

TEST(ColumnLists, StoredFormIsCountThenSixteenBytesAnEntry) {
  ColumnList list;
  list.Insert(-1, {1, 1, column::kAmount, -12});
  list.Insert(-1, {0, 1, column::kDate, 150});
  list.Insert(-1, {0, 1, column::kNote, -1});
  MemorySettingsKey key;
  WriteColumnList(key, "Columns", list);
  const auto& bytes = std::get<std::vector<std::uint8_t>>(key.values().at("Columns"));
  EXPECT_EQ(bytes, Stored(3, {{1, 1, column::kAmount, -12}, {0, 1, column::kDate, 150}, {0, 1, column::kNote, -1}}));
  // The count takes 4 bytes and the three entries 16 each, 52 in all. The size is asserted first
  // because the iterators below reach into the bytes.
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{3, 0, 0, 0}));
  // The first entry's width follows the count and three 4-byte fields: 4 + 12 = 16.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.begin() + 20),
            (std::vector<std::uint8_t>{0xF4, 0xFF, 0xFF, 0xFF}));  // -12
}

TEST(ColumnLists, ReadsWhatIsStored) {
  const COLUMN_DATA amount{1, 1, column::kAmount, 90}, date{0, 1, column::kDate, -15};
  const COLUMN_DATA unknown{1, 1, 99, 50};
  auto truncated = Stored(3, {amount, date, amount});
  // 52 bytes less 3 leave 49; after the count, 45 bytes hold two whole entries, and the cut third
  // one is dropped.
  truncated.resize(truncated.size() - 3);
  const std::vector<Entry> defaults = {{5, -15}, {0, -40}, {1, -10}, {2, -12}, {7, -20}};
  // A value that exists and is binary is never replaced by the defaults, however short it is or
  // whatever its count says. The entries read are limited both by the count and by the bytes
  // present, and a negative count gives an empty list.
  const std::pair<std::vector<std::uint8_t>, std::vector<Entry>> cases[] = {
      {Stored(2, {amount, date}), {{2, 90}, {5, -15}}},
      {Stored(0, {}), {}},                                   // an empty list, no defaults
      {truncated, {{2, 90}, {5, -15}}},                      // the whole entries inside
      {{3, 0}, {}},                                          // shorter than the count
      {Stored(3, {amount, unknown, date}), {{2, 90}, {5, -15}}},  // unknown column dropped
      {Stored(-5, {amount}), {}},
      {Stored(1, {amount, date}), {{2, 90}}},                // more bytes than the count
  };
  for (const auto& [stored, expected] : cases) {
    MemorySettingsKey key;
    key.WriteBinary("Columns", stored);
    ColumnList list;
    ReadColumnList(key, "Columns", list, KindBit(ListKind::View));
    EXPECT_EQ(Entries(list), expected) << stored.size() << " bytes";
  }
  // The value exists but is an integer, so DataSize gives -1; unlike a binary value that is too
  // short, this brings back the defaults.
  MemorySettingsKey not_binary;
  not_binary.WriteInteger("Columns", 7);  // its size cannot be determined
  ColumnList list;
  ReadColumnList(not_binary, "Columns", list, KindBit(ListKind::View));
  EXPECT_EQ(Entries(list), defaults);
  EXPECT_EQ(list[0].user_added, 0);
}

TEST(ColumnLists, ReadAllEmptiesFirstAndWriteAllRoundTrips) {
  ColumnLists lists;
  // This entry must be gone after the read, which would otherwise append to what the list already
  // held.
  lists.Columns.Insert(-1, {0, 1, column::kNote, 5});
  MemorySettingsKey key;
  // Only one of the lists is stored, so a single read shows a stored list beside others filled
  // with defaults.
  key.WriteBinary("RepeatColumns", Stored(1, {{1, 1, column::kRepeat, 200}}));
  ReadColumnLists(key, lists);
  EXPECT_EQ(Entries(lists.Columns), (std::vector<Entry>{{5, -15}, {0, -40}, {1, -10}, {2, -12}, {7, -20}}));
  EXPECT_EQ(Entries(lists.RepeatColumns), (std::vector<Entry>{{15, 200}}));
  EXPECT_EQ(lists.ExportColumns.count(), 15);
  // Addresses are compared because the caller must get the list itself; changes made to a copy
  // would be lost.
  EXPECT_EQ(&lists.ActiveView(true), &lists.RepeatColumns);
  EXPECT_EQ(&lists.ActiveExport(false), &lists.ExportColumns);

  MemorySettingsKey written;
  WriteColumnLists(written, lists);
  // One value for each list, so the second read takes nothing from the defaults.
  EXPECT_EQ(written.values().size(), 4u);
  ColumnLists again;
  ReadColumnLists(written, again);
  EXPECT_EQ(Entries(again.RepeatColumns), Entries(lists.RepeatColumns));
  EXPECT_EQ(Entries(again.RepeatExportColumns), Entries(lists.RepeatExportColumns));
}

}  // namespace
}  // namespace viewer_view
