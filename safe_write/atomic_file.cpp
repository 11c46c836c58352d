#include "safe_write/atomic_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "safe_write/atomic_file_faults.h"
#include "safe_write/system_steps.h"

namespace safe_write {
namespace {

using detail::EndingSignalsHeld;
using detail::Step;
using detail::TemporaryName;

// Fewer, larger writes: a dump or an export is megabytes.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 100;

// What creating a file answers in a folder the process may not add to, or
// on a file system mounted read-only.
bool IsFolderClosed(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

bool IsUnnamedFileUnsupported(int error_number) {
  // EISDIR: a kernel that knows no O_TMPFILE sees O_DIRECTORY with O_WRONLY.
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL ||
         error_number == ENOENT;
}

}  // namespace

struct AtomicFile::Target {
  bool exists = false;
  struct stat status {};
};

AtomicFile::AtomicFile(std::filesystem::path path) : AtomicFile(std::move(path), Options{}) {}

AtomicFile::AtomicFile(std::filesystem::path path, Options options)
    : path_(std::move(path)), options_(options) {
  Open();
}

AtomicFile::AtomicFile(const FileEntry& entry) : AtomicFile(entry, Options{}) {}

AtomicFile::AtomicFile(const FileEntry& entry, Options options) : path_(entry.path()), options_(options) {
  OpenEntry(entry);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::OpenEntry(const FileEntry& entry) {
  if (!entry.status()) {
    Fail(entry.reason());
    return;
  }
  if (entry.folder() < 0) {
    Fail(ENOENT);
    return;
  }
  folder_ = Step(FileStep::kOpenFolder, [&] { return fcntl(entry.folder(), F_DUPFD_CLOEXEC, 0); });
  if (folder_ < 0) {
    Fail(errno);
    return;
  }
  name_ = entry.name();
  read_ = entry.identity();
  if (!EntryUnchanged()) return;
  Target target;
  target.exists = entry.exists();
  target.status.st_mode = static_cast<mode_t>(S_IFREG | entry.mode());
  target.status.st_uid = static_cast<uid_t>(entry.owner());
  target.status.st_gid = static_cast<gid_t>(entry.group());
  target.status.st_nlink = static_cast<nlink_t>(entry.links());
  target.status.st_dev = static_cast<dev_t>(entry.identity().device);
  target.status.st_ino = static_cast<ino_t>(entry.identity().inode);
  const std::filesystem::path& file = entry.final_path();
  Prepare(target, file.has_parent_path() ? file.parent_path() : ".");
}

void AtomicFile::Open() {
  Target target;
  if (stat(path_.c_str(), &target.status) == 0) {
    if (S_ISDIR(target.status.st_mode)) {
      Fail("Is a folder");
      return;
    }
    if (!S_ISREG(target.status.st_mode)) {
      if (options_.special == Special::kRefuse) {
        Fail("Not a regular file");
        return;
      }
      return OpenStraight(false, S_ISFIFO(target.status.st_mode));
    }
    target.exists = true;
  } else if (errno != ENOENT) {
    Fail(errno);
    return;
  }
  std::filesystem::path file = path_;
  if (int error_number = 0; !FollowLinks(file, error_number)) {
    Fail(error_number);
    return;
  }
  if (target.exists) {
    // A link the system resolves by itself (/proc/self/fd/1) names no file
    // that could be replaced: write to what it leads to.
    struct stat resolved {};
    if (stat(file.c_str(), &resolved) != 0 || resolved.st_dev != target.status.st_dev ||
        resolved.st_ino != target.status.st_ino) {
      return OpenStraight(true, false);
    }
  }
  name_ = file.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") {
    Fail("Is a folder");
    return;
  }
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  folder_ = Step(FileStep::kOpenFolder, [&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (folder_ < 0) {
    Fail(errno);
    return;
  }
  Prepare(target, folder);
}

// The folder and the name are known: what the file keeps of the one it
// replaces, and where the content goes until the commit.
void AtomicFile::Prepare(const Target& target, const std::filesystem::path& folder) {
  if (struct stat folder {}; fstat(folder_, &folder) == 0) {
    landing_ = {true, static_cast<std::uint64_t>(folder.st_dev), static_cast<std::uint64_t>(folder.st_ino), name_,
                {target.exists, static_cast<std::uint64_t>(target.status.st_dev),
                 static_cast<std::uint64_t>(target.status.st_ino)}};
  }
  if (target.exists && !options_.permissions) {
    keep_owner_and_permissions_ = true;
    kept_mode_ = target.status.st_mode & 07777;
    kept_owner_ = target.status.st_uid;
    kept_group_ = target.status.st_gid;
  }
  parted_links_ = target.exists && target.status.st_nlink > 1;
  OpenTemporary(target, folder);
}

void AtomicFile::OpenStraight(bool truncate, bool fifo) {
  kind_ = Kind::kStraight;
  const bool wait = options_.special != Special::kWriteWithoutWaiting;
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0) | (wait ? 0 : O_NONBLOCK);
  file_ = Step(FileStep::kOpenTarget, [&] { return open(path_.c_str(), flags); });
  if (struct stat opened {}; file_ >= 0 && fstat(file_, &opened) == 0) {
    landing_.file = {true, static_cast<std::uint64_t>(opened.st_dev), static_cast<std::uint64_t>(opened.st_ino)};
  }
  if (file_ >= 0) return;
  // What a FIFO without a reader answers an open that must not wait for one.
  if (errno == ENXIO && fifo && !wait) {
    Fail("No process reads from it");
  } else {
    Fail(errno);
  }
}

void AtomicFile::OpenTemporary(const Target& target, const std::filesystem::path& folder) {
  kind_ = Kind::kReplaced;
  // A replaced file's permissions are given to it at the commit; until then
  // it is ours alone. Permissions asked for are given at once, so that the
  // umask narrows them.
  const mode_t mode = options_.permissions ? static_cast<mode_t>(*options_.permissions & 0777)
                      : target.exists     ? 0600
                                          : 0666;
  int error_number = EOPNOTSUPP;
#ifdef O_TMPFILE
  file_ = Step(FileStep::kCreateUnnamed, [&] { return openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
  error_number = errno;
#endif
  if (file_ < 0 && IsUnnamedFileUnsupported(error_number)) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string name = TemporaryName(name_);
      file_ = Step(FileStep::kCreateNamed, [&] {
        return openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
      });
      error_number = errno;
      if (file_ >= 0) {
        temporary_ = name;
        break;
      }
      if (error_number != EEXIST) break;
    }
  }
  if (file_ >= 0) return;
  if (IsFolderClosed(error_number)) {
    // A writable file there too: rewritten in place, it could be cut.
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(folder, ec).lexically_normal();
    Fail("The folder " + (ec ? folder : shown).string() + " takes no new file (" + std::strerror(error_number) +
         "), and a file is only ever replaced by a complete new one beside it: allow writing in the folder, "
         "or write elsewhere");
    return;
  }
  Fail(error_number);
}

// Once the bytes are written: a write by an unprivileged process clears the
// set-user-ID and set-group-ID bits.
bool AtomicFile::KeepOwnerAndPermissions() {
  if (!keep_owner_and_permissions_) return true;
  const auto owner = static_cast<uid_t>(kept_owner_);
  const auto group = static_cast<gid_t>(kept_group_);
  if (owner != geteuid() || group != getegid()) {
    // Only a privileged process may give a file away; a group of its own it may.
    if (fchown(file_, owner, group) != 0 && fchown(file_, static_cast<uid_t>(-1), group) != 0) errno = 0;
  }
  // After the owner: a change of owner clears those bits too.
  if (Step(FileStep::kChangeMode, [&] { return fchmod(file_, static_cast<mode_t>(kept_mode_)); }) != 0) {
    return Fail(errno);
  }
  return true;
}

outcome::Result<> AtomicFile::Closed() const {
  if (!status_) return status_;
  return outcome::Failure{path_.string() + ": Written after it was put in place"};
}

outcome::Result<> AtomicFile::Write(std::span<const std::uint8_t> bytes) {
  if (!status_ || committed_ || file_ < 0) return Closed();
  if (buffered_ + bytes.size() > kBufferSize && !Flush()) return status_;
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes.data(), bytes.size());
    return status_;
  }
  if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
  buffered_ += bytes.size();
  return status_;
}

outcome::Result<> AtomicFile::Write(std::string_view bytes) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

char* AtomicFile::Room(std::size_t size) {
  if (!status_ || committed_ || file_ < 0) return nullptr;
  if (buffered_ + size > kBufferSize && !Flush()) return nullptr;
  return reinterpret_cast<char*>(Grow(size));
}

void AtomicFile::Filled(std::size_t size) {
  buffered_ = std::min(buffered_ + size, capacity_);
}

std::uint8_t* AtomicFile::Grow(std::size_t size) {
  if (capacity_ - buffered_ < size) {
    // A flushed buffer needs its size once. Not zeroed: every byte is
    // written before it counts.
    const std::size_t capacity = std::max(buffered_ + size, kBufferSize);
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (buffered_ > 0) std::memcpy(grown.get(), buffer_.get(), buffered_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + buffered_;
}

outcome::Result<> AtomicFile::Flush() {
  if (!status_ || committed_ || file_ < 0) return Closed();
  if (buffered_ == 0) return status_;
  WriteOut(buffer_.get(), buffered_);
  buffered_ = 0;
  return status_;
}

bool AtomicFile::WriteOut(const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = Step(FileStep::kWrite, [&] { return write(file_, bytes, size); });
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      if (!AwaitRoom()) return false;
      continue;
    }
    if (written <= 0) return Fail(written == 0 ? ENOSPC : errno);
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A pipe written without waiting: it may take its time, not forever.
bool AtomicFile::AwaitRoom() {
  pollfd ready{file_, POLLOUT, 0};
  for (;;) {
    const int n = poll(&ready, 1, options_.patience_ms);
    if (n > 0) return true;  // room, or an error the next write reports
    if (n == 0) return Fail("It took nothing for " + std::to_string(options_.patience_ms) + " ms");
    if (errno != EINTR) return Fail(errno);
  }
}

outcome::Result<> AtomicFile::Commit() {
  if (!status_ || committed_ || file_ < 0) return status_;
  const auto close_straight = [&] {
    return Step(FileStep::kClose, [&] { return close(std::exchange(file_, -1)); }) == 0 || Fail(errno);
  };
  const bool done = Flush().ok() && (kind_ == Kind::kReplaced ? CommitReplace() : close_straight());
  committed_ = true;
  if (done) Discard();  // closes the folder; nothing else is left
  return status_;
}

// An unnamed file gets a name of its own before it is renamed over the target.
bool AtomicFile::LinkUnnamed() {
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(name_);
    const int linked = Step(FileStep::kLink, [&] {
#ifdef AT_EMPTY_PATH
      if (linkat(file_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
      if (errno == EEXIST) return -1;
#endif
      // Without the right to link by descriptor, through its /proc name.
      const std::string by_number = "/proc/self/fd/" + std::to_string(file_);
      return linkat(AT_FDCWD, by_number.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
    });
    error_number = errno;
    if (linked == 0) {
      temporary_ = name;
      return true;
    }
    if (error_number != EEXIST) break;
  }
  return Fail(error_number);
}

bool AtomicFile::CommitReplace() {
  if (!KeepOwnerAndPermissions()) return false;
  if (Step(FileStep::kSync, [&] { return fsync(file_); }) != 0) return Fail(errno);
  if (!EntryUnchanged()) return false;
  struct stat written {};
  if (fstat(file_, &written) != 0) return Fail(errno);
  {
    // An unnamed file has a name from here until it is the target's.
    const EndingSignalsHeld held;
    if (temporary_.empty() && !LinkUnnamed()) return false;
    if (Step(FileStep::kClose, [&] { return close(std::exchange(file_, -1)); }) != 0) return Fail(errno);
    if (Step(FileStep::kRename, [&] { return renameat(folder_, temporary_.c_str(), folder_, name_.c_str()); }) != 0) {
      return Fail(errno);
    }
    temporary_.clear();
  }
  landing_.file = {true, static_cast<std::uint64_t>(written.st_dev), static_cast<std::uint64_t>(written.st_ino)};
  // Some file systems cannot sync a folder (EINVAL); the rename stands.
  if (Step(FileStep::kSyncFolder, [&] { return fsync(folder_); }) != 0 && errno != EINVAL) return Fail(errno);
  return true;
}

// The entry the caller read still holds what it read: nothing else is ever
// replaced in its stead.
bool AtomicFile::EntryUnchanged() {
  if (!read_) return true;
  if (Step(FileStep::kCheckEntry, [] { return 0; }) != 0) return Fail(errno);
  if (const outcome::Result<> unchanged = Unchanged(folder_, name_, *read_); !unchanged) {
    return Fail(unchanged.failure().message);
  }
  return true;
}

bool AtomicFile::Fail(int error_number) { return Fail(std::strerror(error_number)); }

bool AtomicFile::Fail(const std::string& reason) {
  if (status_) {
    reason_ = reason;
    status_ = outcome::Failure{path_.string() + ": " + reason_};
  }
  Discard();
  return false;
}

void AtomicFile::Discard() {
  if (file_ >= 0) close(std::exchange(file_, -1));
  if (!temporary_.empty()) {
    unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
  }
  if (folder_ >= 0) close(std::exchange(folder_, -1));
  buffer_.reset();
  capacity_ = 0;
  buffered_ = 0;
}

outcome::Result<> WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                      AtomicFile::Options options) {
  AtomicFile file(path, options);
  if (outcome::Result<> written = file.Write(std::span(bytes)); !written) return written;
  return file.Commit();
}

outcome::Result<> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      AtomicFile::Options options) {
  AtomicFile file(path, options);
  if (outcome::Result<> written = file.Write(bytes); !written) return written;
  return file.Commit();
}

}  // namespace safe_write
