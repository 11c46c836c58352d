/*
 * Guards a user's backup folder with flock on one lock file, shared for loading and exclusive for
 * writing. For a reader, UserFolderOf turns the folder to load into the descriptor of its parent,
 * and TryReading opens and locks the file there; WaitReading repeats that whole attempt until its
 * deadline. Writing opens the file once and retries only the flock. The descriptor kept in fd_ is
 * the lock itself: a move hands it on, and Release or the destructor closes it.
 */
#include "formats/backup/backup_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace backup {
namespace {

// Never waits on a FIFO put in its place, never follows a link.
constexpr int kLockFileFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The deadline is tested before each pause, so a wait can overrun its patience by about this much.
constexpr std::chrono::milliseconds kRetryPause{50};

// A signal that interrupts flock is no answer, so the call is repeated. Any other failure leaves
// errno for the caller, which tells EWOULDBLOCK from real errors by it.
int Flock(int fd, int how) {
  int result;
  while ((result = flock(fd, how)) != 0 && errno == EINTR) {
  }
  return result;
}

// Inode numbers are unique only within one device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The user's folder of `folder` when `folder` is its "backup" folder; -1
// otherwise. Found from the folder itself, so that a link to it leads to
// the folder the sync writes.
int UserFolderOf(const std::filesystem::path& folder) {
  const int self = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (self < 0) return -1;
  const int parent = openat(self, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat own {}, named {};
  // AT_SYMLINK_NOFOLLOW compares the entry itself: a parent whose "backup" is a link to this
  // folder does not match.
  const bool is_backup = parent >= 0 && fstat(self, &own) == 0 &&
                         fstatat(parent, kBackupFolderName, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(own, named);
  close(self);
  // The caller owns the returned descriptor and must close it.
  if (is_backup) return parent;
  if (parent >= 0) close(parent);
  return -1;
}

bool IsRegularFile(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

BackupLock BackupLock::TryReading(const std::filesystem::path& folder) {
  BackupLock lock;
  const int user = UserFolderOf(folder);
  if (user < 0) return lock;
  // Made by the first reader or sync; a folder that takes no new file may
  // still hold one.
  int fd = openat(user, kBackupLockFile, O_RDWR | O_CREAT | kLockFileFlags, 0666);
  // A shared flock needs no write access, so a descriptor opened for reading is enough.
  if (fd < 0) fd = openat(user, kBackupLockFile, O_RDONLY | kLockFileFlags);
  close(user);
  if (fd < 0) return lock;
  const bool regular = IsRegularFile(fd);
  if (regular && Flock(fd, LOCK_SH | LOCK_NB) == 0) {
    lock.fd_ = fd;
    return lock;
  }
  // errno is flock's only when it ran.
  lock.busy_ = regular && errno == EWOULDBLOCK;
  // Closed only after errno was looked at, since close may change it.
  close(fd);
  return lock;
}

BackupLock BackupLock::WaitReading(const std::filesystem::path& folder, std::chrono::milliseconds patience,
                                   const std::function<void()>& waiting) {
  BackupLock lock = TryReading(folder);
  if (!lock.busy()) return lock;
  waiting();
  const auto until = std::chrono::steady_clock::now() + patience;
  // When the patience runs out, the last attempt is returned: not held, but busy. With no patience
  // at all `waiting` is still told, and no second try is made.
  while (lock.busy() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kRetryPause);
    lock = TryReading(folder);
  }
  return lock;
}

BackupLock BackupLock::Writing(const std::filesystem::path& user_dir, const std::function<void()>& waiting,
                               std::chrono::milliseconds patience) {
  BackupLock lock;
  const std::filesystem::path path = user_dir / kBackupLockFile;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | kLockFileFlags, 0666);
  if (fd < 0) {
    lock.status_ = outcome::Failure{path.string() + ": " + std::strerror(errno)};
    return lock;
  }
  // O_NONBLOCK lets a FIFO be opened without hanging, so the kind of file is checked here, before
  // any lock is taken.
  if (!IsRegularFile(fd)) {
    lock.status_ = outcome::Failure{path.string() + ": Not a regular file"};
    close(fd);
    return lock;
  }
  int locked = Flock(fd, LOCK_EX | LOCK_NB);
  if (locked != 0 && errno == EWOULDBLOCK) {
    waiting();
    const auto until = std::chrono::steady_clock::now() + patience;
    // The lock is tried before the clock is read, so at least one more try follows `waiting` even
    // when the patience is zero.
    while ((locked = Flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(kRetryPause);
    }
    if (locked != 0 && errno == EWOULDBLOCK) {
      lock.busy_ = true;
      char seconds[32];
      // %g drops needless zeros: 60000 ms prints as 60, 1500 ms as 1.5.
      std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(patience.count()) / 1000);
      lock.status_ =
          outcome::Failure{path.string() + ": a program reading the backup still held it after " + seconds + " s"};
      close(fd);
      return lock;
    }
  }
  // Reached with an error other than EWOULDBLOCK, from the first try or a later one; busy() stays
  // false.
  if (locked != 0) {
    lock.status_ = outcome::Failure{path.string() + ": " + std::strerror(errno)};
    close(fd);
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

BackupLock::BackupLock(BackupLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), busy_(other.busy_), status_(std::move(other.status_)) {}

BackupLock& BackupLock::operator=(BackupLock&& other) noexcept {
  // Without this test a self-assignment would release the lock it is meant to keep.
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    busy_ = other.busy_;
    status_ = std::move(other.status_);
  }
  return *this;
}

BackupLock::~BackupLock() { Release(); }

void BackupLock::Release() {
  // fd_ becomes -1 as it is closed, so a second Release, or the destructor after one, does
  // nothing.
  if (fd_ >= 0) close(std::exchange(fd_, -1));  // and with it the lock
}

}  // namespace backup
