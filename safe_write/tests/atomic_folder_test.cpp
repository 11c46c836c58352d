/*
 * Exercises AtomicFolder, which builds a folder from new files and links and shows it under its
 * name only at Commit, and the helpers AddName, RemoveFolder and IsTemporaryName. WriteEntry
 * builds the same small folder for the success test and the failure test. The latter first records
 * the steps of a good run, then fails each in turn and expects no trace. Hooks that refuse hard
 * links bring out the copying used in their place, and a waiting FIFO writer keeps a wrong copy
 * from hanging the tests.
 */
#include "safe_write/atomic_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file_faults.h"
#include "safe_write/tests/fault_hook.h"
#include "testing/fixtures.h"

namespace safe_write {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Sorted, as a directory iterator promises no order and ElementsAre depends on one.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An unreadable file gives a single '?', which differs from the contents used here, so the check
// fails without an exception.
Bytes Content(const fs::path& file) { return pdb::ReadWholeFile(file).value_or(Bytes{'?'}); }

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  // Both numbers are compared, since an inode number is unique only within its device.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_ino == sb.st_ino && sa.st_dev == sb.st_dev;
}

const Bytes kFirst = {'o', 'n', 'e'};
const Bytes kOld = {'o', 'l', 'd'};

// Writes folder/"entry" with a file of its own and a link to folder/"old".
outcome::Result<> WriteEntry(const fixtures::TempFolder& folder) {
  // The results of Add and AddLink are dropped on purpose: the failure test relies on Commit
  // reporting what went wrong earlier.
  AtomicFolder entry(folder / "entry");
  (void)entry.Add("first", kFirst);
  (void)entry.AddLink("kept", folder / "old");
  return entry.Commit();
}

std::string MessageOf(const outcome::Result<>& result) { return result ? "success" : result.failure().message; }

TEST(AtomicFolder, AppearsWholeWithItsFilesAndNothingBeside) {
  const fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "old", kOld);
  ASSERT_TRUE(WriteEntry(folder));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("entry", "old"));
  EXPECT_THAT(Entries(folder / "entry"), ElementsAre("first", "kept"));
  EXPECT_EQ(Content(folder / "entry" / "first"), kFirst);
  EXPECT_TRUE(SameFile(folder / "entry" / "kept", folder / "old")) << "a link, no copy";

  // Where the file system keeps one name per file, a copy.
  fs::remove_all(folder / "entry");
  // EPERM is what link() gives on a file system without hard links. The same content under a
  // different inode then shows that a copy was made.
  const FaultHook no_links([](FileStep step) { return step == FileStep::kHardLink ? EPERM : 0; });
  ASSERT_TRUE(WriteEntry(folder));
  EXPECT_EQ(Content(folder / "entry" / "kept"), kOld);
  EXPECT_FALSE(SameFile(folder / "entry" / "kept", folder / "old"));
}

TEST(AtomicFolder, AFailureAtAnyStepLeavesNothingAndAnUncommittedFolderNeither) {
  std::vector<FileStep> steps;
  {
    const fixtures::TempFolder folder;
    fixtures::WriteBytes(folder / "old", kOld);
    // The comma expression records the step and then yields 0, so that no step fails.
    const FaultHook record([&](FileStep step) { return steps.push_back(step), 0; });
    ASSERT_TRUE(WriteEntry(folder));
  }
  for (const FileStep failing : std::set<FileStep>(steps.begin(), steps.end())) {
    SCOPED_TRACE("step " + std::to_string(static_cast<int>(failing)));
    const fixtures::TempFolder folder;
    fixtures::WriteBytes(folder / "old", kOld);
    outcome::Result<> written;
    {
      // EIO on the hard link must be reported like any other failure; EPERM and EXDEV are the
      // answers used here to bring out a copy.
      const FaultHook fail([&](FileStep step) { return step == failing ? EIO : 0; });
      written = WriteEntry(folder);
    }
    // Only the end is compared, because the path in front depends on which step failed.
    EXPECT_THAT(MessageOf(written), ::testing::EndsWith(std::strerror(EIO)));
    // A folder sync fails first before the rename.
    EXPECT_THAT(Entries(folder.path()), ElementsAre("old"));
  }
  const fixtures::TempFolder folder;
  {
    // Destroyed without a Commit, the folder and the file already added to it must both vanish.
    AtomicFolder entry(folder / "entry");
    EXPECT_TRUE(entry.Add("first", kFirst).ok());
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(AtomicFolder, AFurtherNameAndAFolderTakenAway) {
  const fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "old", kOld);
  fs::create_directory(folder / "kept");
  EXPECT_TRUE(AddName(folder / "old", folder / "kept" / "again"));
  EXPECT_TRUE(SameFile(folder / "old", folder / "kept" / "again"));
  // The name exists from the call above, and a further name never replaces one.
  EXPECT_THAT(MessageOf(AddName(folder / "old", folder / "kept" / "again")), ::testing::EndsWith(std::strerror(EEXIST)));
  {
    const FaultHook no_links([](FileStep step) { return step == FileStep::kHardLink ? EXDEV : 0; });
    EXPECT_TRUE(AddName(folder / "old", folder / "kept" / "copy"));
  }
  EXPECT_EQ(Content(folder / "kept" / "copy"), kOld);

  EXPECT_TRUE(RemoveFolder(folder / "kept"));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("old"));
  EXPECT_THAT(MessageOf(RemoveFolder(folder / "kept")), ::testing::EndsWith(std::strerror(ENOENT)));
}

