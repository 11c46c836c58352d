/*
 * Checks how a database file is found by name and read whole, on real files in a temporary folder.
 * Finding gives a path even when nothing is there, and it is the reading that reports a missing
 * file.
 */
#include "handheld/database_files.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

#include "handheld/ascii_case.h"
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
  // The two names differ only in case, so this needs a file system that tells them apart;
  // elsewhere the second write would land in the first file.
  fixtures::WriteBytes(folder / "RUV_W_DB.pdb", {2});
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_db.pdb"), folder / "ruv_w_db.pdb");
  // With no match the result is the folder joined with the name as asked for, so a later message
  // can name the file. A missing folder is treated alike and does not throw.
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_trip.pdb"), folder / "ruv_w_trip.pdb");
  EXPECT_EQ(FindDatabaseFile(folder / "missing", "x.pdb"), folder / "missing" / "x.pdb");
}

// Only A to Z fold: not the bytes 0x20 apart outside them, nor Windows-1252 letters.
TEST(AsciiCase, OnlyLettersAToZFold) {
  const std::tuple<std::string_view, std::string_view, bool> cases[] = {
      {"Total Amount", "total amount", true}, {"Date", "Dat", false},     {"", "", true},
      {"[", "{", false},                      {"@", "`", false},         {"caf\xC9", "caf\xE9", false},
      {"Z", "z", true},                       {"ruv_w_db", "RUV_W_DB", true},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(EqualsIgnoringCase(a, b), equal) << a << " / " << b;
}

TEST(DatabaseFiles, ReadsWholeFiles) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "a", {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(folder / "a"), (std::vector<std::uint8_t>{1, 2, 3}));
  // No file "b" was written: a missing file gives no value, which differs from an empty vector.
  EXPECT_FALSE(ReadWholeFile(folder / "b"));
  std::filesystem::create_directory(folder / "ruv_w_db.pdb");
  EXPECT_FALSE(ReadWholeFile(folder / "ruv_w_db.pdb"));  // a folder is no database
}

}  // namespace
}  // namespace handheld
