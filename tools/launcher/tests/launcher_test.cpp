// The launchers run as processes in prepared starting folders; a probe
// program stands in for the installer and reports the folder it ran in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/condmgr.h"
#include "platform/condmgr/conduit_registry.h"
#include "testing/fixtures.h"
#include "testing/process.h"

namespace {

namespace fs = std::filesystem;

// Printed once the plain library name was not found and the copy in the CondMgr subfolder was
// loaded instead.
const std::string kLoadedShipped = "loaded my version of CondMgr\n";
// Printed when the core folder was named but its CondMgr.dll did not load.
const std::string kMustUseOurs = "must use our conduit mgr\n";

// A folder below `base` whose path has exactly `length` characters.
fs::path FolderOfLength(const fs::path& base, std::size_t length) {
  // The path grows by 100 characters at a time until at most 150 are missing, and the last folder
  // takes up the rest, so no added name exceeds 149 characters, within the usual limit of 255.
  // From a base of 20 to 238: one step gives 120, then "/" and 117 letters. The base must be at
  // least two characters shorter than the length, or the unsigned subtraction wraps or the last
  // name is empty.
  std::string path = base.string();
  while (length - path.size() > 150) path += "/" + std::string(99, 'd');
  path += "/" + std::string(length - path.size() - 1, 'e');
  fs::create_directories(path);
  return path;
}

// Prepares the folders, starts a launcher as a process and reads back what the probe reported. A
// test calls Ship or Installed after Prepare, then Launch, then RanIn; tests that go through
// several cases call Prepare again for each.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(); }

  // A starting folder holding the probe under both installer names, and an
  // empty core folder.
  void Prepare(const fs::path& start = {}) {
    // Clears the default starting folder, not one passed in, so a test that brings its own folder
    // removes it itself.
    fs::remove_all(temp_ / "start");
    fs::remove_all(core_);
    // A report left by an earlier run in the same test would make RanIn claim that the program
    // ran.
    fs::remove(report_);
    start_ = start.empty() ? temp_ / "start" : start;
    fs::create_directories(start_);
    fs::create_directories(core_);
    for (const char* name : {"ConduitInstall.exe", "ConduitDeinstall.exe"})
      fs::copy_file(LAUNCHER_PROBE, start_ / name, fs::copy_options::overwrite_existing);
  }

  // Call it after Prepare, which deletes the default starting folder along with the shipped copy.
  void Ship(const char* library = CONDMGR_LIBRARY) {
    fs::create_directories(start_ / "CondMgr");
    fs::copy_file(library, start_ / "CondMgr" / "CondMgr.dll", fs::copy_options::overwrite_existing);
  }

  // A conduit manager reachable by the normal library search.
  fixtures::EnvironmentChanges Installed() {
    // Kept apart from the starting folder, so the library is found just when the returned setting
    // is handed to Launch. The launcher asks for "CondMgr.dll" without a slash, which makes the
    // dynamic loader look through LD_LIBRARY_PATH.
    fs::create_directories(temp_ / "installed");
    fs::copy_file(CONDMGR_LIBRARY, temp_ / "installed" / "CondMgr.dll", fs::copy_options::overwrite_existing);
    return {{"LD_LIBRARY_PATH", (temp_ / "installed").string()}};
  }

  fixtures::ProcessResult Launch(fixtures::EnvironmentChanges env = {}, const char* launcher = INSTALL_LAUNCHER,
                                 bool in_start = true) {
    // merge leaves keys that are already present alone, so the caller's values win over these
    // defaults: the search path from Installed survives, and a core path variable passed as
    // nullopt stays unset. Without a caller's value the search path is removed, so that a conduit
    // manager from the test's own environment is not picked up.
    env.merge(fixtures::EnvironmentChanges{{condmgr::kCorePathVariable, core_.string()},
                                           {"LD_LIBRARY_PATH", std::nullopt},
                                           {"PROBE_REPORT", report_.string()},
                                           {"PROBE_EXIT", "0"}});
    // With in_start false the path is empty and the launcher inherits the test's own working
    // folder.
    return fixtures::RunProcess(launcher, {}, in_start ? start_ : fs::path(), env);
  }

  // The folder the installer program ran in; nothing when it did not run.
  std::optional<fs::path> RanIn() const {
    const auto bytes = pdb::ReadWholeFile(report_);
    if (!bytes) return std::nullopt;
    return fs::path(std::string(bytes->begin(), bytes->end()));
  }