// Runs `run` while a writer waits for the FIFO's first reader, so that a
// copy that opened the FIFO would read "late" and end, not wait for ever.
void WithWriterWaiting(const fs::path& fifo, const std::function<void()>& run) {
  // Opening a FIFO for writing blocks until a reader appears, so the writer needs a thread of its
  // own.
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      EXPECT_EQ(write(fd, "late", 4), 4);
      close(fd);
    }
  });
  run();
  // The reader the writer waits for when the copy never opened the FIFO.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  // Closed after the join: if the reader went away earlier, the writer's bytes would have no
  // reader and raise SIGPIPE.
  if (reader >= 0) close(reader);
}

// Without hard links the further name is a copy: it takes no name that is
// already there, as link() takes none, and reads only a regular file.
TEST(AtomicFolder, ACopyForAFurtherNameTakesNoTakenNameAndReadsOnlyAFile) {
  const FaultHook no_links([](FileStep step) { return step == FileStep::kHardLink ? EXDEV : 0; });
  const fixtures::TempFolder folder;
  fixtures::WriteBytes(folder / "old", kOld);
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  // Two cases have the new name taken already, once by a file and once by a dangling link. The
  // third leaves it free but copies from a FIFO.
  const struct {
    const char* what;
    void (*make)(const fs::path& name);  // puts what takes the name
    const char* source;
    std::string message;
    Bytes left;  // what the name reads afterwards, nothing when empty
  } cases[] = {
      {"a file", [](const fs::path& name) { fixtures::WriteBytes(name, {'m', 'i', 'n', 'e'}); }, "old",
       (folder / "copy").string() + ": " + std::strerror(EEXIST), {'m', 'i', 'n', 'e'}},
      {"a link leading nowhere", [](const fs::path& name) { fs::create_symlink("nowhere", name); }, "old",
       (folder / "copy").string() + ": " + std::strerror(EEXIST), {}},
      {"nothing, from a FIFO", [](const fs::path&) {}, "pipe",
       (folder / "pipe").string() + ": Is a FIFO (named pipe), not a file", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(folder / "copy");
    WithWriterWaiting(folder / "pipe",
                      [&] { EXPECT_EQ(MessageOf(AddName(folder / c.source, folder / "copy")), c.message); });
    // is_regular_file follows links, so it is false both for the dangling link still in place and
    // for a copy that was never made.
    if (c.left.empty()) {
      EXPECT_FALSE(fs::is_regular_file(folder / "copy"));
    } else {
      EXPECT_EQ(Content(folder / "copy"), c.left);
    }
    // Creating the copy through the dangling link would have made this file.
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    // Removes the link itself, and does nothing when the name is free, as after the FIFO case.
    fs::remove(folder / "copy");
  }
  // A folder's copy reads only a regular file too.
  WithWriterWaiting(folder / "pipe", [&] {
    AtomicFolder entry(folder / "entry");
    EXPECT_EQ(MessageOf(entry.AddLink("kept", folder / "pipe")),
              (folder / "pipe").string() + ": Is a FIFO (named pipe), not a file");
  });
  EXPECT_THAT(Entries(folder.path()), ElementsAre("old", "pipe"));
}

TEST(AtomicFolder, TemporaryNamesAreKnownByTheirForm) {
  for (const char* name : {".entry.a1b2c3", ".Transactions.tsv.zzzzzz"}) EXPECT_TRUE(IsTemporaryName(name)) << name;
  // Each name breaks the form in one way or more: no leading dot, no ending, an ending of three
  // characters instead of six, or capitals, which TemporaryName does not use.
  for (const char* name : {"entry", ".entry", ".entry.abc", "entry.a1b2c3", ".entry.A1B2C3", ".DS_Store"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
    EXPECT_EQ(TemporaryNameStem(name), std::nullopt) << name;
  }
  // The stem is the name the temporary one was made for.
  EXPECT_EQ(TemporaryNameStem(".Transactions.tsv.zzzzzz"), "Transactions.tsv");
  // The name has a dot of its own, so the stem must end at the last dot, not at the first one
  // after the start.
  EXPECT_EQ(TemporaryNameStem(detail::TemporaryName("2026-12-01T14-30-05.123Z")), "2026-12-01T14-30-05.123Z");
}

}  // namespace
}  // namespace safe_write
