/*
 * Exercises AtomicFile and WriteFileAtomically on real files, links, FIFOs and devices in
 * temporary folders. Most tests write through a path, commit, then check three things: the result,
 * the target's content and the folder's listing, where a forgotten temporary file would show.
 * Fault hooks stand in for systems and failures that are hard to arrange, and several tests run
 * twice so that both the unnamed and the named temporary file are covered. Tests about signals and
 * a slow reader fork a child to do the writing, because the process may have to die or wait there.
 */
#include "safe_write/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file_faults.h"
#include "safe_write/tests/fault_hook.h"
#include "testing/fixtures.h"

namespace safe_write {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Sorted because a directory iterator gives names in no set order, while ElementsAre compares
// position by position. Hidden names are listed too, so a temporary file with its leading dot is
// seen.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be read gives "<missing>", which matches no content used here, so the
// comparison fails with a readable text.
std::string Text(const fs::path& file) {
  const auto bytes = pdb::ReadWholeFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

void WriteText(const fs::path& file, const std::string& text) {
  fixtures::WriteBytes(file, fixtures::Bytes(text.begin(), text.end()));
}

// The mask 07777 keeps the set-ID and sticky bits beside the nine permission bits; with 0777 a
// lost set-user-ID bit would go unseen, as 04755 and 0755 would compare equal.
mode_t Permissions(const fs::path& file) {
  struct stat s {};
  EXPECT_EQ(stat(file.c_str(), &s), 0) << file;
  return s.st_mode & 07777;
}

// Makes the system look as if it knew no unnamed temporary files.
int NoUnnamedFiles(FileStep step) { return step == FileStep::kCreateUnnamed ? EOPNOTSUPP : 0; }

// Asks the file system itself, since support for O_TMPFILE differs between them. The probe leaves
// nothing behind: a file that never had a name is gone once its descriptor is closed.
bool UnnamedFilesWork(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(AtomicFile, ReplacesARegularFileWithNothingLeftBeside) {
  fixtures::TempFolder folder;
  // The empty hook leaves the system as it is; NoUnnamedFiles refuses the unnamed file, so that
  // the writer has to fall back to a named one.
  for (const FileFaultHook& hook : {FileFaultHook{}, FileFaultHook{NoUnnamedFiles}}) {
    const FaultHook faults(hook);
    WriteText(folder / "db.pdb", "old bytes");
    // Two bytes replace nine, so any remainder of the old content would show in the comparison
    // below.
    EXPECT_EQ(WriteFileAtomically(folder / "db.pdb", {1, 2}), outcome::Result<>());
    EXPECT_EQ(pdb::ReadWholeFile(folder / "db.pdb"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_THAT(Entries(folder.path()), ElementsAre("db.pdb"));
  }
}

TEST(AtomicFile, WritesInPiecesLargerAndSmallerThanItsBuffer) {
  fixtures::TempFolder folder;
  std::string expected;
  AtomicFile file(folder / "big.txt");
  // The sizes lie on both sides of 65536 and include an empty piece, so that pieces end before, at
  // and beyond a 64 KiB boundary.
  for (const std::size_t size : {1u, 70000u, 3u, 65536u, 65535u, 200000u, 0u, 5u}) {
    // The letter follows from the offset, so a lost or swapped piece changes the text: the piece
    // at offset 0 is 'a', the one at 1 is 'b', and the one at 70001 is 'j' (70001 % 26 = 9).
    const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
    expected += piece;
    EXPECT_TRUE(file.Write(piece));
  }
  EXPECT_EQ(file.Commit(), outcome::Result<>());
  EXPECT_EQ(Text(folder / "big.txt"), expected);
}

// Pieces built in the file's own room, partly filled, between plain writes,
// flushed as the buffer fills.
TEST(AtomicFile, PiecesBuiltInItsRoomKeepTheirOrderAroundWrites) {
  fixtures::TempFolder folder;
  WriteText(folder / "old", "old");
  // The first name does not exist yet and the second does, so both creating and replacing are
  // covered.
  for (const char* name : {"new.txt", "old"}) {
    std::string expected;
    AtomicFile file(folder / name);
    for (const std::size_t size : {3u, 65534u, 70000u, 1u, 65536u, 0u, 200000u, 7u}) {
      const char fill = static_cast<char>('a' + expected.size() % 26);
      // Ten bytes more than needed are asked for and all are filled, but only `size` are declared.
      // If the surplus were written, ten extra letters would stand before the '|'; for size 0 the
      // piece must add nothing at all.
      char* room = file.Room(size + 10);
      ASSERT_NE(room, nullptr);
      std::memset(room, fill, size + 10);
      file.Filled(size);
      expected.append(size, fill);
      EXPECT_TRUE(file.Write("|"));
      expected += '|';
    }
    EXPECT_EQ(file.Commit(), outcome::Result<>());
    EXPECT_EQ(Text(folder / name), expected) << name;
    EXPECT_EQ(file.Room(1), nullptr);  // committed
  }
}

TEST(AtomicFile, KeepsTheReplacedFilesPermissionsAndGivesANewOneTheUmasks) {
  fixtures::TempFolder folder;
  // Also the set-ID bits, which an unprivileged write clears, and for a
  // file whose other hard links are parted from it.
  for (const bool linked : {false, true}) {
    // 0444 has no write bit, yet the write must succeed: a replacement needs the right to write in
    // the folder, not in the file it replaces.
    for (const mode_t mode : {0600, 0640, 0755, 0444, 02750, 04755}) {
      fs::remove(folder / "kept");
      // The link of the round before has to go, since create_hard_link throws when its name is
      // taken.
      fs::remove(folder / "link");
      WriteText(folder / "kept", "old");
      ASSERT_EQ(chmod((folder / "kept").c_str(), mode), 0);
      if (linked) fs::create_hard_link(folder / "kept", folder / "link");
      EXPECT_EQ(WriteFileAtomically(folder / "kept", "new"), outcome::Result<>()) << std::oct << mode;
      EXPECT_EQ(Text(folder / "kept"), "new");
      EXPECT_EQ(Permissions(folder / "kept"), mode) << std::oct << mode << (linked ? " linked" : "");
    }
  }
  fs::remove(folder / "link");
  for (const mode_t mask : {022, 077, 0}) {
    // The umask belongs to the whole process, so it is changed for the write alone and put back
    // before anything is checked.
    const mode_t saved = umask(mask);
    fs::remove(folder / "new");
    EXPECT_EQ(WriteFileAtomically(folder / "new", "new"), outcome::Result<>());
    umask(saved);
    // A new file asks for 0666 and loses the mask's bits: 022 gives 0644, 077 gives 0600 and 0
    // leaves 0666.
    EXPECT_EQ(Permissions(folder / "new"), 0666 & ~mask) << std::oct << mask;
  }
}

TEST(AtomicFile, KeepsTheReplacedFilesOwnerWhereItMay) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
  fixtures::TempFolder folder;
  WriteText(folder / "theirs", "old");
  // The file is given to a user and group other than the writer's, so a replacement that merely
  // kept its creator's ids would be noticed.
  ASSERT_EQ(chown((folder / "theirs").c_str(), 65534, 65534), 0);
  EXPECT_EQ(WriteFileAtomically(folder / "theirs", "new"), outcome::Result<>());
  struct stat s {};
  ASSERT_EQ(stat((folder / "theirs").c_str(), &s), 0);
  EXPECT_EQ(s.st_uid, 65534u);
  EXPECT_EQ(s.st_gid, 65534u);
}

TEST(AtomicFile, ASymbolicLinkStaysALinkAndItsFileIsReplaced) {
  fixtures::TempFolder here, there;
  WriteText(there / "real.txt", "old");
  // A chain: an absolute link to a relative one.
  fs::create_symlink("real.txt", there / "relative");
  // The second link, "relative", holds just "real.txt", which has to be resolved against the
  // folder that link lies in. Resolved against `here`, it would create a new file there, and the
  // listing of `here` would show it.
  fs::create_symlink(there / "relative", here / "link.txt");
  EXPECT_EQ(WriteFileAtomically(here / "link.txt", "new"), outcome::Result<>());
  EXPECT_TRUE(fs::is_symlink(here / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(there / "relative"));
  EXPECT_EQ(Text(there / "real.txt"), "new");
  EXPECT_THAT(Entries(here.path()), ElementsAre("link.txt"));
  EXPECT_THAT(Entries(there.path()), ElementsAre("real.txt", "relative"));

  // A link to nothing yet: the file it names is created.
  fs::create_symlink("later.txt", here / "dangling");
  // The link's target is missing, not its folder, so this is a file to create; the link itself
  // must not be replaced by it.
  EXPECT_EQ(WriteFileAtomically(here / "dangling", "made"), outcome::Result<>());
  EXPECT_TRUE(fs::is_symlink(here / "dangling"));
  EXPECT_EQ(Text(here / "later.txt"), "made");

  // A loop names no file.
  fs::create_symlink("loop-b", here / "loop-a");
  fs::create_symlink("loop-a", here / "loop-b");
  AtomicFile loop(here / "loop-a");
  // The message names the path as the caller gave it, followed by the system's own text for ELOOP.
  EXPECT_EQ(loop.Commit(), outcome::Failure{(here / "loop-a").string() + ": " + std::strerror(ELOOP)});
  EXPECT_THAT(Entries(here.path()), ElementsAre("dangling", "later.txt", "link.txt", "loop-a", "loop-b"));
}

// Replacing one name of a file with several parts it from the others,
// which keep the old content.
TEST(AtomicFile, AFileWithOtherHardLinksIsReplacedAndPartedFromThem) {
  fixtures::TempFolder folder;
  WriteText(folder / "a", "the old content, longer than the new");
  fs::create_hard_link(folder / "a", folder / "b");
  AtomicFile file(folder / "a");
  // Nothing but the hard link tells this from a plain replacement. A write in place would change
  // the inode that both names share, and "b" would then read "new" or a mixture of both texts.
  EXPECT_TRUE(file.Write("new"));
  EXPECT_EQ(file.Commit(), outcome::Result<>());
  EXPECT_EQ(file.kind(), AtomicFile::Kind::kReplaced);
  EXPECT_TRUE(file.parted_links());
  EXPECT_EQ(Text(folder / "a"), "new");
  EXPECT_EQ(Text(folder / "b"), "the old content, longer than the new");
  // The count is 1 because "a" now names a new inode, while "b" keeps the old one.
  EXPECT_EQ(fs::hard_link_count(folder / "a"), 1u);
}

// A folder that takes no new file refuses the write before a byte is
// written, naming the folder and what to do; a file there, writable or
// not, stays as it was.
TEST(AtomicFile, AFolderThatTakesNoNewFileIsRefusedBeforeWriting) {
  fixtures::TempFolder folder;
  WriteText(folder / "kept", "old");
  ASSERT_EQ(chmod((folder / "kept").c_str(), 0640), 0);
  for (const int refusal : {EACCES, EPERM, EROFS}) {
    // What such a folder answers (root passes any chmod).
    const FaultHook closed([&](FileStep step) {
      return step == FileStep::kCreateUnnamed || step == FileStep::kCreateNamed ? refusal : 0;
    });
    // "kept" exists and "fresh" does not; both need a new file in the folder, so both get the same
    // refusal.
    for (const char* name : {"kept", "fresh"}) {
      SCOPED_TRACE(std::string(name) + ", " + std::strerror(refusal));
      AtomicFile file(folder / name);
      // The status is already a failure here, before any Write, because the constructor tries to
      // create the temporary file. A caller can thus stop before producing its content.
      EXPECT_FALSE(file.status());
      EXPECT_FALSE(file.Write("new"));
      EXPECT_EQ(file.Commit(), outcome::Failure{(folder / name).string() + ": The folder " + folder.path().string() +
                                                " takes no new file (" + std::strerror(refusal) +
                                                "), and a file is only ever replaced by a complete new one beside "
                                                "it: allow writing in the folder, or write elsewhere"});
    }
  }
  EXPECT_EQ(Text(folder / "kept"), "old");
  EXPECT_EQ(Permissions(folder / "kept"), 0640u);
  EXPECT_THAT(Entries(folder.path()), ElementsAre("kept"));
}

TEST(AtomicFile, ALongNameFitsItsTemporaryName) {
  fixtures::TempFolder folder;
  // A temporary name adds 8 characters (two dots and six random ones). 244 + 8 = 252 still fits a
  // name of 255 bytes, while 250 and 255 would overflow it and have to be cut to 247.
  for (const std::size_t length : {244u, 250u, 255u}) {
    for (const FileFaultHook& hook : {FileFaultHook{}, FileFaultHook{NoUnnamedFiles}}) {
      const FaultHook faults(hook);
      const std::string name(length, 'n');
      EXPECT_EQ(WriteFileAtomically(folder / name, "first"), outcome::Result<>()) << length;
      // The second write finds the file of the first, so each length goes through both creating
      // and replacing.
      EXPECT_EQ(WriteFileAtomically(folder / name, "second"), outcome::Result<>()) << length;
      EXPECT_EQ(Text(folder / name), "second");
      EXPECT_THAT(Entries(folder.path()), ElementsAre(name));
      fs::remove(folder / name);
    }
  }
}

TEST(AtomicFile, DevicesAndFifosAreWrittenStraightAndTheirFailuresReported) {
  fixtures::TempFolder devices;
  const fs::path null = fixtures::DeviceNode(devices, "null");
  const fs::path full = fixtures::DeviceNode(devices, "full");
  if (null.empty() || full.empty()) GTEST_SKIP() << "no device to write to";
  // A device has no content to swap, so it is written directly; replacing the entry would leave a
  // regular file where the device was, which the next check rules out.
  EXPECT_EQ(WriteFileAtomically(null, "gone"), outcome::Result<>());
  EXPECT_TRUE(fs::is_character_file(null));

  AtomicFile to_full(full);
  EXPECT_TRUE(to_full.Write("never"));  // buffered
  // Only the flush reaches the device, which answers each write with ENOSPC. The earlier Write
  // could succeed because it just filled the buffer.
  EXPECT_FALSE(to_full.Flush());
  EXPECT_EQ(to_full.reason(), std::strerror(ENOSPC));
  // The failure sticks: Commit reports it again, so a caller that ignored the flush still learns
  // of it.
  EXPECT_EQ(to_full.Commit(), outcome::Failure{full.string() + ": " + std::strerror(ENOSPC)});
  EXPECT_TRUE(fs::is_character_file(full));

  fixtures::TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  // The reading end open first, so that the writer neither waits nor fills
  // more than the pipe holds.
  const int reader = open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink("pipe", folder / "to-pipe");
  // Written through a link, so the FIFO must be recognised at the end of the chain and not at the
  // name given.
  EXPECT_EQ(WriteFileAtomically(folder / "to-pipe", std::string(10000, 'p')), outcome::Result<>());
  std::string received(20000, '\0');
  const ssize_t n = read(reader, received.data(), received.size());
  close(reader);
  // A failed read gives -1, which would become a huge size when converted; as 0 it leaves an empty
  // string, and the comparison fails cleanly.
  received.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  EXPECT_EQ(received, std::string(10000, 'p'));
  EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("pipe", "to-pipe"));
}

TEST(AtomicFile, AFolderIsRefusedAndLeftAlone) {
  fixtures::TempFolder folder;
  fs::create_directories(folder / "taken" / "child");
  fs::create_symlink("taken", folder / "to-folder");
  // Four ways to name a folder: directly, through a link, with a trailing slash (the last part is
  // empty) and as ".". The message repeats each spelling as given.
  for (const fs::path& target : {folder / "taken", folder / "to-folder", folder / "taken" / "", fs::path(".")}) {
    AtomicFile file(target);
    EXPECT_FALSE(file.Write("x"));
    EXPECT_EQ(file.Commit(), outcome::Failure{target.string() + ": Is a folder"});
    EXPECT_EQ(file.reason(), "Is a folder");
  }
  EXPECT_TRUE(fs::is_directory(folder / "taken" / "child"));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("taken", "to-folder"));
  // A missing parent folder is a failure, and it is not created on the way.
  EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "db.pdb", {1}));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("taken", "to-folder"));
}

