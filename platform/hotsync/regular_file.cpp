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
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& error) {
  error.clear();
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = Failure(path, errno);
    return std::nullopt;
  }
  if ((fd = KeepRegular(fd, path, error)) < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Failure(path, errno);
      close(fd);
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(n));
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
  if ((fd = KeepRegular(fd, path, error)) < 0) return nullptr;
  std::FILE* file = fdopen(fd, "a");
  if (file == nullptr) {
    error = Failure(path, errno);
    close(fd);
  }
  return file;
}

std::string RefuseIfNotRegular(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (ec) return path.string() + ": " + ec.message();
  return std::filesystem::is_regular_file(status) ? std::string() : NotRegular(path);
}

}  // namespace hotsync
