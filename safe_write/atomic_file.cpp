#include "safe_write/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "safe_write/atomic_file_faults.h"

namespace handheld {
namespace {

// Fewer, larger writes: a dump or an export is megabytes.
constexpr std::size_t kBufferSize = 64 * 1024;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
// A temporary name is the file's own with a dot in front and a dot and six
// characters behind, its end cut where that would not fit into a name.
constexpr std::size_t kTemporarySuffix = 7;

FileFaultHook& Hook() {
  static FileFaultHook hook;
  return hook;
}

// Runs one system call of `step`, or fails it as the test hook asks.
template <typename Call>
auto Step(FileStep step, Call call) -> decltype(call()) {
  if (const FileFaultHook& hook = Hook()) {
    if (const int injected = hook(step)) {
      errno = injected;
      return -1;
    }
  }
  return call();
}

// Named temporary files that exist right now, for the signal handler to
// remove when the process is told to end. Slots are filled and emptied by
// normal code under pending_mutex; the handler reads those whose folder is
// set.
struct PendingFile {
  std::atomic<int> folder{-1};
  char name[NAME_MAX + 1] = {};
};
constexpr std::size_t kPendingSlots = 32;
std::array<PendingFile, kPendingSlots> pending;

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kEndingSignals.size()> previous_actions;

void RemovePendingFiles(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  for (PendingFile& p : pending) {
    const int folder = p.folder.load();
    if (folder >= 0) unlinkat(folder, p.name, 0);
  }
  errno = saved_errno;
  std::size_t i = 0;
  while (i < kEndingSignals.size() && kEndingSignals[i] != signal_number) ++i;
  if (i == kEndingSignals.size()) return;
  const struct sigaction& previous = previous_actions[i];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
  } else if (previous.sa_handler == SIG_DFL) {
    // End the way the signal would have ended the process: it is delivered
    // again once this handler returns.
    sigaction(signal_number, &previous, nullptr);
    raise(signal_number);
  }
}

// The handler is in place only while a named temporary file exists: the
// code may live in a library that is unloaded afterwards (a conduit), and
// the process's own handling of these signals is restored unchanged.
std::mutex pending_mutex;
int pending_count = 0;

void InstallSignalHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    previous_actions[i] = current;
    // An ignored signal ends nothing.
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_sigaction = RemovePendingFiles;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (const int s : kEndingSignals) sigaddset(&ours.sa_mask, s);
    sigaction(kEndingSignals[i], &ours, nullptr);
  }
}

void RestoreSignalHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    // One installed after ours stays.
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == RemovePendingFiles) {
      sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
    }
  }
}

void AddPending(int folder, const std::string& name) {
  const std::lock_guard lock(pending_mutex);
  for (PendingFile& p : pending) {
    if (p.folder.load() >= 0) continue;
    std::memcpy(p.name, name.c_str(), name.size() + 1);
    p.folder.store(folder);
    if (pending_count++ == 0) InstallSignalHandlers();
    return;
  }
  // Every slot taken: this one file goes unguarded.
}

void RemovePending(int folder, const std::string& name) {
  const std::lock_guard lock(pending_mutex);
  for (PendingFile& p : pending) {
    if (p.folder.load() != folder || name != p.name) continue;
    p.folder.store(-1);
    if (--pending_count == 0) RestoreSignalHandlers();
    return;
  }
}