// Every system call of each way of writing fails in turn: the failure is
// reported with the system's reason, no temporary file is left, and the
// file keeps its old content unless the failing step came after it was
// already in place.
TEST(AtomicFile, AFailureAtAnyStepIsReportedAndLeavesNoTemporaryFile) {
  const std::string kOld = "the old content, longer than the new";
  const std::string kNew = "new";
  // Each scenario is one way of writing. `after_in_place` lists the steps that run once the target
  // has its new content, where a failure is still reported but can no longer leave the old file.
  struct Scenario {
    const char* what;
    std::function<void(const fixtures::TempFolder&)> prepare;
    FileFaultHook base;  // what the system looks like
    std::set<FileStep> after_in_place;
  };
  const auto old_file = [&](const fixtures::TempFolder& f) { WriteText(f / "target", kOld); };
  const auto linked_file = [&](const fixtures::TempFolder& f) {
    old_file(f);
    fs::create_hard_link(f / "target", f / "other");
  };
  const Scenario scenarios[] = {
      {"a new file", [](const fixtures::TempFolder&) {}, {}, {FileStep::kSyncFolder}},
      {"a replaced file", old_file, {}, {FileStep::kSyncFolder}},
      {"a replaced file, named temporary", old_file, NoUnnamedFiles, {FileStep::kSyncFolder}},
      {"a hard-linked file", linked_file, {}, {FileStep::kSyncFolder}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    std::vector<FileStep> steps;
    {
      fixtures::TempFolder folder;
      s.prepare(folder);
      // The first run succeeds and records the steps this scenario takes. A step that `base`
      // already refuses is left out: its failure is part of the scenario, not one to report.
      const FaultHook record([&](FileStep step) {
        const int injected = s.base ? s.base(step) : 0;
        if (injected == 0) steps.push_back(step);
        return injected;
      });
      AtomicFile file(folder / "target");
      EXPECT_TRUE(file.Write(kNew));
      ASSERT_EQ(file.Commit(), outcome::Result<>());
      EXPECT_EQ(Text(folder / "target"), kNew);
    }
    ASSERT_FALSE(steps.empty());
    // The set drops repeated steps, since the hook below fails every occurrence of the chosen one.
    for (const FileStep failing : std::set<FileStep>(steps.begin(), steps.end())) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(failing)));
      fixtures::TempFolder folder;
      s.prepare(folder);
      const std::vector<std::string> before = Entries(folder.path());
      const bool existed = fs::exists(folder / "target");
      {
        // The block ends before the folder is listed, so the AtomicFile is destroyed first and has
        // had its chance to remove its temporary file. It is declared after the hook and so goes
        // before it, which keeps the fault active during that clean-up.
        const FaultHook fail([&](FileStep step) {
          if (const int injected = s.base ? s.base(step) : 0) return injected;
          return step == failing ? ENOSPC : 0;
        });
        AtomicFile file(folder / "target");
        (void)file.Write(kNew);  // a failure shows again at the commit
        EXPECT_EQ(file.Commit(), outcome::Failure{(folder / "target").string() + ": " + std::strerror(ENOSPC)});
        EXPECT_EQ(file.reason(), std::strerror(ENOSPC));
      }
      std::vector<std::string> after = Entries(folder.path());
      // When syncing the folder fails for a new file, the target is already there although Commit
      // fails. It is taken out of the listing so that what remains can be compared with `before`;
      // for a file that existed, `before` has the name too.
      if (!existed && s.after_in_place.contains(failing)) std::erase(after, "target");
      EXPECT_THAT(after, ElementsAreArray(before));
      if (existed && !s.after_in_place.contains(failing)) {
        EXPECT_EQ(Text(folder / "target"), kOld);
      }
    }
  }
}

