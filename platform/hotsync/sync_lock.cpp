/*
 * Holds an exclusive flock on each folder by keeping its descriptor open until the destructor
 * closes it. The constructor works in passes: open all folders and note their identity, sort by
 * it, then lock one after the other. A folder that cannot be opened or locked becomes a text in
 * failures_ and does not stop the others.
 */
#include "platform/hotsync/sync_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

namespace hotsync {
namespace {

struct Folder {
  std::filesystem::path path;
  int fd;
  dev_t device;
  ino_t inode;
};

bool Lock(int fd, int how) {
  while (flock(fd, how) != 0) {
    // A signal can interrupt the wait; that is no failure, and the lock is asked for again.
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

SyncLock::SyncLock(const std::vector<std::filesystem::path>& folders,
                   const std::function<void(const std::filesystem::path&)>& waiting) {
  std::vector<Folder> opened;
  for (const std::filesystem::path& path : folders) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
      failures_.push_back(path.string() + ": " + std::strerror(errno));
      if (fd >= 0) close(fd);
      continue;
    }
    opened.push_back({path, fd, info.st_dev, info.st_ino});
  }
  // By identity: the same order in every run, and a folder named twice (the
  // handheld in the user's folder's place) locked once, not against itself.
  const auto identity = [](const Folder& f) { return std::tie(f.device, f.inode); };
  std::sort(opened.begin(), opened.end(), [&](const Folder& a, const Folder& b) { return identity(a) < identity(b); });
  for (std::size_t i = 0; i < opened.size(); ++i) {
    const Folder& folder = opened[i];
    // Sorting puts equal folders side by side, so a look at the previous one finds every repeat.
    // Its stored identity serves even if its descriptor is closed by now.
    if (i > 0 && identity(opened[i - 1]) == identity(folder)) {
      close(folder.fd);
      continue;
    }
    // Tried without waiting first, so that `waiting` is called only when another run really holds
    // the folder.
    bool locked = Lock(folder.fd, LOCK_EX | LOCK_NB);
    if (!locked && errno == EWOULDBLOCK) {
      waiting(folder.path);
      locked = Lock(folder.fd, LOCK_EX);
    }
    if (locked) {
      held_.push_back(folder.fd);
    } else {
      failures_.push_back(folder.path.string() + ": " + std::strerror(errno));
      close(folder.fd);
    }
  }
}

SyncLock::~SyncLock() {
  for (const int fd : held_) close(fd);  // and with it the lock
}

}  // namespace hotsync
