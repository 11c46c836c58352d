// The window's wait for a synchronisation that is writing the backup folder
// it opens (formats/backup/backup_lock.h). The window's thread never blocks
// for it: the lock is tried at once and, while the sync holds it, again on
// a timer, with a notice saying what the window waits for; after the
// patience the user is told instead, and nothing is opened.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "formats/backup/backup_lock.h"

class QProgressDialog;
class QWidget;

namespace viewer_ui {

class UiHost;

inline constexpr char kSyncWritingText[] = "A synchronisation is writing this backup";

class BackupWait final : public QObject {
 public:
  BackupWait(QWidget& window, UiHost& host, std::chrono::milliseconds patience);
  ~BackupWait() override;

  // Runs `load` with the shared lock on `folder` held (at once when no sync
  // writes it). A call while a wait runs replaces that wait; Cancel on the
  // notice ends it with nothing opened.
  void WhenReadable(const QString& folder, std::function<void(backup::BackupLock&)> load);

 private:
  void Retry();
  void Stop();

  QWidget& window_;
  UiHost& host_;
  std::chrono::milliseconds patience_;
  QTimer timer_;
  QElapsedTimer since_;
  QString folder_;
  std::function<void(backup::BackupLock&)> load_;
  QProgressDialog* notice_ = nullptr;
};

}  // namespace viewer_ui
