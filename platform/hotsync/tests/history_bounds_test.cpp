/*
 * Checks what ReadHistoryBounds makes of the settings file in a user's folder. Each case looks at
 * both of its results: the messages it returns and the three fields it fills in SyncProperties. A
 * field left at zero sets no bound.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/hotsync/history_bounds.h"
#include "platform/hotsync/kept_sync_type.h"
#include "testing/fixtures.h"

namespace hotsync {
namespace {

using ::testing::ElementsAre;

void WriteSettings(const fixtures::TempFolder& user, const std::string& text) {
  fixtures::WriteBytes(user / kKeptSyncTypeFile, {text.begin(), text.end()});
}

// A missing file is no error: it gives no message.
TEST(HistoryBounds, WithoutSettingsEveryEntryStays) {
  const fixtures::TempFolder user;
  SyncProperties properties;
  EXPECT_TRUE(ReadHistoryBounds(user.path(), properties).empty());
  EXPECT_EQ(properties.history_keep_syncs, 0);
  EXPECT_EQ(properties.history_keep_days, 0);
  EXPECT_EQ(properties.history_prune_purged, 0);
}

TEST(HistoryBounds, AreReadBesideTheKeptSyncTypeAndWrongOnesBoundNothing) {
  const fixtures::TempFolder user;
  // "permanent" belongs to ReadKeptSyncType; the bounds reader passes over it without a message.
  WriteSettings(user, "permanent=2\nhistory-keep-syncs=12\nhistory-keep-days=90\nhistory-prune-purged=yes\n");
  SyncProperties properties;
  EXPECT_TRUE(ReadHistoryBounds(user.path(), properties).empty());
  EXPECT_EQ(properties.history_keep_syncs, 12);
  EXPECT_EQ(properties.history_keep_days, 90);
  EXPECT_EQ(properties.history_prune_purged, 1);
  EXPECT_EQ(ReadKeptSyncType(user.path())->permanent, 2);

  // The repeated key gets a message for each line, in file order. "7x" is refused whole, not read
  // as 7.
  WriteSettings(user, "history-keep-syncs=0\nhistory-keep-days=-3\nhistory-prune-purged=1\nhistory-keep-days=7x\n");
  // A fresh object, so that the 12, 90 and 1 read above cannot carry over.
  SyncProperties wrong;
  EXPECT_THAT(ReadHistoryBounds(user.path(), wrong),
              ElementsAre("ignoring history-keep-syncs=0: history-keep-syncs takes a whole number from 1",
                          "ignoring history-keep-days=-3: history-keep-days takes a whole number from 1",
                          "ignoring history-prune-purged=1: history-prune-purged takes yes or no",
                          "ignoring history-keep-days=7x: history-keep-days takes a whole number from 1"));
  EXPECT_EQ(wrong.history_keep_syncs, 0);
  EXPECT_EQ(wrong.history_keep_days, 0);
  EXPECT_EQ(wrong.history_prune_purged, 0);
}

}  // namespace
}  // namespace hotsync
