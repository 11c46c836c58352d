/*
 * Opens what a path finally names, reads it, and later tells whether the same file is still there.
 * Open follows the links, holds the folder and the file by descriptor, and records the file's
 * device and inode; ReadAll reads through the held descriptor. An entry ends up in one of three
 * states: a file held open, nothing there (status still good), or refused with a reason. Unchanged
 * compares a recorded identity with what the name holds now, and LandingOf works out where a path
 * leads without keeping anything open.
 */
#include "safe_write/file_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace safe_write {
namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
constexpr std::size_t kReadPiece = 64 * 1024;

// "a FIFO (named pipe)": what a mode names, for the sentences below.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  // "another file", because this completes "Replaced by ..." when a regular file with a different
  // identity has the name.
  if (S_ISREG(mode)) return "another file";
  return "something that is not a file";
}

EntryIdentity IdentityOf(const struct stat& status) {
  return {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Inode numbers repeat between file systems, so the device must match too. An identity of nothing
// matches no file.
bool SameFile(const struct stat& status, const EntryIdentity& identity) {
  return identity.exists && static_cast<std::uint64_t>(status.st_dev) == identity.device &&
         static_cast<std::uint64_t>(status.st_ino) == identity.inode;
}

int OpenFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

// Rewrites `path` in place, one link per round. A missing end is a success: the path then names
// the file that could be created there, as with a dangling link.
bool FollowLinks(std::filesystem::path& path, int& error_number) {
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
      if (errno == ENOENT) return true;
      error_number = errno;
      return false;
    }
    if (!S_ISLNK(link.st_mode)) return true;
    // Checked after lstat, so 40 links may be followed and a 41st gives ELOOP; a loop of links
    // ends here too.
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
    // A relative link counts from the folder that holds it: /a/b/link pointing to ../c becomes
    // /a/b/../c.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

const char* NotAFile(std::uint32_t mode) {
  const auto m = static_cast<mode_t>(mode);
  if (S_ISDIR(m)) return "Is a folder";
  if (S_ISFIFO(m)) return "Is a FIFO (named pipe), not a file";
  if (S_ISSOCK(m)) return "Is a socket, not a file";
  if (S_ISCHR(m) || S_ISBLK(m)) return "Is a device, not a file";
  if (S_ISLNK(m)) return "Is a symbolic link, not a file";
  return "Is not a regular file";
}

// Looks at the name in the held folder without following a link, so a link put there counts as a
// replacement. Nothing then and nothing now is also unchanged.
outcome::Result<> Unchanged(int folder, const std::string& name, const EntryIdentity& read) {
  struct stat now {};
  if (fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return outcome::Failure{std::strerror(errno)};
    if (read.exists) return outcome::Failure{"Removed since it was read"};
    return {};
  }
  if (!read.exists) {
    return outcome::Failure{std::string("Created as ") + (S_ISREG(now.st_mode) ? "a file" : KindOf(now.st_mode)) +
                            " since it was read"};
  }
  // Identity alone decides: a file whose bytes were changed in place keeps its inode and passes,
  // while one renamed over it does not.
  if (S_ISREG(now.st_mode) && SameFile(now, read)) return {};
  return outcome::Failure{std::string("Replaced by ") + KindOf(now.st_mode) + " since it was read"};
}

// final_path_ is copied from path_, not from the moved-from parameter, so path_ must stay declared
// before it.
FileEntry::FileEntry(std::filesystem::path path) : path_(std::move(path)), final_path_(path_) { Open(); }

FileEntry::~FileEntry() { Close(); }

// The descriptors are exchanged for -1, so that the source's destructor does not close what this
// entry now owns.
FileEntry::FileEntry(FileEntry&& other) noexcept
    : path_(std::move(other.path_)),
      final_path_(std::move(other.final_path_)),
      folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      file_(std::exchange(other.file_, -1)),
      identity_(other.identity_),
      size_(other.size_),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_),
      links_(other.links_),
      not_a_file_(other.not_a_file_),
      status_(std::move(other.status_)),
      reason_(std::move(other.reason_)) {}

FileEntry& FileEntry::operator=(FileEntry&& other) noexcept {
  // Moving onto itself would otherwise close the descriptors it is about to take.
  if (this != &other) {
    Close();
    path_ = std::move(other.path_);
    final_path_ = std::move(other.final_path_);
    folder_ = std::exchange(other.folder_, -1);
    name_ = std::move(other.name_);
    file_ = std::exchange(other.file_, -1);
    identity_ = other.identity_;
    size_ = other.size_;
    mode_ = other.mode_;
    owner_ = other.owner_;
    group_ = other.group_;
    links_ = other.links_;
    not_a_file_ = other.not_a_file_;
    status_ = std::move(other.status_);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

void FileEntry::Close() {
  if (file_ >= 0) close(std::exchange(file_, -1));
  if (folder_ >= 0) close(std::exchange(folder_, -1));
}

// Messages name the path as the caller gave it, not where its links led. The file is closed, which
// makes later reads fail, while the folder stays open until Close.
void FileEntry::Refuse(std::string reason) {
  reason_ = std::move(reason);
  status_ = outcome::Failure{path_.string() + ": " + reason_};
  if (file_ >= 0) close(std::exchange(file_, -1));
}

void FileEntry::Open() {
  if (int error_number = 0; !FollowLinks(final_path_, error_number)) return Refuse(std::strerror(error_number));
  name_ = final_path_.filename().string();
  // A path such as "dir/" or ".." has no file name to look up in a folder, so it is refused as a
  // folder.
  if (name_.empty() || name_ == "." || name_ == "..") return Refuse(NotAFile(S_IFDIR));
  folder_ = OpenFolderOf(final_path_);
  if (folder_ < 0) {
    // Nothing there, and nothing can be put there until the folder is made.
    if (errno != ENOENT) Refuse(std::strerror(errno));
    return;
  }
  // Looked at first: opening a device could act, and a link here now
  // appeared after the chain was followed.
  struct stat seen {};
  // A missing name leaves the status good and the folder held: the entry is empty, not failed.
  if (fstatat(folder_, name_.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) Refuse(std::strerror(errno));
    return;
  }
  if (!S_ISREG(seen.st_mode)) {
    not_a_file_ = true;
    return Refuse(NotAFile(seen.st_mode));
  }
  // The name may have changed hands since the look above: O_NONBLOCK keeps a FIFO from holding up
  // the open, O_NOFOLLOW refuses a link, and O_NOCTTY keeps a terminal from becoming the process's
  // own.
  file_ = openat(folder_, name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (file_ < 0 || fstat(file_, &opened) != 0) return Refuse(std::strerror(errno));
  // The descriptor must be the very file looked at; another regular file under the name is refused
  // as well.
  if (!S_ISREG(opened.st_mode) || !SameFile(opened, IdentityOf(seen))) {
    not_a_file_ = !S_ISREG(opened.st_mode);
    return Refuse(not_a_file_ ? NotAFile(opened.st_mode) : "Replaced while it was opened");
  }
  // The flag was needed for the open alone.
  if (const int flags = fcntl(file_, F_GETFL); flags != -1) fcntl(file_, F_SETFL, flags & ~O_NONBLOCK);
  identity_ = IdentityOf(opened);
  size_ = static_cast<std::uint64_t>(opened.st_size);
  // Drops the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky:
  // 0100644 becomes 0644.
  mode_ = static_cast<std::uint32_t>(opened.st_mode & 07777);
  owner_ = static_cast<std::uint32_t>(opened.st_uid);
  group_ = static_cast<std::uint32_t>(opened.st_gid);
  links_ = static_cast<std::uint64_t>(opened.st_nlink);
}

outcome::Result<std::string> FileEntry::ReadAll(std::uint64_t limit, std::string_view kind) {
  if (file_ < 0) {
    // An empty entry becomes a refused one on its first read; an entry already refused keeps its
    // earlier reason.
    if (status_) Refuse(std::strerror(ENOENT));
    return status_.failure();
  }
  const auto too_large = [&] {
    // A limit of 8388608 reads "Larger than 8 MiB", one of 1000 "Larger than 1000 bytes".
    const bool mebibytes = limit % (1 << 20) == 0;
    Refuse("Larger than " + std::to_string(mebibytes ? limit >> 20 : limit) + (mebibytes ? " MiB" : " bytes") +
           ", too large for " + std::string(kind));
    return status_.failure();
  };
  // A sparse file of gigabytes takes no room on disk and would take it all in memory.
  if (size_ > limit) return too_large();
  std::string content;
  content.reserve(static_cast<std::size_t>(size_));
  for (char piece[kReadPiece];;) {
    // The offset is the number of bytes gathered so far, so the descriptor's own position is not
    // used and a second ReadAll starts from the beginning again.
    const ssize_t n = pread(file_, piece, sizeof piece, static_cast<off_t>(content.size()));
    if (n == 0) return content;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Refuse(std::strerror(errno));
      return status_.failure();
    }
    // It may have grown since it was opened.
    if (content.size() + static_cast<std::size_t>(n) > limit) return too_large();
    content.append(piece, static_cast<std::size_t>(n));
  }
}

// Gives nothing when the links cannot be followed or the folder cannot be opened. A missing file
// still has a landing: its folder and name, with `file` left as it was constructed.
std::optional<Landing> LandingOf(const std::filesystem::path& path) {
  std::filesystem::path file = path;
  if (int error_number = 0; !FollowLinks(file, error_number)) return std::nullopt;
  const int folder = OpenFolderOf(file);
  if (folder < 0) return std::nullopt;
  Landing landing;
  struct stat status {};
  const bool found = fstat(folder, &status) == 0;
  landing.in_folder = found;
  landing.folder_device = static_cast<std::uint64_t>(status.st_dev);
  landing.folder_inode = static_cast<std::uint64_t>(status.st_ino);
  landing.name = file.filename().string();
  // Reuses `status`, so the folder's numbers must be copied out before this call.
  if (found && fstatat(folder, landing.name.c_str(), &status, 0) == 0) landing.file = IdentityOf(status);
  close(folder);
  if (!found) return std::nullopt;
  return landing;
}

}  // namespace safe_write
