// A synchronisation rewrites a user's backup folder file by file: a reader
// that loaded meanwhile would mix the old transactions with the new account
// names. The sync holds an exclusive flock on kBackupLockFile in the user's
// folder while it writes <user>/backup; readers hold it shared while they
// load. Advisory: only programs that ask for the lock wait for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "outcome/outcome.h"

namespace backup {

// The folder of a user's folder that the sync writes its backups into.
inline constexpr char kBackupFolderName[] = "backup";
inline constexpr char kBackupLockFile[] = "backup.lock";

// How long readers wait for a sync that writes the backup they read.
inline constexpr std::chrono::milliseconds kSyncPatience{10000};
// How long a sync waits for readers, whose loads take a second at most: a
// reader still holding the lock after that is stopped or stuck, and the
// sync goes on without writing the backup rather than hang.
inline constexpr std::chrono::milliseconds kReadersPatience{60000};

class BackupLock {
 public:
  // For loading `folder`: the shared lock, tried without waiting, when the
  // folder is the "backup" folder of its parent (another spelling or a link
  // of it counts). Any other folder has no such lock (held() and busy() are
  // false), nor one that cannot be had (a read-only folder without a lock
  // file, a lock file that is no regular file): it is read without.
  static BackupLock TryReading(const std::filesystem::path& folder);
  // The same, trying again every few milliseconds for up to `patience`;
  // `waiting` is told once, when the first try finds the sync writing.
  static BackupLock WaitReading(const std::filesystem::path& folder, std::chrono::milliseconds patience,
                                const std::function<void()>& waiting);
  // For writing <user_dir>/backup: the exclusive lock, waiting up to
  // `patience` for the readers that hold it; `waiting` is told before the
  // wait. status() says why none could be had; busy() that readers still
  // held it when the patience ran out.
  static BackupLock Writing(const std::filesystem::path& user_dir, const std::function<void()>& waiting,
                            std::chrono::milliseconds patience = kReadersPatience);

  BackupLock() = default;
  BackupLock(BackupLock&& other) noexcept;
  BackupLock& operator=(BackupLock&& other) noexcept;
  ~BackupLock();

  bool held() const { return fd_ >= 0; }
  // The other side holds the lock: a sync writes, or (for the sync) a reader reads.
  bool busy() const { return busy_; }
  // Why the lock could not be had ("<lock file>: <reason>"); success otherwise.
  const outcome::Result<>& status() const { return status_; }
  void Release();

 private:
  int fd_ = -1;
  bool busy_ = false;
  outcome::Result<> status_;
};

}  // namespace backup
