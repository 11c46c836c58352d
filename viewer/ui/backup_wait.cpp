/*
 * Runs a loader under a read lock on a backup folder: at once if the folder is not busy, otherwise
 * after polling behind a notice until it is free or patience runs out. One request is held at a
 * time, and Stop clears it on success, timeout, cancel, replacement and destruction.
 */
#include "viewer/ui/backup_wait.h"

#include <utility>

#include <QProgressDialog>
#include <QWidget>

#include "viewer/ui/ui_host.h"
#include "viewer/view/path_bytes.h"

namespace viewer_ui {
namespace {

constexpr std::chrono::milliseconds kRetryPause{100};

}  // namespace

BackupWait::BackupWait(QWidget& window, UiHost& host, std::chrono::milliseconds patience)
    : window_(window), host_(host), patience_(patience) {
  timer_.setInterval(kRetryPause);
  connect(&timer_, &QTimer::timeout, this, &BackupWait::Retry);
}

BackupWait::~BackupWait() { Stop(); }

void BackupWait::WhenReadable(const QString& folder, std::function<void(backup::BackupLock&)> load) {
  Stop();
  backup::BackupLock lock = backup::BackupLock::TryReading(viewer_view::PathOfText(folder));
  if (!lock.busy()) {
    load(lock);
    return;
  }
  folder_ = folder;
  load_ = std::move(load);
  since_.start();
  notice_ = new QProgressDialog(&window_);
  notice_->setObjectName(QStringLiteral("SyncWaitNotice"));
  notice_->setWindowTitle(window_.windowTitle());
  notice_->setLabelText(
      QStringLiteral("%1\n%2\nWaiting for it to finish...").arg(QLatin1String(kSyncWritingText), folder));
  notice_->setRange(0, 0);  // no end known: a busy bar
  notice_->setAutoReset(false);
  notice_->setAutoClose(false);
  connect(notice_, &QProgressDialog::canceled, this, &BackupWait::Stop);
  notice_->show();
  timer_.start();
}

void BackupWait::Retry() {
  backup::BackupLock lock = backup::BackupLock::TryReading(viewer_view::PathOfText(folder_));
  if (!lock.busy()) {
    // Taken out before Stop, which clears load_. With the old request gone first, the loader may
    // itself call WhenReadable.
    const std::function<void(backup::BackupLock&)> load = std::move(load_);
    Stop();
    load(lock);
    return;
  }
  // Checked after the lock attempt, so a folder that has just become free still loads even when
  // the time is up.
  if (std::chrono::milliseconds(since_.elapsed()) < patience_) return;
  // Copied because Stop clears folder_, which the message still needs.
  const QString folder = folder_;
  Stop();
  host_.ShowMessage(&window_, QStringLiteral("Error!"),
                    QStringLiteral("%1\n%2\nIt was still writing after %3 s; open the folder again when it has "
                                   "finished.")
                        .arg(QLatin1String(kSyncWritingText), folder)
                        .arg(patience_.count() / 1000.0),
                    MessageKind::Error);
}

void BackupWait::Stop() {
  timer_.stop();
  load_ = nullptr;
  folder_.clear();
  if (notice_ != nullptr) {
    notice_->disconnect(this);
    notice_->hide();
    // Stop can run from the notice's own canceled signal, so deletion waits for the event loop.
    notice_->deleteLater();
    notice_ = nullptr;
  }
}

}  // namespace viewer_ui
