/*
 * Runs the built unregister tool and checks what it prints, its exit code and what is left in the
 * conduit registry. The tests prepare the registry under core_, by registering conduits or by
 * writing the file itself, then start the tool through Run. The exit code alone says little here:
 * a removal that fails still ends with 0, so the failure cases rest on the text of the two output
 * streams.
 */
#include <gtest/gtest.h>

#include "testing/conduit_manager_test.h"

namespace {

namespace fs = std::filesystem;

const condmgr::Conduit kRuv{"RUV2", "/setup/RUV.so", "RUV"};
const condmgr::Conduit kOther{"memo", "/conduits/libmemo.so", "Memo Pad"};

class UnregisterToolTest : public fixtures::ConduitManagerTest {
 protected:
  fixtures::ProcessResult Run(std::vector<std::string> args = {}, const fs::path& tool = UNREGISTER_TOOL) {
    return RunTool(tool, args, temp_.path());
  }
};

TEST_F(UnregisterToolTest, RemovesTheRegistrationOfRuv2Only) {
  ASSERT_EQ(condmgr::RegisterConduit(core_, kOther), CM_OK);
  ASSERT_EQ(condmgr::RegisterConduit(core_, kRuv), CM_OK);
  const fixtures::ProcessResult result = Run();
  EXPECT_EQ(result.out, "Unregistration succeeded\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  // Comparing the whole list shows both that RUV2 is gone and that the other entry is still there.
  EXPECT_EQ(Registry(), std::vector<condmgr::Conduit>{kOther});
}

TEST_F(UnregisterToolTest, FailureIsReportedAndStillExitsWithZero) {
  struct Case {
    const char* what;
    std::string registry;  // written as the registry file unless empty
    std::uintmax_t size;   // the file made this long (sparse) unless 0
    const char* why;       // on stderr
  } cases[] = {
      {"nothing registered", "", 0, "no conduit is registered for the creator ID"},
      {"only other conduits", "memo\t/conduits/libmemo.so\tMemo Pad\n", 0,
       "no conduit is registered for the creator ID"},
      {"damaged registry", "RUV2 without tabs\n", 0, "the conduit registry cannot be read"},
      // Refused by its size, unread: it took its size in memory before.
      {"a registry of 2 GiB", "RUV2\t/setup/RUV.so\tRUV\n", std::uintmax_t{2} << 30,
       "the conduit registry is larger than 1 MiB, too large to be one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case, so a registry file written by one case cannot decide
    // the result of the next.
    fs::remove_all(core_);
    fs::create_directories(core_);
    if (!c.registry.empty())
      fixtures::WriteBytes(core_ / condmgr::kRegistryFileName, fixtures::Bytes(c.registry.begin(), c.registry.end()));
    // Growing the file needs it to exist, so a case with a size must also give registry text. 2 <<
    // 30 is 2,147,483,648 bytes, well past the 1 MiB named in the expected message.
    if (c.size != 0) fs::resize_file(core_ / condmgr::kRegistryFileName, c.size);
    const fixtures::ProcessResult result = Run();
    EXPECT_EQ(result.out, "Unregistration failed\n");
    EXPECT_EQ(result.err, std::string("unregister-tool: ") + c.why + "\n");
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST_F(UnregisterToolTest, HelpRemovesNothing) {
  ASSERT_EQ(condmgr::RegisterConduit(core_, kRuv), CM_OK);
  // The second list puts -h after another argument: the tool looks through its arguments before it
  // removes anything, so the position does not matter.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"extra", "-h"}}) {
    SCOPED_TRACE(args.back());
    const fixtures::ProcessResult help = Run(args);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.substr(0, 22), "Usage: unregister-tool");
    EXPECT_EQ(Registry(), std::vector<condmgr::Conduit>{kRuv});
  }
}

// An installer may pass arguments of its own: they are named and ignored.
TEST_F(UnregisterToolTest, OtherArgumentsAreIgnoredWithAWarning) {
  ASSERT_EQ(condmgr::RegisterConduit(core_, kRuv), CM_OK);
  const fixtures::ProcessResult result = Run({"/S", "RUV2", "caf\xe9"});
  EXPECT_EQ(result.out, "Unregistration succeeded\n");
  // The byte \xe9 alone is not valid UTF-8; it has to come out on stderr exactly as it went in.
  EXPECT_EQ(result.err, "unregister-tool: ignoring the arguments: /S RUV2 caf\xe9\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(Registry().empty());
}

// The tool finds its library beside it wherever the set-up folder is copied.
TEST_F(UnregisterToolTest, FindsTheLibraryInTheCondMgrSubfolderBesideIt) {
  const fs::path setup = temp_ / "setup";
  fs::create_directories(setup);
  fs::copy_file(UNREGISTER_TOOL, setup / "unregister-tool");
  const fixtures::ProcessResult without = Run({}, setup / "unregister-tool");
  // The tool's main returns 0 on each of its paths, so a non-zero code here shows that the program
  // could not be loaded without its library.
  EXPECT_NE(without.exit_code, 0);
  EXPECT_NE(without.err.find("CondMgr.dll"), std::string::npos) << without.err;

  fs::create_directories(setup / "CondMgr");
  fs::copy_file(CONDMGR_LIBRARY, setup / "CondMgr" / "CondMgr.dll");
  ASSERT_EQ(condmgr::RegisterConduit(core_, kRuv), CM_OK);
  const fixtures::ProcessResult with = Run({}, setup / "unregister-tool");
  EXPECT_EQ(with.out, "Unregistration succeeded\n");
  EXPECT_TRUE(Registry().empty());
}

}  // namespace
