/*
 * Checks that an entry's name is its UTC time to the millisecond, that names read back to the same
 * time and sort in time order, and that near misses are refused.
 */
#include "formats/dump/history_entry.h"

#include <gtest/gtest.h>

namespace dump {
namespace {

TEST(HistoryEntry, NamesSortAsTheirTimesAndReadBack) {
  // 2026-12-01 14:30:05.123 UTC, and the same second's next millisecond.
  constexpr HistoryTime kTime = 1796135405123;
  EXPECT_EQ(HistoryEntryName(kTime), "2026-12-01T14-30-05.123Z");
  EXPECT_EQ(HistoryEntryName(kTime + 1), "2026-12-01T14-30-05.124Z");
  EXPECT_EQ(HistoryEntryName(0), "1970-01-01T00-00-00.000Z");
  // The last value is 2099-12-31T23:59:59.999Z, where each field from the month down is at its
  // highest.
  for (const HistoryTime t : {HistoryTime{0}, kTime, kTime + 1, HistoryTime{4102444799999}}) {
    EXPECT_EQ(HistoryEntryTime(HistoryEntryName(t)), t);
  }
  EXPECT_LT(HistoryEntryName(kTime - 1000), HistoryEntryName(kTime));
  // A day later, only 01 becomes 02 in the date.
  EXPECT_LT(HistoryEntryName(kTime), HistoryEntryName(kTime + 86400000));
}

TEST(HistoryEntry, OtherNamesAreNoEntries) {
  for (const char* name : {"", "backup", "2026-12-01T14-30-05Z", "2026-12-01T14:30:05.123Z", "2026-02-30T14-30-05.123Z",
                           "2026-12-01T24-30-05.123Z", ".2026-12-01T14-30-05.123Z.a1b2c3", "2026-12-01T14-30-05.12xZ"}) {
    EXPECT_FALSE(HistoryEntryTime(name)) << name;
  }
}

}  // namespace
}  // namespace dump
