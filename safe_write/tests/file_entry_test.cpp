// Writing back through the entry a file was read from.
#include "safe_write/file_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file.h"
#include "testing/fixtures.h"

namespace safe_write {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
  const auto bytes = pdb::ReadWholeFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

outcome::Result<> WriteBack(const FileEntry& entry, const std::string& text) {
  AtomicFile file(entry);
  if (outcome::Result<> written = file.Write(text); !written) return written;
  return file.Commit();
}

// A link there when the file is read is the user's: it is followed once, and
// the file it leads to is replaced, the link kept.
TEST(FileEntry, ALinkThereWhenReadIsFollowedOnce) {
  const fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "real", {'o', 'l', 'd'});
  fs::create_symlink("real", folder / "link");
  FileEntry entry(folder / "link");
  ASSERT_TRUE(entry.status()) << entry.status();
  EXPECT_EQ(entry.ReadAll(1 << 20, "a settings file"), std::string("old"));
  EXPECT_TRUE(WriteBack(entry, "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(Text(folder / "real"), "new");
  // The entry holds what was written now, which a second write replaces.
  entry.Holds(LandingOf(folder / "real")->file);
  EXPECT_TRUE(WriteBack(entry, "newer"));
  EXPECT_EQ(Text(folder / "real"), "newer");
}

// What was missing stays missing until the write-back, what was there stays
// there: a file created or removed since is left as it is.
TEST(FileEntry, AWriteBackWantsTheEntryAsItWasRead) {
  const fixtures::TempFolder folder;
  const fs::path file = folder / "settings.conf";
  const struct {
    const char* what;
    bool there_when_read;
    std::function<void()> meanwhile;
    const char* reason;
  } cases[] = {
      {"created", false, [&] { fixtures::WriteBytes(file, {'x'}); }, "Created as a file since it was read"},
      {"made a folder", false, [&] { fs::create_directory(file); }, "Created as a folder since it was read"},
      {"removed", true, [&] { fs::remove(file); }, "Removed since it was read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    if (c.there_when_read) fixtures::WriteBytes(file, {'o', 'l', 'd'});
    const FileEntry entry(file);
    ASSERT_EQ(entry.exists(), c.there_when_read);
    c.meanwhile();
    EXPECT_EQ(WriteBack(entry, "new"), outcome::Failure{file.string() + ": " + c.reason});
  }
  fs::remove_all(file);
  EXPECT_TRUE(WriteBack(FileEntry(file), "new"));
  EXPECT_EQ(Text(file), "new");
}

// Permissions asked for replace those of the file replaced, and the umask
// narrows them as it does any new file's.
TEST(AtomicFile, PermissionsAskedForAreNarrowedByTheUmask) {
  const fixtures::TempFolder folder;
  const fs::path file = folder / "copy";
  const struct {
    std::uint32_t asked;
    mode_t umask;
    bool replacing;
    int expected;
  } cases[] = {{0600, 022, false, 0600}, {0666, 022, true, 0644}, {0644, 077, true, 0600}, {0750, 0, false, 0750}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked) + " under " + std::to_string(c.umask));
    fs::remove(file);
    if (c.replacing) {
      fixtures::WriteBytes(file, {'o'});
      fs::permissions(file, fs::perms(0604));
    }
    const mode_t saved = umask(c.umask);
    const outcome::Result<> written = WriteFileAtomically(file, "new", {.permissions = c.asked});
    umask(saved);
    EXPECT_TRUE(written) << written;
    EXPECT_EQ(static_cast<int>(fs::status(file).permissions()), c.expected);
  }
}

}  // namespace
}  // namespace safe_write
