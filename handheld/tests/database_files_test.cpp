#include "handheld/database_files.h"

#include <gtest/gtest.h>

#include "testing/fixtures.h"

namespace handheld {
namespace {

TEST(DatabaseFiles, FindsAFileWhateverTheCaseOfItsName) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "RUV_W_DB.PDB", {1});
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_db.pdb"), folder / "RUV_W_DB.PDB");
  EXPECT_EQ(FindDatabaseFile(folder.path(), "RUV_W_DB.pdb"), folder / "RUV_W_DB.PDB");
}

TEST(DatabaseFiles, PrefersTheExactNameAndNamesMissingFilesAsGiven) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "ruv_w_db.pdb", {1});
  fixtures::WriteBytes(folder / "RUV_W_DB.pdb", {2});
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_db.pdb"), folder / "ruv_w_db.pdb");
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_trip.pdb"), folder / "ruv_w_trip.pdb");
  EXPECT_EQ(FindDatabaseFile(folder / "missing", "x.pdb"), folder / "missing" / "x.pdb");
}

TEST(DatabaseFiles, ReadsWholeFiles) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "a", {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(folder / "a"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(ReadWholeFile(folder / "b"));
  std::filesystem::create_directory(folder / "ruv_w_db.pdb");
  EXPECT_FALSE(ReadWholeFile(folder / "ruv_w_db.pdb"));  // a folder is no database
}

TEST(DatabaseFiles, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "db.pdb", {9, 9, 9, 9});
  EXPECT_EQ(WriteFileAtomically(folder / "db.pdb", {1, 2}), "");
  EXPECT_EQ(ReadWholeFile(folder / "db.pdb"), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(DatabaseFiles, FailedAtomicWriteReportsAndKeepsTheOldFile) {
  fixtures::TempFolder folder;
  EXPECT_NE(WriteFileAtomically(folder / "missing" / "db.pdb", {1}), "");
  // A folder in the way of the rename: the write fails, the folder stays.
  std::filesystem::create_directories(folder / "taken" / "child");
  EXPECT_NE(WriteFileAtomically(folder / "taken", {1}), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "child"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace handheld