  std::string Running(const char* program = "ConduitInstall.exe") const {
    // The program is named by its full path in the starting folder even when the launcher has
    // moved to another working folder before running it.
    return "running \"" + (start_ / program).string() + "\"\n";
  }

  std::string CorePathLine() const { return "path = \"" + core_.string() + "\"\n"; }

  fixtures::TempFolder temp_;
  // Resolved, because the probe reports its working folder without symbolic links and core_ is
  // compared with that. It must stay declared after temp_ and before core_ and report_, since
  // members are initialised in that order.
  const fs::path root_ = fs::canonical(temp_.path());
  const fs::path core_ = root_ / "core";
  const fs::path report_ = root_ / "report";
  fs::path start_;
};

TEST_F(LauncherTest, InstalledConduitManagerRunsTheProgramInTheStartingFolder) {
  // Shipped as well, to show that the installed library comes first: the output has no line about
  // the shipped copy.
  Ship();
  const fixtures::ProcessResult result = Launch(Installed());
  EXPECT_EQ(result.out, "loaded library using normal path\n" + Running());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(RanIn(), start_);
}

TEST_F(LauncherTest, CoreFolderConduitManagerRunsTheProgramInTheCoreFolder) {
  // The shipped copy is needed here too, since its CmGetCorePath is what names the core folder.
  Ship();
  fs::copy_file(CONDMGR_LIBRARY, core_ / "CondMgr.dll");
  const fixtures::ProcessResult result = Launch();
  EXPECT_EQ(result.out, kLoadedShipped + CorePathLine() + "Found " + (core_ / "CondMgr.dll").string() + "\n" +
                            Running());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(RanIn(), core_);
}

TEST_F(LauncherTest, ShippedConduitManagerRunsTheProgramInItsSubfolder) {
  Ship();
  // The core folder exists but is empty, so loading from it fails and the CondMgr subfolder
  // becomes the working folder.
  const fixtures::ProcessResult result = Launch();
  EXPECT_EQ(result.out, kLoadedShipped + CorePathLine() + kMustUseOurs + Running());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(RanIn(), start_ / "CondMgr");
}

TEST_F(LauncherTest, FailingCorePathQueryRunsTheProgramInTheStartingFolder) {
  Ship();
  // With all three variables unset the query returns an error. Unlike a buffer that is too small,
  // this does not stop the launcher: it prints no path line, stays in the starting folder and runs
  // the program.
  const fixtures::ProcessResult result =
      Launch({{condmgr::kCorePathVariable, std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}});
  EXPECT_EQ(result.out, kLoadedShipped + Running());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(RanIn(), start_);
}

