// ConduitInstall.exe and ConduitDeinstall.exe run as processes in a
// prepared set-up folder, with a dummy file standing in for the conduit.
#include <gtest/gtest.h>

#include "testing/conduit_manager_test.h"

namespace {

namespace fs = std::filesystem;

// Keeps the programs and the conduit in one folder and the conduit manager in another, which is
// the working folder of each run. A program that looked for either file in the wrong place would
// therefore fail.
class ConduitSetupProgramTest : public fixtures::ConduitManagerTest {
 protected:
  void SetUp() override { Prepare(); }

  // The set-up folder with both programs and the conduit, and a working
  // folder holding the conduit manager.
  void Prepare() {
    // Cleared first because Prepare runs again for each failure case, and copy_file throws when
    // the target already exists.
    fs::remove_all(setup_);
    fs::remove_all(work_);
    fs::create_directories(setup_);
    fs::create_directories(work_);
    fs::copy_file(CONDUIT_INSTALL, setup_ / "ConduitInstall.exe");
    fs::copy_file(CONDUIT_DEINSTALL, setup_ / "ConduitDeinstall.exe");
    fs::copy_file(CONDMGR_LIBRARY, work_ / "CondMgr.dll");
    // Four bytes are enough: the installer only checks for a regular file and never loads it.
    fixtures::WriteBytes(setup_ / RUV_CONDUIT_FILE_NAME, {0x7f, 'E', 'L', 'F'});
  }

  fixtures::ProcessResult Run(const char* program, std::vector<std::string> args = {}) {
    return RunTool(setup_ / program, args, work_);
  }

  const fs::path setup_ = temp_ / "setup";
  const fs::path work_ = temp_ / "work";
};

TEST_F(ConduitSetupProgramTest, InstallRegistersTheConduitBesideItAndDeinstallRemovesIt) {
  // The installer takes its folder from /proc/self/exe, where symbolic links are resolved, so the
  // expected path must be canonical too.
  const std::string conduit = (fs::canonical(setup_) / RUV_CONDUIT_FILE_NAME).string();
  const fixtures::ProcessResult install = Run("ConduitInstall.exe");
  EXPECT_EQ(install.exit_code, 0) << install.err;
  EXPECT_EQ(install.out, "Registered " + conduit + " for RUV2\n");
  EXPECT_EQ(Registry(), (std::vector<condmgr::Conduit>{{"RUV2", conduit, "RUV"}}));

  const fixtures::ProcessResult deinstall = Run("ConduitDeinstall.exe");
  EXPECT_EQ(deinstall.exit_code, 0) << deinstall.err;
  EXPECT_TRUE(Registry().empty());

  const fixtures::ProcessResult again = Run("ConduitDeinstall.exe");
  EXPECT_EQ(again.exit_code, 3);
  EXPECT_EQ(again.err, "ConduitDeinstall: removal failed: no conduit is registered for the creator ID\n");
}

TEST_F(ConduitSetupProgramTest, FailuresExitNonzeroWithAMessageAndRegisterNothing) {
  struct Case {
    const char* what;
    const char* program;
    // Deleted after Prepare, to cause the failure.
    fs::path remove;
    int exit_code;
    std::string message;
  } cases[] = {
      {"no conduit", "ConduitInstall.exe", setup_ / RUV_CONDUIT_FILE_NAME, 2, "ConduitInstall: no conduit at "},
      {"no conduit manager", "ConduitInstall.exe", work_ / "CondMgr.dll", 1,
       "ConduitInstall: cannot load CondMgr.dll"},
      {"no conduit manager", "ConduitDeinstall.exe", work_ / "CondMgr.dll", 1,
       "ConduitDeinstall: cannot load CondMgr.dll"},
  };
  for (const Case& c : cases) {
    // Brings back what the previous case deleted, so each case lacks one file only.
    Prepare();
    fs::remove(c.remove);
    const fixtures::ProcessResult result = Run(c.program);
    // The cases without a conduit manager also count on the normal library search finding no
    // installed CondMgr.dll, since the programs fall back to it.
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
    // Only the start is compared, as a path or the loader's own wording follows.
    EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << c.what << ": " << result.err;
    EXPECT_FALSE(fs::exists(core_ / condmgr::kRegistryFileName)) << c.what;
  }
}

TEST_F(ConduitSetupProgramTest, HelpAndUnknownArgumentsChangeNothing) {
  const fixtures::ProcessResult help = Run("ConduitInstall.exe", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // 26 is the length of the expected line with its line break.
  EXPECT_EQ(help.out.substr(0, 26), "Usage: ConduitInstall.exe\n");
  const fixtures::ProcessResult unknown = Run("ConduitDeinstall.exe", {"--all"});
  EXPECT_EQ(unknown.exit_code, 64);
  EXPECT_NE(unknown.err.find("Usage: ConduitDeinstall.exe"), std::string::npos);
  EXPECT_FALSE(fs::exists(core_ / condmgr::kRegistryFileName));
}

}  // namespace
