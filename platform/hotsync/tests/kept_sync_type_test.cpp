/*
 * Pins down how the kept synchronisation type is read, chosen and rewritten in a user's folder.
 * Each test starts from an empty temporary folder, so no state passes between them. Changes go
 * through a callback that edits the values just read, and the results are checked by reading back
 * or by comparing the file's bytes.
 */
#include <gtest/gtest.h>

#include "platform/hotsync/kept_sync_type.h"

#include <sys/stat.h>

#include <string>

#include "formats/pdb/database_files.h"
#include "testing/fixtures.h"

namespace hotsync {
namespace {

TEST(KeptSyncType, NothingKeptMeansHandheldOverwritesDesktop) {
  const fixtures::TempFolder user;
  const KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_FALSE(kept.permanent);
  EXPECT_FALSE(kept.next);
  // With neither value set, the read still succeeds and Current() falls back to 2.
  EXPECT_EQ(kept.Current(), 2);
}

TEST(KeptSyncType, TheNextSynchronisationsChoiceComesBeforeThePermanentOne) {
  const fixtures::TempFolder user;
  ASSERT_EQ(ChangeKeptSyncType(user.path(), [](KeptSyncType& kept) { kept = {6, 3}; }), outcome::Result<>());
  KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_EQ(kept.permanent, 6);
  EXPECT_EQ(kept.next, 3);
  EXPECT_EQ(kept.Current(), 3);
  kept.next.reset();
  EXPECT_EQ(kept.Current(), 6);
}

// A value that is no number, as in next=z, leaves its field empty, while permanent=0 counts as
// set: zero is a choice, not an absence.
TEST(KeptSyncType, LinesItDoesNotKnowAreIgnored) {
  const fixtures::TempFolder user;
  fixtures::WriteBytes(user / kKeptSyncTypeFile,
                       {'x', '\n', 'n', 'e', 'x', 't', '=', 'z', '\n', 'p', 'e', 'r', 'm', 'a', 'n', 'e', 'n',
                        't', '=', '0', '\n'});
  const KeptSyncType kept = ReadKeptSyncType(user.path()).value();
  EXPECT_EQ(kept.permanent, 0);
  EXPECT_FALSE(kept.next);
}

// A change is made to the file as it is now, and to its own lines only.
TEST(KeptSyncType, AChangeWritesOnlyTheLinesItChanges) {
  const fixtures::TempFolder user;
  const std::filesystem::path file = user / kKeptSyncTypeFile;
  // Holds next twice and has no final newline, to cover duplicates and an unfinished last line.
  const std::string before = "# mine\npermanent=0\nnext=3\nnext=4\nother=1";
  fixtures::WriteBytes(file, {before.begin(), before.end()});
  // A new file renamed over this one would bring its own inode number, so an equal number shows
  // that no replacement took place.
  const auto inode = [&] {
    struct stat s {};
    stat(file.c_str(), &s);
    return s.st_ino;
  };
  const ino_t untouched = inode();
  ASSERT_TRUE(ChangeKeptSyncType(user.path(), [](KeptSyncType& kept) { kept.permanent = 0; }));
  EXPECT_EQ(inode(), untouched) << "nothing changed, nothing written";

  // Clearing next drops both of its lines, and other=1 gains the newline it lacked.
  ASSERT_TRUE(ChangeKeptSyncType(user.path(), [](KeptSyncType& kept) { kept.next.reset(); }));
  const auto bytes = pdb::ReadWholeFile(file);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "# mine\npermanent=0\nother=1\n");
  ASSERT_TRUE(ChangeKeptSyncType(user.path(), [](KeptSyncType& kept) { kept = {6, 2}; }));
  EXPECT_EQ(ReadKeptSyncType(user.path()), (KeptSyncType{6, 2}));
}

}  // namespace
}  // namespace hotsync
