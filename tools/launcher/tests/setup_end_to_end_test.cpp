// The whole chain as a user runs it, in a copy of the set-up folder:
// install-launcher registers the conduit, the sync host finds it for RUV2 and
// synchronises a handheld, then unregister-tool or deinstall-launcher removes
// the registration and the host has no conduit to run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/conduit_registry.h"
#include "testing/fixtures.h"
#include "testing/process.h"
#include "testing/sample_backup.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class SetupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(RUV_SETUP_DIR, setup_, fs::copy_options::recursive);
    sample_ = fixtures::SampleBackup();
    sample_.Write(handheld_);
  }

  fixtures::ProcessResult RunInSetup(const char* program) {
    return fixtures::RunProcess(setup_ / program, {}, setup_, env_);
  }
  fixtures::ProcessResult Synchronise() {
    return fixtures::RunProcess(HOTSYNC_HOST, {"--handheld", handheld_.string(), "--user-dir", user_.string()},
                                {}, env_);
  }
  std::string Dump() const {
    const auto bytes = pdb::ReadWholeFile(user_ / "Transactions.tsv");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  void InstallAndSynchronise() {
    const fixtures::ProcessResult install = RunInSetup("install-launcher");
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    EXPECT_THAT(install.out, HasSubstr("loaded my version of CondMgr\n"));
    EXPECT_THAT(install.out, HasSubstr("must use our conduit mgr\n"));
    EXPECT_THAT(install.out, HasSubstr("running \"" + (fs::canonical(setup_) / "ConduitInstall.exe").string()));
    const auto conduit = condmgr::FindRegisteredConduit("RUV2");
    ASSERT_TRUE(conduit);
    EXPECT_EQ(fs::canonical(*conduit), fs::canonical(setup_ / RUV_CONDUIT_FILE_NAME));

    const fixtures::ProcessResult sync = Synchronise();
    ASSERT_EQ(sync.exit_code, 0) << sync.out << sync.err;
    EXPECT_THAT(sync.out, HasSubstr("19\t\n"));
    EXPECT_THAT(sync.out, HasSubstr("20\tRUV\n"));
    const std::string dump = Dump();
    EXPECT_THAT(dump, StartsWith("Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\t"
                                 "Transfer\tCleared\tReceipt\tBillable\tNote\r\n"));
    // One line per transaction and one more per transfer, after the header.
    const auto transfers = std::count_if(sample_.transactions.begin(), sample_.transactions.end(),
                                         [](const fixtures::Transaction& t) { return t.transfer != 0; });
    const auto lines = std::count(dump.begin(), dump.end(), '\n');
    EXPECT_EQ(lines, 1 + static_cast<long>(sample_.transactions.size()) + transfers);
    // Where the viewer finds the handheld's data next.
    EXPECT_EQ(pdb::ReadWholeFile(user_ / "backup" / "ruv_w_db.pdb"), pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"));
    const auto settings = pdb::ReadWholeFile(temp_ / "config" / "U.S. Robotics" / "Pilot Desktop.conf");
    ASSERT_TRUE(settings);
    EXPECT_EQ(std::string(settings->begin(), settings->end()),
              "[Preferences]\nLastUserDir=\"" + fs::canonical(user_).string() + "\"\n");
  }

  void ExpectNoConduitToRun() {
    EXPECT_FALSE(condmgr::FindRegisteredConduit("RUV2"));
    fs::remove(user_ / "Transactions.tsv");
    const fixtures::ProcessResult sync = Synchronise();
    EXPECT_EQ(sync.exit_code, 1);
    EXPECT_THAT(sync.err, HasSubstr("no conduit to run for RUV2"));
    EXPECT_FALSE(fs::exists(user_ / "Transactions.tsv"));
  }

  fixtures::TempFolder temp_;
  const fs::path setup_ = temp_ / "setup";
  const fs::path handheld_ = temp_ / "handheld";
  const fs::path user_ = temp_ / "user";
  const fs::path core_ = temp_ / "core";
  // A core folder of our own, no installed conduit manager on the search
  // path, and a configuration folder of our own for the Palm Desktop settings.
  const fixtures::EnvironmentChanges env_ = {{"CONDMGR_CORE_PATH", core_.string()},
                                             {"LD_LIBRARY_PATH", {}},
                                             {"XDG_CONFIG_HOME", (temp_ / "config").string()}};
  fixtures::SecondGenerationBackup sample_;
};

// The registry lookups of the test itself read the same core folder.
class CoreFolderSetting {
 public:
  explicit CoreFolderSetting(const fs::path& core) { setenv("CONDMGR_CORE_PATH", core.c_str(), 1); }
  ~CoreFolderSetting() { unsetenv("CONDMGR_CORE_PATH"); }
};

TEST_F(SetupEndToEnd, UnregisterToolRemovesTheRegistration) {
  const CoreFolderSetting core(core_);
  InstallAndSynchronise();
  const fixtures::ProcessResult removal = RunInSetup("unregister-tool");
  EXPECT_EQ(removal.exit_code, 0);
  EXPECT_EQ(removal.out, "Unregistration succeeded\n");
  ExpectNoConduitToRun();
  EXPECT_EQ(RunInSetup("unregister-tool").out, "Unregistration failed\n");
}

TEST_F(SetupEndToEnd, DeinstallLauncherRemovesTheRegistration) {
  const CoreFolderSetting core(core_);
  InstallAndSynchronise();
  const fixtures::ProcessResult removal = RunInSetup("deinstall-launcher");
  EXPECT_EQ(removal.exit_code, 0) << removal.out << removal.err;
  EXPECT_THAT(removal.out, HasSubstr("ConduitDeinstall.exe\"\n"));
  ExpectNoConduitToRun();
}

// Folder names are bytes: a set-up folder whose name is not UTF-8 registers
// the conduit under that very path, and the host loads it from there.
TEST_F(SetupEndToEnd, ASetUpFolderNamedInAnotherEncodingWorks) {
  const CoreFolderSetting core(core_);
  const fs::path setup = temp_ / "s\xE9tup";
  fs::rename(setup_, setup);
  const fixtures::ProcessResult install = fixtures::RunProcess(setup / "install-launcher", {}, setup, env_);
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  EXPECT_THAT(install.out,
              HasSubstr("running \"" + (fs::canonical(setup) / "ConduitInstall.exe").string() + "\"\n"));
  const auto conduit = condmgr::FindRegisteredConduit("RUV2");
  ASSERT_TRUE(conduit);
  EXPECT_EQ(*conduit, fs::canonical(setup) / RUV_CONDUIT_FILE_NAME);
  const fixtures::ProcessResult sync = Synchronise();
  EXPECT_EQ(sync.exit_code, 0) << sync.out << sync.err;
  EXPECT_FALSE(Dump().empty());
}

}  // namespace
