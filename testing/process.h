// Runs a program as a child process for tests of the command-line tools:
// chosen working folder and environment, captured output streams.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

struct ProcessResult {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out;
  std::string err;
};

// Variables to set, or to remove when mapped to nothing; the rest of this
// process's environment is passed on.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Runs `program` with `args` in `working_folder` (this process's own when
// empty) and waits for it. Throws std::runtime_error when it cannot start.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& working_folder, const EnvironmentChanges& env = {});

}  // namespace fixtures