// Holds the ending signals back in this thread while a temporary name
// comes or goes together with its pending entry.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int s : kEndingSignals) sigaddset(&ending, s);
    pthread_sigmask(SIG_BLOCK, &ending, &saved_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

std::string TemporaryName(const std::string& name) {
  thread_local std::minstd_rand random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string temporary = ".";
  temporary.append(name, 0, std::min(name.size(), static_cast<std::size_t>(NAME_MAX) - kTemporarySuffix - 1));
  temporary += '.';
  for (int i = 0; i < 6; ++i) temporary += kCharacters[random() % (sizeof kCharacters - 1)];
  return temporary;
}

// The file a chain of symbolic links finally names (which need not exist);
// `path` itself when it is no link.
bool FollowLinks(std::filesystem::path& path, int& error_number) {
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
      if (errno == ENOENT) return true;
      error_number = errno;
      return false;
    }
    if (!S_ISLNK(link.st_mode)) return true;
    if (hops == kMaxLinks) {
      error_number = ELOOP;
      return false;
    }
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) {
      error_number = ec.value();
      return false;
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

bool IsUnnamedFileUnsupported(int error_number) {
  // EISDIR: a kernel that knows no O_TMPFILE sees O_DIRECTORY with O_WRONLY.
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL ||
         error_number == ENOENT;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { Hook() = std::move(hook); }

struct AtomicFile::Target {
  bool exists = false;
  struct stat status {};
};

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) { Open(); }

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Open() {
  Target target;
  if (stat(path_.c_str(), &target.status) == 0) {
    if (S_ISDIR(target.status.st_mode)) {
      Fail("Is a folder");
      return;
    }
    if (!S_ISREG(target.status.st_mode)) return OpenStraight(false);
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
      return OpenStraight(true);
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
  if (target.exists) {
    keep_owner_and_permissions_ = true;
    kept_mode_ = target.status.st_mode & 07777;
    kept_owner_ = target.status.st_uid;
    kept_group_ = target.status.st_gid;
  }
  // Replacing one name of a file with several would part it from the others.
  if (target.exists && target.status.st_nlink > 1) return OpenInPlace();
  OpenTemporary(target);
}

void AtomicFile::OpenStraight(bool truncate) {
  mode_ = Mode::kStraight;
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  file_ = Step(FileStep::kOpenTarget, [&] { return open(path_.c_str(), flags); });
  if (file_ < 0) Fail(errno);
}

void AtomicFile::OpenInPlace() {
  mode_ = Mode::kInPlace;
  file_ = Step(FileStep::kOpenTarget,
               [&] { return openat(folder_, name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW); });
  if (file_ < 0) Fail(errno);
}

void AtomicFile::OpenTemporary(const Target& target) {
  mode_ = Mode::kReplace;
  // A replaced file's permissions are given to it at the commit; until then it is ours alone.
  const mode_t mode = target.exists ? 0600 : 0666;
  int error_number = EOPNOTSUPP;
#ifdef O_TMPFILE
  file_ = Step(FileStep::kCreateUnnamed, [&] { return openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
  error_number = errno;
#endif
  if (file_ < 0 && IsUnnamedFileUnsupported(error_number)) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string name = TemporaryName(name_);
      const SignalsHeld held;
      file_ = Step(FileStep::kCreateNamed, [&] {
        return openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
      });
      error_number = errno;
      if (file_ >= 0) {
        temporary_ = name;
        AddPending(folder_, temporary_);
        break;
      }
      if (error_number != EEXIST) break;
    }
  }
  if (file_ < 0) {
    // A writable file in a folder that takes no new files.
    if ((error_number == EACCES || error_number == EPERM) && target.exists) return OpenInPlace();
    Fail(error_number);
  }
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

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
  if (failed() || committed_ || file_ < 0) return false;
  if (mode_ != Mode::kInPlace) {
    if (buffered_ + bytes.size() > kBufferSize && !Flush()) return false;
    if (bytes.size() >= kBufferSize) return WriteOut(bytes.data(), bytes.size());
  }
  if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
  buffered_ += bytes.size();
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

char* AtomicFile::Room(std::size_t size) {
  if (failed() || committed_ || file_ < 0) return nullptr;
  if (mode_ != Mode::kInPlace && buffered_ + size > kBufferSize && !Flush()) return nullptr;
  return reinterpret_cast<char*>(Grow(size));
}

void AtomicFile::Filled(std::size_t size) {
  buffered_ = std::min(buffered_ + size, capacity_);
}

std::uint8_t* AtomicFile::Grow(std::size_t size) {
  if (capacity_ - buffered_ < size) {
    // Doubling for content held whole; a flushed buffer needs its size once.
    // Not zeroed: every byte is written before it counts.
    const std::size_t capacity =
        std::max({buffered_ + size, kBufferSize, mode_ == Mode::kInPlace ? 2 * capacity_ : 0});
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (buffered_ > 0) std::memcpy(grown.get(), buffer_.get(), buffered_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + buffered_;
}

bool AtomicFile::Flush() {
  if (failed() || committed_ || file_ < 0) return false;
  if (mode_ == Mode::kInPlace || buffered_ == 0) return true;
  const bool written = WriteOut(buffer_.get(), buffered_);
  buffered_ = 0;
  return written;
}

bool AtomicFile::WriteOut(const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = Step(FileStep::kWrite, [&] { return write(file_, bytes, size); });
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(written == 0 ? ENOSPC : errno);
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string AtomicFile::Commit() {
  if (failed() || committed_ || file_ < 0) return error_;
  bool done = false;
  switch (mode_) {
    case Mode::kStraight:
      done = Flush() && (Step(FileStep::kClose, [&] { return close(std::exchange(file_, -1)); }) == 0 || Fail(errno));
      break;
    case Mode::kReplace:
      done = Flush() && CommitReplace();
      break;
    case Mode::kInPlace:
      done = CommitInPlace();
      break;
  }
  committed_ = true;
  if (done) Discard();  // closes the folder; nothing else is left
  return error_;
}

bool AtomicFile::NameTemporary() {
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(name_);
    const SignalsHeld held;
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
      AddPending(folder_, temporary_);
      return true;
    }
    if (error_number != EEXIST) break;
  }
  return Fail(error_number);
}

bool AtomicFile::CommitReplace() {
  if (!KeepOwnerAndPermissions()) return false;
  if (Step(FileStep::kSync, [&] { return fsync(file_); }) != 0) return Fail(errno);
  if (temporary_.empty() && !NameTemporary()) return false;
  if (Step(FileStep::kClose, [&] { return close(std::exchange(file_, -1)); }) != 0) return Fail(errno);
  {
    const SignalsHeld held;
    if (Step(FileStep::kRename, [&] { return renameat(folder_, temporary_.c_str(), folder_, name_.c_str()); }) != 0) {
      return Fail(errno);
    }
    RemovePending(folder_, temporary_);
    temporary_.clear();
  }
  // Some file systems cannot sync a folder (EINVAL); the rename stands.
  if (Step(FileStep::kSyncFolder, [&] { return fsync(folder_); }) != 0 && errno != EINVAL) return Fail(errno);
  return true;
}

bool AtomicFile::CommitInPlace() {
  const auto size = static_cast<off_t>(buffered_);
  // Room first, so that a full disk fails before a byte of the file changed.
#ifdef __linux__
  if (size > 0 && Step(FileStep::kAllocate, [&] { return fallocate(file_, 0, 0, size); }) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return Fail(errno);
  }
#endif
  std::size_t done = 0;
  while (done < buffered_) {
    const ssize_t written = Step(FileStep::kWrite, [&] {
      return pwrite(file_, buffer_.get() + done, buffered_ - done, static_cast<off_t>(done));
    });
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(written == 0 ? ENOSPC : errno);
    done += static_cast<std::size_t>(written);
  }
  if (Step(FileStep::kTruncate, [&] { return ftruncate(file_, size); }) != 0) return Fail(errno);
  // The writes cleared any set-ID bits; the owner may set them again.
  if (struct stat now {}; fstat(file_, &now) == 0 && (now.st_mode & 07777) != kept_mode_) {
    if (fchmod(file_, static_cast<mode_t>(kept_mode_)) != 0) errno = 0;
  }
  if (Step(FileStep::kSync, [&] { return fsync(file_); }) != 0) return Fail(errno);
  if (Step(FileStep::kClose, [&] { return close(std::exchange(file_, -1)); }) != 0) return Fail(errno);
  return true;
}

bool AtomicFile::Fail(int error_number) { return Fail(std::strerror(error_number)); }

bool AtomicFile::Fail(const std::string& reason) {
  if (error_.empty()) {
    reason_ = reason;
    error_ = path_.string() + ": " + reason_;
  }
  Discard();
  return false;
}

void AtomicFile::Discard() {
  if (file_ >= 0) close(std::exchange(file_, -1));
  if (!temporary_.empty()) {
    const SignalsHeld held;
    unlinkat(folder_, temporary_.c_str(), 0);
    RemovePending(folder_, temporary_);
    temporary_.clear();
  }
  if (folder_ >= 0) close(std::exchange(folder_, -1));
  buffer_.reset();
  capacity_ = 0;
  buffered_ = 0;
}

std::string WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  AtomicFile file(path);
  file.Write(std::span(bytes));
  return file.Commit();
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  AtomicFile file(path);
  file.Write(bytes);
  return file.Commit();
}

}  // namespace handheld
