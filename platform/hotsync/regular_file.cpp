/*
 * Hands out descriptors and streams for regular files only. Reading and appending share one path:
 * open without waiting, then KeepRegular, which checks the type and closes what it refuses. What
 * comes back belongs to the caller, who must close it; ReadSettingsFile does so itself on every
 * return.
 */
#include "platform/hotsync/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hotsync {
namespace {

std::string NotRegular(const std::filesystem::path& path) { return path.string() + " is not a regular file"; }

std::string Failure(const std::filesystem::path& path, int error_number) {
  return path.string() + ": " + std::strerror(error_number);
}

// Keeps `fd` only when it is a regular file, in blocking mode again.
int KeepRegular(int fd, const std::filesystem::path& path, std::string& error) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = NotRegular(path);
    close(fd);
    return -1;
  }
  // O_NONBLOCK was needed for the open alone; the later reads and writes expect a blocking
  // descriptor.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, std::string& error) {
  error.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // The empty error is how callers tell a missing file, which is normal on a first run, from one
    // they must report.
    if (errno != ENOENT) error = Failure(path, errno);
    return -1;
  }
  return KeepRegular(fd, path, error);
}

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path, std::string& error) {
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Failure(path, errno);
    } else if (content.size() + static_cast<std::size_t>(n) > kMaxSettingsFileSize) {
      // Tested before the append, so content never grows past the limit: 1048576 bytes pass, one
      // more is refused.
      error = path.string() + " is larger than 1 MiB, too large for a settings file";
    } else {
      content.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    close(fd);
    return std::nullopt;
  }
  close(fd);
  return content;
}

std::FILE* AppendToRegularFile(const std::filesystem::path& path, std::string& error) {
  error.clear();
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENXIO: a FIFO that no one reads.
    error = errno == ENXIO ? NotRegular(path) : Failure(path, errno);
    return nullptr;
  }
  // A FIFO that does have a reader opens without an error, so the type still has to be checked.
  if ((fd = KeepRegular(fd, path, error)) < 0) return nullptr;
  std::FILE* file = fdopen(fd, "a");
  if (file == nullptr) {
    error = Failure(path, errno);
    // A failed fdopen does not take over the descriptor.
    close(fd);
  }
  return file;
}

}  // namespace hotsync
