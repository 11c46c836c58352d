/*
 * Builds a folder under a temporary name beside its target and renames it into place, so the
 * target name appears in one step. The constructor opens the parent, makes the temporary folder
 * and holds ending signals back; Add and AddLink fill it through its descriptor; Commit syncs,
 * renames and syncs the parent. The steps share one status: the first failure is kept, removes
 * what was built and makes later calls return it. The free functions add a further name to a file,
 * take a folder away by rename and then removal, and recognise temporary names.
 */
#include "safe_write/atomic_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "safe_write/atomic_file.h"
#include "safe_write/file_entry.h"

namespace safe_write {
namespace {

using detail::Step;

constexpr int kNameAttempts = 100;

// What link() answers where the file system keeps no second name for a file.
bool HasNoHardLinks(int error_number) {
  // Each of these leads the callers to copy the bytes instead. EXDEV means the two names lie on
  // different file systems, EMLINK that the file can take no more links. Other errors, such as
  // ENOENT or EEXIST, are reported as they are.
  return error_number == EPERM || error_number == EXDEV || error_number == EMLINK ||
         error_number == EOPNOTSUPP || error_number == ENOSYS;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The whole regular file `path` (its links followed), opened without
// waiting: a FIFO put there never holds up the copy. A failure is
// "<path>: <reason>".
outcome::Result<std::string> ReadRegularFile(const std::filesystem::path& path) {
  FileEntry entry(path);
  if (entry.status() && !entry.exists()) return outcome::Failure{path.string() + ": " + std::strerror(ENOENT)};
  // The limit is the largest 64-bit number, so no size is refused here.
  return entry.ReadAll(std::numeric_limits<std::uint64_t>::max(), "a copy");
}

// On false, errno still holds the reason; callers must read it before another call changes it.
bool SyncFolder(int fd) {
  // Some file systems cannot sync a folder (EINVAL); what was done stands.
  return Step(FileStep::kSyncFolder, [&] { return fsync(fd); }) == 0 || errno == EINVAL;
}

outcome::Failure FailureOf(const std::filesystem::path& path, int error_number) {
  return {path.string() + ": " + std::strerror(error_number)};
}

}  // namespace

AtomicFolder::AtomicFolder(std::filesystem::path path) : path_(std::move(path)) {
  const std::filesystem::path parent = FolderOf(path_);
  parent_ = Step(FileStep::kOpenFolder, [&] { return open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (parent_ < 0) {
    Fail(errno, path_.string());
    return;
  }
  // From the temporary folder's first moment to its rename.
  held_.emplace();
  // Stays EEXIST if every attempt meets a taken name, so that is the reason then reported.
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && temporary_.empty(); ++attempt) {
    const std::string name = detail::TemporaryName(path_.filename().string());
    if (Step(FileStep::kMakeFolder, [&] { return mkdirat(parent_, name.c_str(), 0777); }) == 0) {
      temporary_ = name;
    } else if ((error_number = errno) != EEXIST) {
      break;
    }
  }
  if (temporary_.empty()) {
    Fail(error_number, path_.string());
    return;
  }
  // From here files are created relative to this descriptor, not by path. O_NOFOLLOW makes the
  // open fail if a link has taken the temporary name.
  folder_ = Step(FileStep::kOpenFolder,
                 [&] { return openat(parent_, temporary_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW); });
  if (folder_ < 0) Fail(errno, path_.string());
}

AtomicFolder::~AtomicFolder() { Discard(); }

outcome::Result<> AtomicFolder::Add(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!status_) return status_;
  return WriteFile(std::string(name), bytes);
}

outcome::Result<> AtomicFolder::AddLink(std::string_view name, const std::filesystem::path& existing) {
  if (!status_) return status_;
  const std::string file(name);
  if (Step(FileStep::kHardLink, [&] {
        return linkat(AT_FDCWD, existing.c_str(), folder_, file.c_str(), AT_SYMLINK_FOLLOW);
      }) == 0) {
    return status_;
  }
  // A real error discards the whole folder; the copy below is for file systems or files that take
  // no further link.
  if (!HasNoHardLinks(errno)) return Fail(errno, (path_ / file).string());
  const outcome::Result<std::string> bytes = ReadRegularFile(existing);
  if (!bytes) return Fail(bytes.failure());
  return WriteFile(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

outcome::Result<> AtomicFolder::WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string what = (path_ / name).string();
  // O_EXCL means that adding the same name twice fails with EEXIST, which, like any failure here,
  // gives up the whole folder.
  const int fd = Step(FileStep::kCreateNamed, [&] {
    return openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
  });
  if (fd < 0) return Fail(errno, what);
  const std::uint8_t* at = bytes.data();
  for (std::size_t left = bytes.size(); left > 0;) {
    // write may take less than asked: with 10000 bytes left and 4096 taken, `at` moves on 4096 and
    // the next round offers the remaining 5904.
    const ssize_t written = Step(FileStep::kWrite, [&] { return write(fd, at, left); });
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so a full disk is reported. errno is saved because
      // close may change it.
      const int error_number = written == 0 ? ENOSPC : errno;
      close(fd);
      return Fail(error_number, what);
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  if (Step(FileStep::kSync, [&] { return fsync(fd); }) != 0) {
    const int error_number = errno;
    close(fd);
    return Fail(error_number, what);
  }
  if (Step(FileStep::kClose, [&] { return close(fd); }) != 0) return Fail(errno, what);
  return status_;
}

outcome::Result<> AtomicFolder::Commit() {
  if (!status_) return status_;
  // The folder's entries go to disk before the rename, so that after a power loss the final name
  // does not lead to a folder with files missing.
  if (!SyncFolder(folder_)) return Fail(errno, path_.string());
  const std::string name = path_.filename().string();
  if (Step(FileStep::kRename, [&] { return renameat(parent_, temporary_.c_str(), parent_, name.c_str()); }) != 0) {
    return Fail(errno, path_.string());
  }
  // With the name cleared, Discard has nothing to remove. A failed sync of the parent below is
  // therefore reported, but the folder stays in place under its final name.
  temporary_.clear();
  held_.reset();
  if (!SyncFolder(parent_)) return Fail(errno, path_.string());
  Discard();
  return status_;
}

const outcome::Result<>& AtomicFolder::Fail(int error_number, const std::string& what) {
  return Fail(outcome::Failure{what + ": " + std::strerror(error_number)});
}

const outcome::Result<>& AtomicFolder::Fail(outcome::Failure failure) {
  // A later failure does not replace the first one.
  if (status_) status_ = std::move(failure);
  Discard();
  return status_;
}

// Can run repeatedly: descriptors become -1 and the name is emptied once dealt with. The signals
// are let go last, so one that arrived meanwhile takes effect after the temporary folder's
// removal.
void AtomicFolder::Discard() {
  if (folder_ >= 0) close(std::exchange(folder_, -1));
  if (!temporary_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FolderOf(path_) / temporary_, ignored);
    temporary_.clear();
  }
  if (parent_ >= 0) close(std::exchange(parent_, -1));
  held_.reset();
}

outcome::Result<> AddName(const std::filesystem::path& existing, const std::filesystem::path& path) {
  if (Step(FileStep::kHardLink, [&] { return linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(),
                                                    AT_SYMLINK_FOLLOW); }) != 0) {
    if (!HasNoHardLinks(errno)) return FailureOf(path, errno);
    // As link() refuses it: any entry there, a dangling link too.
    if (struct stat taken {}; lstat(path.c_str(), &taken) == 0) return FailureOf(path, EEXIST);
    // The entry as it is now, empty: the copy refuses what takes the name meanwhile.
    const FileEntry target(path);
    const outcome::Result<std::string> bytes = ReadRegularFile(existing);
    if (!bytes) return bytes.failure();
    AtomicFile copy(target);
    if (outcome::Result<> written = copy.Write(*bytes); !written) return written;
    return copy.Commit();
  }
  // A new hard link is an entry in this folder, so the folder is what must be synced. The copy
  // above returned through Commit, which does its own syncing.
  const std::filesystem::path folder = FolderOf(path);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailureOf(folder, errno);
  const bool synced = SyncFolder(fd);
  // Saved before close, which may overwrite it.
  const int error_number = errno;
  close(fd);
  if (!synced) return FailureOf(path, error_number);
  return {};
}

outcome::Result<> RemoveFolder(const std::filesystem::path& path) {
  const std::filesystem::path parent = FolderOf(path);
  const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailureOf(parent, errno);
  outcome::Result<> removed;
  std::string name;
  {
    // Signals wait just for the rename, not for the removal, which can take long; an interruption
    // there leaves remains under the temporary name.
    const detail::EndingSignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts && name.empty(); ++attempt) {
      const std::string temporary = detail::TemporaryName(path.filename().string());
      if (Step(FileStep::kRename, [&] {
            // RENAME_NOREPLACE turns a taken temporary name into EEXIST and another attempt; a
            // plain rename would replace an empty folder of that name.
            return renameat2(fd, path.filename().c_str(), fd, temporary.c_str(), RENAME_NOREPLACE);
          }) == 0) {
        name = temporary;
      } else if (errno != EEXIST) {
        removed = FailureOf(path, errno);
        break;
      }
    }
  }
  if (!name.empty()) {
    std::error_code ec;
    if (Step(FileStep::kRemove, [&] {
          std::filesystem::remove_all(parent / name, ec);
          // remove_all reports through `ec`; this turns it into the -1 and errno of a system call,
          // as the other steps give.
          return ec ? (errno = ec.value(), -1) : 0;
        }) != 0) {
      removed = FailureOf(parent / name, errno);
    } else if (!SyncFolder(fd)) {
      removed = FailureOf(parent, errno);
    }
  }
  close(fd);
  return removed;
}

std::optional<std::string_view> TemporaryNameStem(std::string_view name) {
  constexpr std::size_t kSuffix = detail::kTemporarySuffix;
  // The suffix counts its dot, so it is 7 long for six characters, and the shortest match has a
  // leading dot and one character before it. ".report.a1b2c3" has 14 characters: the dot at index
  // 7 fits, and the stem is the 14 - 1 - 7 = 6 characters from index 1, "report".
  if (name.size() < 2 + kSuffix || name[0] != '.' || name[name.size() - kSuffix] != '.') return std::nullopt;
  for (const char c : name.substr(name.size() - kSuffix + 1)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
  }
  return name.substr(1, name.size() - 1 - kSuffix);
}

bool IsTemporaryName(std::string_view name) { return TemporaryNameStem(name).has_value(); }

}  // namespace safe_write
