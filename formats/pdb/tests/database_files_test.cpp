/*
 * Exercises finding, opening and reading database files, on disk through temporary folders and in
 * memory through MemoryFiles. The disk results serve as the reference: the same files are put in
 * both places and the in-memory answers must equal them. Failures are compared by their full
 * message, so a reworded reason breaks these tests.
 */
#include "formats/pdb/database_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string_view>
#include <tuple>

#include "formats/pdb/ascii_case.h"
#include "testing/fixtures.h"

namespace pdb {
namespace {

TEST(DatabaseFiles, FindsAFileWhateverTheCaseOfItsName) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "RUV_W_DB.PDB", {1});
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_db.pdb"), folder / "RUV_W_DB.PDB");
  EXPECT_EQ(FindDatabaseFile(folder.path(), "RUV_W_DB.pdb"), folder / "RUV_W_DB.PDB");
}

// The two files differ only in case, so this test needs a file system that tells case apart; the
// differing contents play no part. A name that matches nothing comes back joined to the folder as
// it was asked for, even when the folder itself is missing, so a later open can name it in its
// failure.
TEST(DatabaseFiles, PrefersTheExactNameAndNamesMissingFilesAsGiven) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "ruv_w_db.pdb", {1});
  fixtures::WriteBytes(folder / "RUV_W_DB.pdb", {2});
  EXPECT_EQ(FindDatabaseFile(folder.path(), "ruv_w_db.pdb"), folder / "ruv_w_db.pdb");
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

// A failed read is a false result, distinct from a file that was read.
TEST(DatabaseFiles, ReadsWholeFiles) {
  fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "a", {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(folder / "a"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(ReadWholeFile(folder / "b"));
  std::filesystem::create_directory(folder / "ruv_w_db.pdb");
  EXPECT_FALSE(ReadWholeFile(folder / "ruv_w_db.pdb"));  // a folder is no database
}

// What is no regular file is refused, never waited for, with what it is.
TEST(DatabaseFiles, WhatIsNoFileIsRefusedWithWhatItIs) {
  fixtures::TempFolder folder;
  std::filesystem::path device = fixtures::DeviceNode(folder, "null");
  // DeviceNode may give an empty path; the system's null device then stands in, so the device case
  // runs either way.
  if (device.empty()) device = "/dev/null";
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder");
  // The link's target is relative and names the link itself, so following it never ends and the
  // system reports too many levels.
  std::filesystem::create_symlink("loop", folder / "loop");
  std::filesystem::create_symlink("nowhere", folder / "dangling");
  fixtures::WriteBytes(folder / "file", {1});
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {folder / "fifo", "Is a FIFO (named pipe), not a file"},
      {folder / "folder", "Is a folder"},
      {device, "Is a device, not a file"},
      {folder / "loop", "Too many levels of symbolic links"},
      {folder / "dangling", "No such file or directory"},
      {folder / "file" / "ruv_w_db.pdb", "Not a directory"},
  };
  // Both ways in must give the same reason: opening alone, and reading the whole file.
  for (const auto& [path, reason] : cases) {
    EXPECT_EQ(FileSystem().Open(path), outcome::Failure{reason}) << path;
    EXPECT_EQ(ReadWholeFile(path), outcome::Failure{reason}) << path;
  }
  EXPECT_TRUE(FileSystem().Open(folder / "file"));
  // The file exists on disk, but MemoryFiles holds only what was put in it.
  EXPECT_EQ(MemoryFiles().Open(folder / "file"), outcome::Failure{"No such file or directory"});
}

// Puts the same files on disk and in memory under the same full paths, so that the paths found can
// be compared directly.
TEST(MemoryFiles, FindAndReadAsTheFileSystemDoes) {
  fixtures::TempFolder folder;
  MemoryFiles memory;
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"ruv_w_db.pdb", {1}}, {"RUV_W_DB.pdb", {2}}, {"RUV_W_TRIP.PDB", {3, 4}}, {"sub/ruv_w_project.pdb", {5}}};
  std::filesystem::create_directory(folder / "sub");
  for (const auto& [name, bytes] : files) {
    fixtures::WriteBytes(folder / name, bytes);
    memory.Put(folder / name, bytes);
  }
  // In turn: two exact names that differ only in case, a name that matches only by folding case,
  // one that lies only in the subfolder and so must not be found here, and one that is nowhere.
  for (const char* name : {"ruv_w_db.pdb", "RUV_W_DB.pdb", "ruv_w_trip.pdb", "ruv_w_project.pdb", "none.pdb"}) {
    const auto on_disk = FileSystem().Find(folder.path(), name);
    EXPECT_EQ(memory.Find(folder.path(), name), on_disk) << name;
    const auto disk_file = FileSystem().Open(on_disk);
    const auto memory_file = memory.Open(on_disk);
    // Stops here on a mismatch, because the memory file is dereferenced below whenever the disk
    // file opened.
    ASSERT_EQ(disk_file.ok(), memory_file.ok()) << name;
    if (disk_file) {
      EXPECT_EQ(ReadAll(**memory_file), ReadAll(**disk_file)) << name;
    }
  }
  EXPECT_EQ(memory.Find(folder / "sub", "RUV_W_PROJECT.pdb"), folder / "sub" / "ruv_w_project.pdb");
  const std::vector<std::uint8_t> replaced = {9, 9};
  // Replacing through an opened file must change what the store itself gives back afterwards.
  EXPECT_TRUE((*memory.Open(folder / "sub" / "ruv_w_project.pdb"))->Replace(replaced));
  EXPECT_EQ(*memory.Get(folder / "sub" / "ruv_w_project.pdb"), replaced);
}

TEST(DatabaseFiles, ReadsOutsideAFileFail) {
  MemoryFiles memory;
  memory.Put("f", std::vector<std::uint8_t>{1, 2, 3});
  const auto file = memory.Open("f");
  std::uint8_t two[2];
  // Bytes 1 and 2 are the last two of three, so this read ends exactly at the file's end; starting
  // at 2 it would need a fourth byte.
  EXPECT_TRUE((*file)->ReadAt(1, two));
  EXPECT_EQ((*file)->ReadAt(2, two), outcome::Failure{"The file is shorter than it was when it was opened."});
  // The largest offset plus two wraps around to 1, which a check made by adding offset and length
  // would take for inside the file.
  EXPECT_FALSE((*file)->ReadAt(~std::uint64_t{0}, two));
}

}  // namespace
}  // namespace pdb