TEST(AtomicFile, FailuresWritingStraightAreReported) {
  fixtures::TempFolder devices;
  const fs::path null = fixtures::DeviceNode(devices, "null");
  if (null.empty()) GTEST_SKIP() << "no device to write to";
  // These are the three steps of a direct write. A failing close counts as well, since a system
  // may report a lost write only then.
  for (const FileStep failing : {FileStep::kOpenTarget, FileStep::kWrite, FileStep::kClose}) {
    const FaultHook fail([&](FileStep step) { return step == failing ? EIO : 0; });
    EXPECT_EQ(WriteFileAtomically(null, "x"), outcome::Failure{null.string() + ": " + std::strerror(EIO)});
    EXPECT_TRUE(fs::is_character_file(null));
  }
}

// Runs `write` in a child process; the signal that ended it, or -1.
int SignalEndingChild(const std::function<void()>& write) {
  const pid_t child = fork();
  // The child leaves by _exit, so it neither returns into the test runner nor runs the parent's
  // exit handlers and destructors a second time.
  if (child == 0) {
    write();
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // A child that ends normally gives -1, which equals no signal, so a signal that had no effect
  // fails the caller's check.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(AtomicFile, AnUnnamedTemporaryFileLeavesNothingWhateverEndsTheProcess) {
  fixtures::TempFolder folder;
  if (!UnnamedFilesWork(folder.path())) GTEST_SKIP() << "no unnamed temporary files here";
  WriteText(folder / "target", "old");
  EXPECT_EQ(SignalEndingChild([&] {
              AtomicFile file(folder / "target");
              (void)file.Write(std::string(100000, 'n'));
              // SIGKILL cannot be caught or blocked, so no destructor runs. The kernel closes the
              // descriptor, and with it the unnamed file disappears.
              kill(getpid(), SIGKILL);
            }),
            SIGKILL);
  EXPECT_THAT(Entries(folder.path()), ElementsAre("target"));
  EXPECT_EQ(Text(folder / "target"), "old");
}

// SIGINT, SIGTERM and SIGHUP that arrive while a temporary file has a name
// on its way to the target's end the process only once that is done: the
// file is whole and nothing is left.
TEST(AtomicFile, EndingSignalsWaitForTheStepsTheyWouldCut) {
  const std::string kNew(300000, 'n');
  const struct {
    const char* what;
    FileFaultHook base;
    FileStep step;  // where the signal comes
  } cases[] = {
      {"unnamed file linked", {}, FileStep::kLink},
      {"unnamed file renamed", {}, FileStep::kRename},
      {"named file renamed", NoUnnamedFiles, FileStep::kRename},
  };
  for (const auto& c : cases) {
    // Without a base hook the case depends on real unnamed files, so it is passed over where the
    // file system has none.
    if (!c.base && !UnnamedFilesWork(fs::temp_directory_path())) continue;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal_number));
      fixtures::TempFolder folder;
      WriteText(folder / "target", "the old content");
      EXPECT_EQ(SignalEndingChild([&] {
                  // Set in the child after the fork, so the hook and the signal it raises never
                  // touch the parent.
                  SetFileFaultHook([&](FileStep step) {
                    if (const int injected = c.base ? c.base(step) : 0) return injected;
                    // Step consults the hook before its system call, so the signal arrives just
                    // before the link or rename. Were it not held back, the child would die there
                    // with the target still old; held back, it stays pending until the mask is
                    // restored and then ends the child.
                    if (step == c.step) raise(signal_number);
                    return 0;
                  });
                  AtomicFile file(folder / "target");
                  (void)file.Write(kNew);
                  (void)file.Commit();
                }),
                signal_number);
      // The new content proves that the step after the signal still ran, and the listing that no
      // temporary name outlived it.
      EXPECT_EQ(Text(folder / "target"), kNew);
      EXPECT_THAT(Entries(folder.path()), ElementsAre("target"));
    }
  }
}

