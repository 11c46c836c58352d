// ruvview2 on the command line: what it answers without opening a window.
#include <gtest/gtest.h>

#include "testing/process.h"

namespace {

// No display: whatever answers here must not need one.
const fixtures::EnvironmentChanges kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};

TEST(Ruvview2CommandLine, AnswersHelpAndVersionOnTheConsole) {
  const fixtures::ProcessResult help = fixtures::RunProcess(RUVVIEW2, {"--help"}, {}, kNoDisplay);
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_NE(help.out.find("Usage: ruvview2"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("PATH"), std::string::npos);
  const fixtures::ProcessResult version = fixtures::RunProcess(RUVVIEW2, {"--version"}, {}, kNoDisplay);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "ruvview2 2.50\n");
}

TEST(Ruvview2CommandLine, RefusesWhatItCannotOpen) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--no-such-option"}, "ruvview2: Unknown option 'no-such-option'."},
      {{"/no/such/folder"}, "ruvview2: no such file or folder: /no/such/folder"},
      {{"/tmp", "/tmp"}, "ruvview2: one PATH at most"},
  };
  for (const Case& c : cases) {
    const fixtures::ProcessResult run =
        fixtures::RunProcess(RUVVIEW2, c.args, {}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_TRUE(run.err.ends_with(std::string(c.error) + "\n")) << run.err;  // after Qt's own notes, if any
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
