#include "platform/hotsync/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "safe_write/atomic_file.h"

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

int OpenRegularFile(const std::filesystem::path& path, std::string& error) {
  error.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = Failure(path, errno);
    return -1;
  }
  return KeepRegular(fd, path, error);
}

std::optional<SettingsFile> ReadSettingsFile(const std::filesystem::path& path, std::string& error) {
  error.clear();
  SettingsFile file{safe_write::FileEntry(path), {}};
  if (file.entry.not_a_file()) {
    error = NotRegular(path);
    return std::nullopt;
  }
  if (file.entry.failed()) {
    error = file.entry.error();
    return std::nullopt;
  }
  if (!file.entry.exists()) return file;
  std::optional<std::string> content = file.entry.ReadAll(kMaxSettingsFileSize, "a settings file");
  if (!content) {
    error = file.entry.size() > kMaxSettingsFileSize
                ? path.string() + " is larger than 1 MiB, too large for a settings file"
                : file.entry.error();
    return std::nullopt;
  }
  file.content = std::move(*content);
  return file;
}

std::string WriteBack(const SettingsFile& file, std::string_view content, bool* parted_links) {
  safe_write::AtomicFile written(file.entry);
  written.Write(content);
  std::string error = written.Commit();
  if (parted_links != nullptr) *parted_links = error.empty() && written.parted_links();
  return error;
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

}  // namespace hotsync