TEST_F(LauncherTest, NoUsableConduitManagerRunsNothing) {
  // 500 characters plus the 12 of "/CondMgr.dll" make 512, one more than the 511 that fit beside
  // the terminator. The core path itself fits, so its path line is still printed before the
  // refusal.
  const std::string long_core = "/" + std::string(499, 'c');  // its CondMgr.dll path needs 512 bytes
  struct Case {
    const char* what;
    const char* shipped;  // nothing shipped when null
    fixtures::EnvironmentChanges env;
    int exit_code;
    std::string out;
    std::string err;  // its beginning
  } cases[] = {
      {"neither", nullptr, {}, 2, "", "Couldn't load ./CondMgr/CondMgr.dll\n"},
      {"no CmGetCorePath", CONDMGR_WITHOUT_CORE_PATH, {}, 1, kLoadedShipped, "Couldn't load CmGetCorePath\n"},
      {"unterminated core path", CONDMGR_UNTERMINATED_CORE_PATH, {}, 4, kLoadedShipped,
       "install-launcher: core path too long (at most 511 characters), nothing run: xxx"},
      {"core path longer than its buffer", CONDMGR_LIBRARY, {{condmgr::kCorePathVariable, "/" + std::string(520, 'c')}},
       4, kLoadedShipped,
       "install-launcher: core path too long (at most 511 characters, it needs 521), nothing run\n"},
      {"library path too long", CONDMGR_LIBRARY, {{condmgr::kCorePathVariable, long_core}}, 4,
       kLoadedShipped + "path = \"" + long_core + "\"\n",
       "install-launcher: conduit manager path too long (at most 511 characters), nothing run: " + long_core +
           "/CondMgr.dll\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the library shipped for the case before; the first case relies on there being
    // none.
    Prepare();
    if (c.shipped != nullptr) Ship(c.shipped);
    const fixtures::ProcessResult result = Launch(c.env);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    // Compared by its beginning because the unterminated path is printed in full, all 512
    // characters of it.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(RanIn(), std::nullopt);
  }
}

TEST_F(LauncherTest, PathsUpToTheirBuffersAreUsedAndLongerOnesRefused) {
  // The core path's CondMgr.dll path fits 512 bytes exactly.
  Ship();
  // 499 characters plus the 12 of "/CondMgr.dll" make 511. The folder does not exist, so the sign
  // of acceptance is that the launcher tries the library and falls back to the shipped one instead
  // of exiting with 4.
  const std::string core = "/" + std::string(498, 'c');
  fixtures::ProcessResult result = Launch({{condmgr::kCorePathVariable, core}});
  EXPECT_EQ(result.out, kLoadedShipped + "path = \"" + core + "\"\n" + kMustUseOurs + Running());
  EXPECT_EQ(RanIn(), start_ / "CondMgr");

  // Both launchers take a starting folder whose path with the longer program
  // name fits 260 bytes exactly, and refuse one a character longer.
  const std::size_t longest = 259 - std::strlen("/ConduitDeinstall.exe");
  for (const auto& [launcher, name] : {std::pair{INSTALL_LAUNCHER, "install-launcher"},
                                       std::pair{DEINSTALL_LAUNCHER, "deinstall-launcher"}}) {
    SCOPED_TRACE(name);
    // Prepare does not clear a folder passed to it, so the tree from the previous round goes
    // first.
    fs::remove_all(root_ / "deep");
    Prepare(FolderOfLength(root_ / "deep", longest));
    ASSERT_EQ(start_.string().size(), longest);
    result = Launch(Installed(), launcher);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(RanIn(), start_);

    fs::remove_all(root_ / "deep");
    Prepare(FolderOfLength(root_ / "deep", longest + 1));
    result = Launch(Installed(), launcher);
    EXPECT_EQ(result.exit_code, 4);
    // Nothing on standard output shows that the length is checked before any library is loaded.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(name) + ": starting folder too long (at most 238 characters), nothing run: " +
                              start_.string() + "\n");
    EXPECT_EQ(RanIn(), std::nullopt);
  }
}

// A non-zero status is passed through unchanged and adds the failure line, which names the
// launcher's own program; status 0 adds nothing.
TEST_F(LauncherTest, BothLaunchersRunTheirProgramAndHandItsStatusOn) {
  struct Case {
    const char* launcher;
    const char* program;
    const char* exit;
    std::string failure;
  } cases[] = {
      {INSTALL_LAUNCHER, "ConduitInstall.exe", "5", "Call to ConduitInstall failled\n"},
      {DEINSTALL_LAUNCHER, "ConduitDeinstall.exe", "5", "Call to ConduitDeinstall failled\n"},
      {DEINSTALL_LAUNCHER, "ConduitDeinstall.exe", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " exiting with " + c.exit);
    Prepare();
    fixtures::EnvironmentChanges env = Installed();
    // Set before Launch, whose default of "0" does not replace it.
    env["PROBE_EXIT"] = c.exit;
    const fixtures::ProcessResult result = Launch(env, c.launcher);
    EXPECT_EQ(result.out, "loaded library using normal path\n" + Running(c.program) + c.failure);
    EXPECT_EQ(result.exit_code, std::atoi(c.exit));
    EXPECT_EQ(RanIn(), start_);
  }
}

TEST_F(LauncherTest, ProgramThatCannotStartGivesMinusOne) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "not executable" : "missing");
    Prepare();
    // Removed in both cases: writing over the probe in place could keep its execute permission,
    // and the second case needs a file without it.
    fs::remove(start_ / "ConduitInstall.exe");
    if (present) fixtures::WriteBytes(start_ / "ConduitInstall.exe", {'#', '!'});
    const fixtures::ProcessResult result = Launch(Installed());
    EXPECT_EQ(result.out, "loaded library using normal path\n" + Running() + "Call to ConduitInstall failled\n");
    // The launcher returns -1 from main, and an exit status keeps just the low eight bits. As -1
    // is not 0, the failure line is printed as well.
    EXPECT_EQ(result.exit_code, 255);  // -1
    EXPECT_NE(result.err.find("install-launcher: cannot start " + (start_ / "ConduitInstall.exe").string()),
              std::string::npos)
        << result.err;
  }
}

