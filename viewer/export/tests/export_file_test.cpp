// An export file replaces what was there only whole: ended by a signal at
// any step of its writing, both names of a hard-linked file hold the old
// content or the new, never a mix.
#include "viewer/export/export_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "safe_write/atomic_file_faults.h"
#include "testing/fixtures.h"

namespace viewer_export {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text a spreadsheet would take for a formula is opened by an apostrophe;
// figures and other texts are left as they are.
TEST(DisarmFormula, TextsThatWouldComputeAndNothingElse) {
  const struct {
    std::string field, written;
  } cases[] = {
      {"=1+1", "'=1+1"},
      {"=HYPERLINK(\"\"http://x\"\")", "'=HYPERLINK(\"\"http://x\"\")"},
      {"+Bonus", "'+Bonus"},
      {"-Refund", "'-Refund"},
      {"-1+1", "'-1+1"},
      {"-12.50-1", "'-12.50-1"},
      {"-12.", "'-12."},
      {"@SUM(1)", "'@SUM(1)"},
      {"\tTab", "'\tTab"},
      {"\rline", "'\rline"},
      {"-", "'-"},
      {"-12.50", "-12.50"},
      {"-12,50", "-12,50"},
      {"-3", "-3"},
      {"+3", "+3"},
      {"-12\xD9\xAB" "50", "-12\xD9\xAB" "50"},  // U+066B, the Arabic decimal separator
      {" =1+1", " =1+1"},
      {"Rent", "Rent"},
      {"a=b", "a=b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "\"x\",\"";
    const std::size_t start = out.size();
    out += c.field;
    DisarmFormulaFrom(out, start);
    EXPECT_EQ(out, "\"x\",\"" + c.written) << c.field;
  }
}

TEST(ExportToFile, ASignalAtAnyStepLeavesTheOldFileOrTheNew) {
  const std::string kOld(1 << 20, 'o');
  const std::string kNew(300000, 'n');
  const fixtures::TempFolder folder;
  bool past_last_step = false;
  for (int step = 1; !past_last_step; ++step) {
    SCOPED_TRACE("signal at step " + std::to_string(step));
    fs::remove(folder / "other");
    std::ofstream(folder / "out.csv", std::ios::binary | std::ios::trunc) << kOld;
    fs::create_hard_link(folder / "out.csv", folder / "other");
    const pid_t child = fork();
    if (child == 0) {
      // SIGUSR1 ends the process as it comes: no handler, nothing held.
      int calls = 0;
      safe_write::SetFileFaultHook([&](safe_write::FileStep) {
        if (++calls == step) raise(SIGUSR1);
        return 0;
      });
      const outcome::Result<> exported = ExportToFile(folder / "out.csv", [&](const ExportSink& sink) {
        return sink(std::string_view(kNew).substr(0, 1000)) && sink(std::string_view(kNew).substr(1000));
      });
      _exit(exported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    past_last_step = WIFEXITED(status);
    if (past_last_step) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    for (const char* name : {"out.csv", "other"}) {
      const std::string now = Text(folder / name);
      EXPECT_TRUE(now == kOld || now == kNew) << name << ": " << now.size() << " bytes";
    }
    EXPECT_EQ(Text(folder / "other"), kOld);
    ASSERT_LT(step, 100);
  }
}

}  // namespace
}  // namespace viewer_export
