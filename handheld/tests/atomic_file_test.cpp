/*
 * Checks WriteFileAtomically by its result, an empty string on success and a message otherwise,
 * and by what the folder holds afterwards.
 */
#include "handheld/atomic_file.h"

#include <gtest/gtest.h>

#include "handheld/database_files.h"
#include "testing/fixtures.h"

namespace handheld {
namespace {

TEST(AtomicFile, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "db.pdb", {9, 9, 9, 9});
  EXPECT_EQ(WriteFileAtomically(folder / "db.pdb", {1, 2}), "");
  EXPECT_EQ(ReadWholeFile(folder / "db.pdb"), (std::vector<std::uint8_t>{1, 2}));
  // Exactly one entry means that no temporary file was left beside the database.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(AtomicFile, FailedAtomicWriteReportsAndKeepsTheOldFile) {
  fixtures::TempFolder folder;
  // The parent folder does not exist, so the write has nowhere to put its file.
  EXPECT_NE(WriteFileAtomically(folder / "missing" / "db.pdb", {1}), "");
  // A folder in the way of the rename: the write fails, the folder stays.
  std::filesystem::create_directories(folder / "taken" / "child");
  EXPECT_NE(WriteFileAtomically(folder / "taken", {1}), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "child"));
  // Only "taken" may remain: a failed rename must clear away the new file too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace handheld
