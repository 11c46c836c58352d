/*
 * Tests the HotSync log, the action dialog and the scopes of the current module through state that
 * outlives a single call. The log and dialog tests clear the entries and the responder at their
 * end, but the library's initialisation count stays raised, so the dialog's steps must run in the
 * order written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/cdk/action_dialog.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/module_state.h"

namespace {

using ::testing::ElementsAre;

TEST(HotSyncLog, KeepsEntriesWithTheirActivity) {
  cdk::ClearLog();
  LogAddEntry("RUV", log_activity::kConduitFinished, 0);
  // A null name is kept as an empty string, as the second expected entry shows.
  LogAddEntry(nullptr, log_activity::kConduitStarted, 0);
  LogAddFormattedEntry(log_activity::kFailure, 0, "fopen(%s) failed", "/home/u/Transactions.tsv");
  EXPECT_THAT(cdk::LogEntries(),
              ElementsAre(cdk::LogEntry{"RUV", 20, 0}, cdk::LogEntry{"", 19, 0},
                          cdk::LogEntry{"fopen(/home/u/Transactions.tsv) failed", 22, 0}));
  cdk::ClearLog();
  EXPECT_TRUE(cdk::LogEntries().empty());
}

// One sequence: the library's initialisation cannot be undone within a process.
TEST(ActionDialog, NeedsTheLibraryAndAnswersThroughTheResponder) {
  CHotSyncActionDlg dialog(nullptr);
  // The kDialogError below depends on this count of 0, so the test stops here if the library was
  // initialised earlier in the process.
  ASSERT_EQ(cdk::DialogLibraryInitCount(), 0);
  EXPECT_EQ(dialog.DoModal(), kDialogError);

  InitPdcmn5DLL();
  EXPECT_EQ(cdk::DialogLibraryInitCount(), 1);
  // Initialised but without a responder, the dialog answers as cancelled.
  EXPECT_EQ(dialog.DoModal(), kDialogCancel);

  cdk::SetActionDialogResponder([](CHotSyncActionDlg& d) {
    EXPECT_EQ(d.conduit_name, "RUV");
    EXPECT_EQ(d.action, CHotSyncActionDlg::kDoNothing);
    d.action = CHotSyncActionDlg::kHandheldOverwritesDesktop;
    d.make_default = 1;
    return true;
  });
  dialog.conduit_name = "RUV";
  dialog.action = CHotSyncActionDlg::kDoNothing;
  EXPECT_EQ(dialog.DoModal(), kDialogOk);
  EXPECT_EQ(dialog.action, CHotSyncActionDlg::kHandheldOverwritesDesktop);
  EXPECT_EQ(dialog.make_default, 1);

  cdk::SetActionDialogResponder([](CHotSyncActionDlg&) { return false; });
  EXPECT_EQ(dialog.DoModal(), kDialogCancel);
  cdk::SetActionDialogResponder(nullptr);
}

TEST(ModuleState, ScopesNestAndRestoreThePreviousModule) {
  const cdk::Module a{"a"}, b{"b"};
  EXPECT_EQ(cdk::CurrentModule(), cdk::HostModule());
  {
    // Each scope brings back the module it found: leaving the inner one gives a again, leaving the
    // outer one the host module.
    cdk::ModuleStateScope outer(&a);
    {
      cdk::ModuleStateScope inner(&b);
      EXPECT_EQ(cdk::CurrentModule(), &b);
    }
    EXPECT_EQ(cdk::CurrentModule(), &a);
  }
  EXPECT_EQ(cdk::CurrentModule(), cdk::HostModule());
}

}  // namespace
