#include <gtest/gtest.h>

#include "platform/hotsync/kept_sync_type.h"
#include "testing/fixtures.h"

namespace hotsync {
namespace {

TEST(KeptSyncType, NothingKeptMeansHandheldOverwritesDesktop) {
  const fixtures::TempFolder user;
  const KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_FALSE(kept.permanent);
  EXPECT_FALSE(kept.next);
  EXPECT_EQ(kept.Current(), 2);
}

TEST(KeptSyncType, TheNextSynchronisationsChoiceComesBeforeThePermanentOne) {
  const fixtures::TempFolder user;
  ASSERT_EQ(WriteKeptSyncType(user.path(), {6, 3}), outcome::Result<>());
  KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_EQ(kept.permanent, 6);
  EXPECT_EQ(kept.next, 3);
  EXPECT_EQ(kept.Current(), 3);
  kept.next.reset();
  EXPECT_EQ(kept.Current(), 6);
}

TEST(KeptSyncType, LinesItDoesNotKnowAreIgnored) {
  const fixtures::TempFolder user;
  fixtures::WriteBytes(user / kKeptSyncTypeFile,
                       {'x', '\n', 'n', 'e', 'x', 't', '=', 'z', '\n', 'p', 'e', 'r', 'm', 'a', 'n', 'e', 'n',
                        't', '=', '0', '\n'});
  const KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_EQ(kept.permanent, 0);
  EXPECT_FALSE(kept.next);
}

}  // namespace
}  // namespace hotsync