// A signal handler may write a variable of this type without its value being seen half changed.
volatile sig_atomic_t terminations = 0;
void CountTermination(int) { terminations = terminations + 1; }

// What the process does on a signal is its own, also while a named
// temporary file exists: the library installs no handler.
TEST(AtomicFile, LeavesTheProcessSignalHandlingAlone) {
  fixtures::TempFolder folder;
  struct sigaction own {}, saved {}, before_int {};
  own.sa_handler = CountTermination;
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &own, &saved), 0);
  // With a null new action sigaction only reads, so the handler in force for SIGINT is known
  // before the library is used.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &before_int), 0);
  terminations = 0;
  {
    const FaultHook faults(NoUnnamedFiles);
    AtomicFile file(folder / "target");
    EXPECT_TRUE(file.Write("bytes"));
    // The single entry is the temporary file: nothing is committed yet and the folder was empty.
    // This makes sure that the checks below run while such a file has a name.
    ASSERT_EQ(Entries(folder.path()).size(), 1u);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, before_int.sa_handler);
    raise(SIGTERM);
    // raise returns only after the handler has run, unless the signal is blocked. A count of 1
    // thus also shows that SIGTERM is not held back between steps.
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(file.Commit(), outcome::Result<>());
  }
  EXPECT_EQ(Text(folder / "target"), "bytes");
  EXPECT_THAT(Entries(folder.path()), ElementsAre("target"));
  // Handlers belong to the process, so the earlier one is put back for the tests that follow.
  sigaction(SIGTERM, &saved, nullptr);
}

