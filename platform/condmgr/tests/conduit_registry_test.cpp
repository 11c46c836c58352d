/*
 * Tests the registry from its text format up to the lookup by creator ID. The first tests call the
 * folder choice, parser and formatter directly; the file tests work on a temporary core folder and
 * check both the returned code and what is left on disk. Two of them need more than plain calls:
 * one forks processes that compete for the lock, and one uses a fault hook to swap the registry in
 * the middle of a change. The last fixture points the environment variable at its own folder and
 * restores it afterwards.
 */
#include "platform/condmgr/conduit_registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/condmgr.h"
#include "safe_write/atomic_file_faults.h"
#include "testing/fixtures.h"

namespace condmgr {
namespace {

// Neither library has to exist, as the registry checks only the form of a path.
const Conduit kRuv{"RUV2", "/opt/setup/RUV.so", "RUV"};
const Conduit kOther{"memo", "/usr/lib/conduits/libmemo.so", "Memo Pad"};

// A file that cannot be read gives a fixed text instead of an error, so a comparison fails with a
// readable message.
std::string FileText(const std::filesystem::path& file) {
  const auto bytes = pdb::ReadWholeFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(CoreFolder, FollowsTheSettingsInOrderAndIgnoresRelativeOnes) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::optional<std::filesystem::path> core;
  } cases[] = {
      {{{"CONDMGR_CORE_PATH", "/srv/core"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/a"}}, "/srv/core"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/a"}}, "/x/HotSync"},
      {{{"HOME", "/home/a"}}, "/home/a/.local/share/HotSync"},
      {{{"CONDMGR_CORE_PATH", "core"}, {"XDG_DATA_HOME", "data"}, {"HOME", "/home/a"}},
       "/home/a/.local/share/HotSync"},
      {{{"CONDMGR_CORE_PATH", ""}, {"HOME", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The returned pointer belongs to the case's own map, which outlives the call. Null stands for
    // an unset variable, as with std::getenv, while an empty string stays distinct from it.
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(CoreFolderFrom(lookup), c.core) << (c.core ? c.core->string() : "none");
  }
}

TEST(RegistryText, ReadsBackWhatItWrites) {
  // The third conduit covers the edges of what is valid: a space and punctuation in the ID, a
  // space in the path and an empty name.
  const std::vector<Conduit> conduits{kRuv, kOther, {"a b!", "/with space/x.so", ""}};
  const std::string text = FormatRegistry(conduits);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "# creator ID\tconduit library\tname\n");
  EXPECT_EQ(ParseRegistry(text), conduits);
  EXPECT_EQ(ParseRegistry(""), std::vector<Conduit>{});
  // A blank line, a note and a last line without a newline. The inner parentheses keep the macro
  // from splitting its arguments at the commas between the braces.
  EXPECT_EQ(ParseRegistry("\n# note\nRUV2\t/a.so\tRUV"), std::vector<Conduit>{(Conduit{"RUV2", "/a.so", "RUV"})});
}

// Each text has a single defect, so a case that parses points at the one check that let it
// through. The control character makes a creator of the right length, four, and so tests the
// character range alone.
TEST(RegistryText, RefusesLinesThatAreNoConduit) {
  for (const char* text : {
           "RUV2\t/a.so\n",            // two fields
           "RUV2 /a.so RUV\n",         // no tabs
           "RUV\t/a.so\tRUV\n",        // three-character creator
           "RUV22\t/a.so\tRUV\n",      // five characters
           "RUV\x01\t/a.so\tRUV\n",    // control character
           "RUV2\trelative.so\tRUV\n", // relative library path
           "RUV2\t\tRUV\n",            // no library
           "RUV2\t/a.so\tR\tUV\n",     // a tab in the name
           "RUV2\t/a.so\tRUV\r\n",     // carriage return kept in the name
       }) {
    EXPECT_EQ(ParseRegistry(text), std::nullopt) << text;
  }
}

TEST(RegistryFile, RegisterReplacesAndRemoveKeepsTheOthers) {
  fixtures::TempFolder temp;
  const std::filesystem::path core = temp / "new" / "core";  // created on the first registration
  // Filled beforehand to show that loading a missing registry empties the vector and does not
  // merely leave it alone.
  std::vector<Conduit> conduits{kOther};
  ASSERT_EQ(LoadRegistry(core, conduits), CM_OK);
  EXPECT_TRUE(conduits.empty());

  ASSERT_EQ(RegisterConduit(core, kOther), CM_OK);
  ASSERT_EQ(RegisterConduit(core, kRuv), CM_OK);
  const Conduit moved{"RUV2", "/elsewhere/RUV.so", "RUV"};
  ASSERT_EQ(RegisterConduit(core, moved), CM_OK);
  ASSERT_EQ(LoadRegistry(core, conduits), CM_OK);
  // The replaced conduit is erased and appended again, hence its place after kOther.
  EXPECT_EQ(conduits, (std::vector<Conduit>{kOther, moved}));

  EXPECT_EQ(RemoveConduit(core, "RUV2"), CM_OK);
  EXPECT_EQ(RemoveConduit(core, "RUV2"), CM_ERR_NOT_REGISTERED);
  ASSERT_EQ(LoadRegistry(core, conduits), CM_OK);
  EXPECT_EQ(conduits, std::vector<Conduit>{kOther});
  // The registry and its lock file, no temporary file.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(core)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kRegistryFileName, kRegistryLockFileName}));
}

// Installers run at once, each changing the registry many times: without
// the lock one's read-modify-write drops what another just wrote.
TEST(RegistryFile, InstallersRunAtOnceKeepEveryRegistration) {
  fixtures::TempFolder temp;
  const std::filesystem::path core = temp / "core";
  constexpr int kInstallers = 8;
  constexpr int kEach = 30;
  // Builds a four-character ID that no other pair of numbers gives: installer 2 with i = 17 yields
  // 'c', 'B', '7', 'x', thus "cB7x". Distinct IDs mean that no installer replaces another's entry,
  // so a missing one was lost.
  auto id = [](int installer, int i) {
    return std::string(1, static_cast<char>('a' + installer)) + static_cast<char>('A' + i / 10) +
           std::to_string(i % 10) + "x";
  };
  std::vector<pid_t> children;
  for (int installer = 0; installer < kInstallers; ++installer) {
    const pid_t child = fork();
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < kEach; ++i) {
        // The comparison adds 1 for each call that did not return CM_OK.
        failures += RegisterConduit(core, {id(installer, i), "/lib/c" + std::to_string(i) + ".so", "C"}) != CM_OK;
        // Every third one is removed again, which must not take others along.
        if (i % 3 == 0) failures += RemoveConduit(core, id(installer, i)) != CM_OK;
      }
      // Leaves without running destructors or exit handlers; otherwise the child would run the
      // clean-up of the temporary folder that the parent and the other children still use.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  // All children must have ended before the registry is judged. A child that crashed or counted a
  // failure shows up here.
  for (const pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<Conduit> conduits;
  ASSERT_EQ(LoadRegistry(core, conduits), CM_OK);
  std::set<std::string> registered;
  for (const Conduit& c : conduits) registered.insert(c.creator_id);
  std::set<std::string> expected;
  for (int installer = 0; installer < kInstallers; ++installer) {
    for (int i = 0; i < kEach; ++i) {
      // Of each installer's 30 IDs, the 10 with i divisible by 3 were removed again, which leaves
      // 8 * 20 = 160.
      if (i % 3 != 0) expected.insert(id(installer, i));
    }
  }
  EXPECT_EQ(registered, expected);
  // The set hides duplicates, so the count is compared as well.
  EXPECT_EQ(conduits.size(), expected.size());
}

TEST(RegistryFile, RefusesBadInputAndLeavesADamagedRegistryAlone) {
  fixtures::TempFolder temp;
  EXPECT_EQ(RegisterConduit(temp.path(), {"RUV2", "RUV.so", "RUV"}), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(RegisterConduit(temp.path(), {"RUV2", "/a\n/b.so", "RUV"}), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(RemoveConduit(temp.path(), "RUV"), CM_ERR_BAD_ARGUMENT);
  // The arguments are checked before anything is written, so refused calls leave no registry
  // behind.
  EXPECT_FALSE(std::filesystem::exists(temp / kRegistryFileName));

  // The first line is valid and the second is not, which shows that a single bad line makes the
  // whole file unusable, even for removing the good entry.
  const std::string damaged = "RUV2\t/a.so\tRUV\nnot a conduit\n";
  fixtures::WriteBytes(temp / kRegistryFileName, fixtures::Bytes(damaged.begin(), damaged.end()));
  std::vector<Conduit> conduits;
  EXPECT_EQ(LoadRegistry(temp.path(), conduits), CM_ERR_REGISTRY_DAMAGED);
  EXPECT_EQ(RegisterConduit(temp.path(), kRuv), CM_ERR_REGISTRY_DAMAGED);
  EXPECT_EQ(RemoveConduit(temp.path(), "RUV2"), CM_ERR_REGISTRY_DAMAGED);
  EXPECT_EQ(FileText(temp / kRegistryFileName), damaged);
}

// A registry is a few lines: a huge one (sparse, taking no room on disk) is
// refused by its size, unread, and left as it is.
TEST(RegistryFile, ARegistryOverOneMebibyteIsRefusedUnread) {
  fixtures::TempFolder temp;
  const std::filesystem::path file = temp / kRegistryFileName;
  fixtures::WriteBytes(file, {});
  // 64 << 20 is 67,108,864 bytes, 64 times the limit. The unchanged size further down shows that
  // neither change rewrote the file.
  std::filesystem::resize_file(file, std::uintmax_t{64} << 20);
  std::vector<Conduit> conduits;
  EXPECT_EQ(LoadRegistry(temp.path(), conduits), CM_ERR_REGISTRY_TOO_LARGE);
  EXPECT_EQ(RegisterConduit(temp.path(), kRuv), CM_ERR_REGISTRY_TOO_LARGE);
  EXPECT_EQ(RemoveConduit(temp.path(), "RUV2"), CM_ERR_REGISTRY_TOO_LARGE);
  EXPECT_EQ(std::filesystem::file_size(file), std::uintmax_t{64} << 20);
  EXPECT_STREQ(CmResultText(CM_ERR_REGISTRY_TOO_LARGE), "the conduit registry is larger than 1 MiB, too large to be one");
}

// A change writes the registry back to the entry it read: one swapped for a
// FIFO (never waited for), a link (never followed) or another file
// meanwhile is left as it is.
TEST(RegistryFile, ARegistrySwappedWhileItIsChangedIsLeftAlone) {
  fixtures::TempFolder temp;
  const std::filesystem::path file = temp / kRegistryFileName;
  const std::filesystem::path unrelated = temp / "unrelated.txt";
  for (const fixtures::FileSwap& swap : fixtures::kFileSwaps) {
    SCOPED_TRACE(swap.what);
    // Clears what the previous round put there. If that was a link, only the link goes and not its
    // target.
    std::filesystem::remove(file);
    ASSERT_EQ(RegisterConduit(temp.path(), kOther), CM_OK);
    fixtures::WriteBytes(unrelated, {'m', 'i', 'n', 'e'});
    // Between the read and the write-back, once its folder is in hand.
    bool swapped = false;
    // Set after the first registration, so that only the second one meets the swap. The hook fires
    // when the write opens the folder, by which time the old registry has been read.
    safe_write::SetFileFaultHook(
        fixtures::ChangeAt(safe_write::FileStep::kOpenFolder, [&] { swap.put(file, unrelated); }, swapped));
    EXPECT_EQ(RegisterConduit(temp.path(), kRuv), CM_ERR_REGISTRY_WRITE);
    // The hook is shared by all writes, so it is cleared before the next round registers again.
    safe_write::SetFileFaultHook({});
    // Without this check the error above could come from something else and the test would prove
    // nothing about the swap.
    EXPECT_TRUE(swapped);
    EXPECT_TRUE(swap.still_there(file));
    EXPECT_EQ(FileText(unrelated), "mine");
  }
}

TEST(RegistryFile, UnwritableCoreFolderIsAWriteError) {
  fixtures::TempFolder temp;
  // A regular file where a parent folder should be makes creating the core folder fail even for
  // root, which missing write permission would not.
  fixtures::WriteBytes(temp / "file", {});
  EXPECT_EQ(RegisterConduit(temp / "file" / "core", kRuv), CM_ERR_REGISTRY_WRITE);
}

// The sync host's one call: the environment decides the core folder.
class FindRegisteredConduitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since the pointer from getenv may not survive the setenv that follows.
    if (const char* old = std::getenv(kCorePathVariable)) saved_ = old;
    setenv(kCorePathVariable, temp_.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) setenv(kCorePathVariable, saved_->c_str(), 1);
    else unsetenv(kCorePathVariable);
  }
  fixtures::TempFolder temp_;
  // Empty when the variable was not set at all, in which case TearDown unsets it instead of
  // setting it to an empty text.
  std::optional<std::string> saved_;
};

TEST_F(FindRegisteredConduitTest, FindsTheLibraryOrSaysWhyNot) {
  const auto unregistered = FindRegisteredConduit("RUV2");
  ASSERT_FALSE(unregistered);
  EXPECT_NE(unregistered.failure().message.find("no conduit is registered for RUV2"), std::string::npos)
      << unregistered;

  ASSERT_EQ(RegisterConduit(temp_.path(), kOther), CM_OK);
  ASSERT_EQ(RegisterConduit(temp_.path(), kRuv), CM_OK);
  EXPECT_EQ(FindRegisteredConduit("RUV2"), std::filesystem::path(kRuv.library));
  EXPECT_EQ(FindRegisteredConduit("memo"), std::filesystem::path(kOther.library));

  // A line without tabs is no conduit, so the failure comes from the parser.
  fixtures::WriteBytes(temp_ / kRegistryFileName, {'x', '\n'});
  const auto unreadable = FindRegisteredConduit("RUV2");
  ASSERT_FALSE(unreadable);
  EXPECT_NE(unreadable.failure().message.find("cannot be read"), std::string::npos) << unreadable;

  // One byte over the limit, 1,048,577, now fails in ReadAll, before any parsing. The message is
  // therefore the file entry's own reason after the path, not the text of CmResultText.
  std::filesystem::resize_file(temp_ / kRegistryFileName, (1 << 20) + 1);
  EXPECT_EQ(FindRegisteredConduit("RUV2"),
            outcome::Failure{(temp_ / kRegistryFileName).string() + ": Larger than 1 MiB, too large for a conduit registry"});
}

}  // namespace
}  // namespace condmgr
