// Tests of the programs that use the conduit manager: each test has a core
// folder of its own, runs a program as a process against it (finding the
// conduit manager library beside the program, not through this process's
// library path) and reads back the registry the program left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/condmgr/condmgr.h"
#include "platform/condmgr/conduit_registry.h"
#include "testing/fixtures.h"
#include "testing/process.h"

namespace fixtures {

class ConduitManagerTest : public ::testing::Test {
 protected:
  ProcessResult RunTool(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::filesystem::path& working_folder) const {
    return RunProcess(program, args, working_folder,
                      {{condmgr::kCorePathVariable, core_.string()}, {"LD_LIBRARY_PATH", std::nullopt}});
  }

  std::vector<condmgr::Conduit> Registry() const {
    std::vector<condmgr::Conduit> conduits;
    EXPECT_EQ(condmgr::LoadRegistry(core_, conduits), CM_OK);
    return conduits;
  }

  TempFolder temp_;
  const std::filesystem::path core_ = temp_ / "core";
};

}  // namespace fixtures