TEST_F(LauncherTest, FolderNamesCannotChangeWhatRuns) {
  // Each name would run a touch command if the path went through a shell. The INJECTED file would
  // then turn up in the working folder or beside it, so both places are checked.
  for (const char* name : {"with space", "a\"; touch INJECTED; \"b", "$(touch INJECTED)", "`touch INJECTED`",
                           "x & touch INJECTED"}) {
    SCOPED_TRACE(name);
    Prepare(root_ / name);
    const fixtures::ProcessResult result = Launch(Installed());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(RanIn(), start_);
    EXPECT_FALSE(fs::exists(start_ / "INJECTED"));
    EXPECT_FALSE(fs::exists(root_ / "INJECTED"));
    // Prepare clears just the default starting folder, so these are removed here.
    fs::remove_all(start_);
  }
}

TEST_F(LauncherTest, UnreadableStartingFolderRunsNothing) {
  struct Case {
    bool installed;
    int exit_code;
    std::string out;
    std::string err;
  } cases[] = {
      {true, 3, "_getcwd error\nloaded library using normal path\n", ""},
      {false, 2, "_getcwd error\n", "Couldn't load ./CondMgr/CondMgr.dll\n"},
  };
  // Saved first, because the current folder can no longer be read once the starting folder is
  // gone.
  const fs::path here = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed ? "installed" : "none");
    Prepare();
    Ship();
    // Without an installed library the shipped copy is looked up relative to the deleted folder
    // and fails, so status 2 replaces the 3 already set. With one, the 3 remains and still keeps
    // the program from running.
    fixtures::EnvironmentChanges env = c.installed ? Installed() : fixtures::EnvironmentChanges{};
    // The launcher starts in a folder that no longer exists.
    ASSERT_EQ(chdir(start_.c_str()), 0);
    fs::remove_all(start_);
    const fixtures::ProcessResult result = Launch(env, INSTALL_LAUNCHER, false);
    // Restored before the checks, so that the next round and later tests start from a folder that
    // exists.
    fs::current_path(here);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(RanIn(), std::nullopt);
  }
}

// The shipped programs and conduit manager, with a dummy conduit beside them.
TEST_F(LauncherTest, LaunchersRegisterAndRemoveTheConduitThroughTheShippedConduitManager) {
  Ship();
  fs::copy_file(CONDUIT_INSTALL, start_ / "ConduitInstall.exe", fs::copy_options::overwrite_existing);
  fs::copy_file(CONDUIT_DEINSTALL, start_ / "ConduitDeinstall.exe", fs::copy_options::overwrite_existing);
  // Just the first four bytes of an ELF file: registering records the path, and nothing in this
  // test loads the conduit.
  fixtures::WriteBytes(start_ / RUV_CONDUIT_FILE_NAME, {0x7f, 'E', 'L', 'F'});
  std::vector<condmgr::Conduit> conduits;

  fixtures::ProcessResult result = Launch();
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  ASSERT_EQ(condmgr::LoadRegistry(core_, conduits), CM_OK);
  // The path lies in the starting folder although the installer ran in the CondMgr subfolder, as
  // the core folder has no library.
  EXPECT_EQ(conduits, (std::vector<condmgr::Conduit>{{"RUV2", (start_ / RUV_CONDUIT_FILE_NAME).string(), "RUV"}}));

  result = Launch({}, DEINSTALL_LAUNCHER);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  ASSERT_EQ(condmgr::LoadRegistry(core_, conduits), CM_OK);
  EXPECT_TRUE(conduits.empty());

  result = Launch({}, DEINSTALL_LAUNCHER);
  // This 3 is the program's own status for a conduit that is no longer registered, not the
  // launcher's 3 for an unreadable starting folder: the failure line is printed just after the
  // program has been run.
  EXPECT_EQ(result.exit_code, 3);
  // The line has 33 characters with its newline. Shorter output would make the unsigned start
  // position wrap and substr throw.
  EXPECT_EQ(result.out.substr(result.out.size() - 33), "Call to ConduitDeinstall failled\n");
}

// Help goes to standard output with status 0; another argument gets the same text on standard
// error with status 64. The lengths 23 and 25 cut the output right after the launcher's name.
TEST_F(LauncherTest, HelpRunsNothing) {
  const fixtures::ProcessResult help = fixtures::RunProcess(INSTALL_LAUNCHER, {"--help"}, start_);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.substr(0, 23), "Usage: install-launcher");
  const fixtures::ProcessResult unknown = fixtures::RunProcess(DEINSTALL_LAUNCHER, {"now"}, start_);
  EXPECT_EQ(unknown.exit_code, 64);
  EXPECT_EQ(unknown.err.substr(0, 25), "Usage: deinstall-launcher");
  EXPECT_EQ(RanIn(), std::nullopt);
}

}  // namespace
