/*
 * Scripted answers go to TerminalResponder through string streams, one line for the action and one
 * for whether it becomes the default; each row then checks the result, the dialog's fields and the
 * printed menu.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/hotsync/terminal_dialog.h"

namespace hotsync {
namespace {

TEST(TerminalDialog, ReadsTheChoiceAndWhetherItBecomesTheDefault) {
  const struct {
    const char* input;
    bool confirmed;
    // Unconfirmed rows expect the starting 3: in "2\n" the 2 already typed must not stay in the
    // dialog.
    int action;
    int make_default;
  } cases[] = {
      {"2\ny\n", true, 2, 1},
      {"1\n\n", true, 1, 0},
      {"\nn\n", true, 3, 0},           // an empty line keeps the choice shown
      {"7\nx\n0\nmaybe\nY\n", true, 0, 1},  // asked again until the answer fits
      {"1\r\nn\r\n", true, 1, 0},
      {"c\n", false, 3, 0},
      {"2\n", false, 3, 0},            // input ends before the second answer
      {"", false, 3, 0},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    CHotSyncActionDlg dialog(nullptr);
    dialog.conduit_name = "RUV";
    dialog.action = CHotSyncActionDlg::kDoNothing;
    EXPECT_EQ(TerminalResponder(in, out)(dialog), c.confirmed) << c.input;
    EXPECT_EQ(dialog.action, c.action) << c.input;
    EXPECT_EQ(dialog.make_default, c.make_default) << c.input;
    // The row with empty input checks this too, so the menu must appear even when no answer comes.
    EXPECT_NE(out.str().find("RUV: action for the next synchronisation\n"), std::string::npos);
    EXPECT_NE(out.str().find("  2  Handheld overwrites Desktop\n"), std::string::npos);
    EXPECT_NE(out.str().find("Action [3]: "), std::string::npos);
  }
}

}  // namespace
}  // namespace hotsync
