#include "platform/hotsync/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hotsync {
namespace {

outcome::Failure NotRegular(const std::filesystem::path& path) { return {path.string() + " is not a regular file"}; }

outcome::Failure Failure(const std::filesystem::path& path, int error_number) {
  return {path.string() + ": " + std::strerror(error_number)};
}

// Keeps `fd` only when it is a regular file, in blocking mode again.
outcome::Result<int> KeepRegular(int fd, const std::filesystem::path& path) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return NotRegular(path);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

outcome::Result<int> OpenRegularFile(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return Failure(path, errno);
    return -1;
  }
  return KeepRegular(fd, path);
}

outcome::Result<std::optional<std::string>> ReadSettingsFile(const std::filesystem::path& path) {
  const outcome::Result<int> opened = OpenRegularFile(path);
  if (!opened) return opened.failure();
  const int fd = *opened;
  if (fd < 0) return std::optional<std::string>();
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    outcome::Failure failure;
    if (n < 0) {
      failure = Failure(path, errno);
    } else if (content.size() + static_cast<std::size_t>(n) > kMaxSettingsFileSize) {
      failure = {path.string() + " is larger than 1 MiB, too large for a settings file"};
    } else {
      content.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    close(fd);
    return failure;
  }
  close(fd);
  return std::optional<std::string>(std::move(content));
}

outcome::Result<std::FILE*> AppendToRegularFile(const std::filesystem::path& path) {
  const int created = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (created < 0) {
    // ENXIO: a FIFO that no one reads.
    return errno == ENXIO ? NotRegular(path) : Failure(path, errno);
  }
  const outcome::Result<int> fd = KeepRegular(created, path);
  if (!fd) return fd.failure();
  std::FILE* file = fdopen(*fd, "a");
  if (file == nullptr) {
    const outcome::Failure failure = Failure(path, errno);
    close(*fd);
    return failure;
  }
  return file;
}

}  // namespace hotsync
