// Opening a backup folder while a synchronisation writes it: the window
// waits behind a notice, never blocking, and opens it once the sync is done.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "formats/backup/backup_lock.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;
using namespace std::chrono_literals;

class BackupWaitTest : public testing::Test, public WindowTest {
 protected:
  // The window over a user's backup folder while its sync holds the lock.
  void OpenDuringSync(std::chrono::milliseconds patience) {
    backup_ = WriteBackup("user/backup", SmallBackup());
    sync_ = backup::BackupLock::Writing(folder / "user", [] {});
    ASSERT_TRUE(sync_.held()) << sync_.status();
    form = std::make_unique<viewer_ui::TMVForm>(
        host, viewer_ui::FormOptions{.settings = &settings, .palm_desktop_file = {}, .start_path = Q(backup_),
                                     .sync_patience = patience});
    form->show();
  }
  QProgressDialog* Notice() const { return form->findChild<QProgressDialog*>("SyncWaitNotice"); }
  // Runs the window's events until `done` or 10 s.
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(20);
    return done();
  }

  std::filesystem::path backup_;
  backup::BackupLock sync_;
};

TEST_F(BackupWaitTest, AnOpenWaitsBehindANoticeAndLoadsWhenTheSyncIsDone) {
  OpenDuringSync(10s);
  ASSERT_NE(Notice(), nullptr);
  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_EQ(Notice()->labelText(),
            "A synchronisation is writing this backup\n" + Q(backup_) + "\nWaiting for it to finish...");
  // The window runs on meanwhile, empty.
  QTest::qWait(300);
  EXPECT_TRUE(Notice()->isVisible());
  EXPECT_TRUE(form->Data().folder.empty());
  EXPECT_EQ(List()->model()->rowCount(), 0);

  sync_.Release();
  ASSERT_TRUE(WaitFor([&] { return !form->Data().folder.empty(); }));
  EXPECT_EQ(List()->model()->rowCount(), 3);  // Checking's, as with no sync
  EXPECT_TRUE(WaitFor([&] { return Notice() == nullptr; }));
  EXPECT_TRUE(host.messages.empty());
  // The lock was let go: the next sync has it at once.
  EXPECT_TRUE(backup::BackupLock::Writing(folder / "user", [] { ADD_FAILURE() << "the window holds the lock"; })
                  .held());
}

TEST_F(BackupWaitTest, ASyncStillWritingAfterThePatienceIsReportedAndNothingOpens) {
  OpenDuringSync(300ms);
  ASSERT_TRUE(WaitFor([&] { return !host.messages.empty(); }));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_EQ(host.messages[0].text, "A synchronisation is writing this backup\n" + Q(backup_) +
                                       "\nIt was still writing after 0.3 s; open the folder again when it has "
                                       "finished.");
  EXPECT_TRUE(WaitFor([&] { return Notice() == nullptr; }));
  sync_.Release();
  QTest::qWait(300);
  EXPECT_TRUE(form->Data().folder.empty());
}

TEST_F(BackupWaitTest, CancelOnTheNoticeEndsTheWait) {
  OpenDuringSync(10s);
  ASSERT_NE(Notice(), nullptr);
  QTest::mouseClick(Notice()->findChild<QPushButton*>(), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return Notice() == nullptr; }));
  sync_.Release();
  QTest::qWait(300);
  EXPECT_TRUE(form->Data().folder.empty());
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