// A FIFO that nobody reads, or whose reader takes nothing, fails the write
// instead of holding the writer forever.
TEST(AtomicFile, AFifoWrittenWithoutWaitingNeverHangs) {
  fixtures::TempFolder folder;
  const fs::path fifo = folder / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const AtomicFile::Options no_wait = {.special = AtomicFile::Special::kWriteWithoutWaiting, .patience_ms = 100};
  // A plain open for writing would wait here until somebody opened the reading end.
  EXPECT_EQ(WriteFileAtomically(fifo, "x", no_wait), outcome::Failure{fifo.string() + ": No process reads from it"});

  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // 1 << 20 is 1048576 bytes, more than a pipe holds by default. The writer fills it, nobody
  // reads, and after 100 ms without progress it gives up.
  EXPECT_EQ(WriteFileAtomically(fifo, std::string(1 << 20, 'p'), no_wait),
            outcome::Failure{fifo.string() + ": It took nothing for 100 ms"});
  std::string drained(1 << 20, '\0');
  // Takes out what the failed write left in the pipe, which would otherwise come before the
  // content of the next transfer.
  while (read(reader, drained.data(), drained.size()) > 0) {
  }

  // A reader that takes its time is waited for.
  const std::string content(1 << 20, 'q');
  std::string received;
  const pid_t child = fork();
  if (child == 0) {
    AtomicFile file(fifo, {.special = AtomicFile::Special::kWriteWithoutWaiting, .patience_ms = 5000});
    (void)file.Write(content);
    // The child's checks would not reach the parent's test result, so the outcome travels as the
    // exit status.
    _exit(file.Commit().ok() && file.kind() == AtomicFile::Kind::kStraight ? 0 : 1);
  }
  // Four kilobytes at a time, with pauses: the writer waits for room again and again.
  for (int pauses = 0; received.size() < content.size() && pauses < 50000; ++pauses) {
    char chunk[4096];
    const ssize_t n = read(reader, chunk, sizeof chunk);
    // Before the child has opened the FIFO a read gives 0, and while the pipe is empty it gives
    // -1; both only mean trying again.
    if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
    usleep(200);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Closed only after the child has ended: a writer whose last reader is gone gets SIGPIPE or
  // EPIPE.
  close(reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not a megabyte of
  // text.
  EXPECT_TRUE(received == content) << received.size() << " of " << content.size() << " bytes";
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(AtomicFile, SpecialFilesAreRefusedWhenAskedAndLeftAlone) {
  fixtures::TempFolder folder, devices;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", folder / "to-pipe");
  std::vector<fs::path> targets = {folder / "pipe", folder / "to-pipe"};
  // The device joins the list only where one could be made, so the FIFO cases run in any event.
  if (const fs::path null = fixtures::DeviceNode(devices, "null"); !null.empty()) targets.push_back(null);
  for (const fs::path& target : targets) {
    AtomicFile file(target, {.special = AtomicFile::Special::kRefuse});
    EXPECT_FALSE(file.Write("x"));
    EXPECT_EQ(file.Commit(), outcome::Failure{target.string() + ": Not a regular file"});
  }
  EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
  EXPECT_THAT(Entries(folder.path()), ElementsAre("pipe", "to-pipe"));
  // The option concerns special files alone; a new regular file is written as usual.
  EXPECT_EQ(WriteFileAtomically(folder / "file", "x", {.special = AtomicFile::Special::kRefuse}), outcome::Result<>());
}

TEST(AtomicFile, AnUncommittedFileChangesNothing) {
  fixtures::TempFolder folder;
  WriteText(folder / "target", "old");
  for (const FileFaultHook& hook : {FileFaultHook{}, FileFaultHook{NoUnnamedFiles}}) {
    const FaultHook faults(hook);
    AtomicFile file(folder / "target");
    // No Commit follows, so the destructor has to discard the work, for the unnamed as well as the
    // named temporary file.
    EXPECT_TRUE(file.Write(std::string(200000, 'n')));
  }
  EXPECT_THAT(Entries(folder.path()), ElementsAre("target"));
  EXPECT_EQ(Text(folder / "target"), "old");
}

}  // namespace
}  // namespace safe_write
