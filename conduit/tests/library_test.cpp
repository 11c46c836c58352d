// The built library as the sync host sees it: loaded at run time, five
// names and nothing else, sharing the CDK stand-ins' state with its host.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/cdk/action_dialog.h"
#include "platform/cdk/conduit_api.h"
#include "platform/cdk/hotsync_log.h"

namespace {

using ::testing::ElementsAre;

// Runs nm in a shell and collects the last column of its output. If the pipe can't be opened the
// set stays empty, which fails the caller's comparison.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  std::FILE* nm = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
  if (nm == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // A line such as "0000000000001139 T OpenConduit" leaves "OpenConduit"; without a space, rfind
    // gives npos, and npos + 1 wraps to 0, keeping the whole line.
    names.insert(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(pclose(nm), 0);
  return names;
}

TEST(ConduitLibrary, ExportsExactlyTheFiveEntryPoints) {
  EXPECT_EQ(DefinedDynamicSymbols(RUV_CONDUIT_FILE),
            (std::set<std::string>{"ConfigureConduit", "GetConduitInfo", "GetConduitName",
                                   "GetConduitVersion", "OpenConduit"}));
}

TEST(ConduitLibrary, LoadsStartsOnceAndSharesTheLogWithItsHost) {
  ASSERT_EQ(cdk::DialogLibraryInitCount(), 0);
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. The count of 0
  // before and 1 after shows that loading alone runs the initialisation.
  void* library = dlopen(RUV_CONDUIT_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(cdk::DialogLibraryInitCount(), 1);

  const auto open = reinterpret_cast<OpenConduitFn>(dlsym(library, "OpenConduit"));
  const auto version = reinterpret_cast<GetConduitVersionFn>(dlsym(library, "GetConduitVersion"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 0x0101);
  SyncProperties properties;
  properties.sync_type = sync_type::kDoNothing;
  cdk::ClearLog();
  EXPECT_EQ(open(nullptr, &properties), 0);
  // The entry was added inside the library and is read through the host's own call, so this holds
  // only if both use one log.
  EXPECT_THAT(cdk::LogEntries(), ElementsAre(cdk::LogEntry{"RUV - sync configured to Do Nothing", -1, 0}));
  EXPECT_EQ(cdk::DialogLibraryInitCount(), 1);
  dlclose(library);
}

}  // namespace
