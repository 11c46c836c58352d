/*
 * Opens, reads and replaces files, turning away anything that is not regular. The two open
 * functions hand their new descriptor to KeepRegular, which owns it from then on and closes it on
 * refusal. ReadSettingsFile keeps the entry beside the content, because WriteBack replaces the
 * file through that entry and not through the path.
 */
#include "platform/hotsync/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "safe_write/atomic_file.h"

namespace hotsync {
namespace {

outcome::Failure NotRegular(const std::filesystem::path& path) { return {path.string() + " is not a regular file"}; }

outcome::Failure Failure(const std::filesystem::path& path, int error_number) {
  return {path.string() + ": " + std::strerror(error_number)};
}

// Keeps `fd` only when it is a regular file, in blocking mode again.
outcome::Result<int> KeepRegular(int fd, const std::filesystem::path& path) {
  struct stat info {};
  // A failed fstat is reported as "not a regular file" too.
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
    // A missing file is a success holding -1, so callers must test the value as well as the
    // result.
    if (errno != ENOENT) return Failure(path, errno);
    return -1;
  }
  return KeepRegular(fd, path);
}

outcome::Result<SettingsFile> ReadSettingsFile(const std::filesystem::path& path) {
  SettingsFile file{safe_write::FileEntry(path), {}};
  if (file.entry.not_a_file()) return NotRegular(path);
  if (!file.entry.status()) return file.entry.status().failure();
  if (!file.entry.exists()) return file;
  // Exactly 1048576 bytes still pass. ReadAll gets the same limit, since the size was taken before
  // the read.
  if (file.entry.size() > kMaxSettingsFileSize) {
    return outcome::Failure{path.string() + " is larger than 1 MiB, too large for a settings file"};
  }
  outcome::Result<std::string> content = file.entry.ReadAll(kMaxSettingsFileSize, "a settings file");
  if (!content) return content.failure();
  file.content = *std::move(content);
  return file;
}

outcome::Result<WrittenBack> WriteBack(const SettingsFile& file, std::string_view content) {
  safe_write::AtomicFile written(file.entry);
  if (outcome::Result<> wrote = written.Write(content); !wrote) return wrote.failure();
  if (outcome::Result<> committed = written.Commit(); !committed) return committed.failure();
  return WrittenBack{written.parted_links()};
}

outcome::Result<std::FILE*> AppendToRegularFile(const std::filesystem::path& path) {
  // A FIFO that has a reader opens without error here and is refused by KeepRegular instead.
  const int created = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (created < 0) {
    // ENXIO: a FIFO that no one reads.
    return errno == ENXIO ? NotRegular(path) : Failure(path, errno);
  }
  const outcome::Result<int> fd = KeepRegular(created, path);
  if (!fd) return fd.failure();
  std::FILE* file = fdopen(*fd, "a");
  if (file == nullptr) {
    // The message is built before close, which may change errno. After a successful fdopen the
    // stream owns the descriptor, and fclose closes both.
    const outcome::Failure failure = Failure(path, errno);
    close(*fd);
    return failure;
  }
  return file;
}

}  // namespace hotsync
