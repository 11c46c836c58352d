// The C interface of CondMgr.dll, called through the library itself.
#include "platform/condmgr/condmgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/condmgr/conduit_registry.h"
#include "testing/fixtures.h"

namespace {

// Sets or removes environment variables for one test and restores them after.
class ScopedEnvironment {
 public:
  // Only the first Set of a name saves the old value; a second one would otherwise save the test's
  // own. The text is copied because setenv may invalidate what getenv returned. A null value
  // removes the variable.
  void Set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  // Nullopt marks a variable that was not set, so that the destructor unsets it again instead of
  // leaving it empty.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(CmGetCorePath, CopiesTheCoreFolderWhenItFits) {
  ScopedEnvironment env;
  env.Set(condmgr::kCorePathVariable, "/srv/hotsync/core");
  const std::int32_t length = std::strlen("/srv/hotsync/core");

  char buffer[512];
  std::int32_t size = sizeof buffer;
  ASSERT_EQ(CmGetCorePath(buffer, &size), CM_OK);
  EXPECT_STREQ(buffer, "/srv/hotsync/core");
  EXPECT_EQ(size, length);

  std::memset(buffer, '#', sizeof buffer);
  // The path has 17 characters. On success size becomes 17, without the terminator; a buffer of 17
  // is too small, and size then reports the 18 needed, with the buffer left untouched.
  size = length;  // no room for the terminator
  EXPECT_EQ(CmGetCorePath(buffer, &size), CM_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, length + 1);
  EXPECT_EQ(buffer[0], '#');

  size = 0;
  EXPECT_EQ(CmGetCorePath(buffer, &size), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(CmGetCorePath(nullptr, &size), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(CmGetCorePath(buffer, nullptr), CM_ERR_BAD_ARGUMENT);
}

TEST(CmGetCorePath, FailsWithoutAnySetting) {
  ScopedEnvironment env;
  // All three must go: a HOME left over from the user running the test would still yield a core
  // folder.
  for (const char* name : {condmgr::kCorePathVariable, "XDG_DATA_HOME", "HOME"}) env.Set(name, nullptr);
  char buffer[512];
  std::int32_t size = sizeof buffer;
  EXPECT_EQ(CmGetCorePath(buffer, &size), CM_ERR_NO_CORE_PATH);
  EXPECT_EQ(CmRegisterConduit("RUV2", "/a/RUV.so", "RUV"), CM_ERR_NO_CORE_PATH);
  EXPECT_EQ(CmRemoveConduitByCreatorID("RUV2"), CM_ERR_NO_CORE_PATH);
}

TEST(CmRegistration, RegistersAndRemovesByCreatorId) {
  fixtures::TempFolder core;
  ScopedEnvironment env;
  env.Set(condmgr::kCorePathVariable, core.path().c_str());

  // No registry file exists yet. It reads as an empty registry, so the answer is "not registered"
  // and not a read error.
  EXPECT_EQ(CmRemoveConduitByCreatorID("RUV2"), CM_ERR_NOT_REGISTERED);
  ASSERT_EQ(CmRegisterConduit("RUV2", "/setup/RUV.so", "RUV"), CM_OK);
  std::vector<condmgr::Conduit> conduits;
  // LoadRegistry is given the folder directly, so finding the entry shows that the C call followed
  // the environment variable to the same place.
  ASSERT_EQ(condmgr::LoadRegistry(core.path(), conduits), CM_OK);
  EXPECT_EQ(conduits, (std::vector<condmgr::Conduit>{{"RUV2", "/setup/RUV.so", "RUV"}}));

  EXPECT_EQ(CmRemoveConduitByCreatorID("RUV2"), CM_OK);
  EXPECT_EQ(CmRemoveConduitByCreatorID("RUV2"), CM_ERR_NOT_REGISTERED);
  EXPECT_EQ(CmRegisterConduit(nullptr, "/a.so", "RUV"), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(CmRegisterConduit("RUV2", "a.so", "RUV"), CM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(CmRemoveConduitByCreatorID(nullptr), CM_ERR_BAD_ARGUMENT);
}

}  // namespace
