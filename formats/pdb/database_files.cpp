#include "formats/pdb/database_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

#include "formats/pdb/ascii_case.h"
#include "safe_write/atomic_file.h"

namespace pdb {
namespace {

constexpr char kPastTheEnd[] = "The file is shorter than it was when it was opened.";

class DiskFile final : public SourceFile {
 public:
  DiskFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~DiskFile() override { ::close(fd_); }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::uint64_t size() const override { return size_; }
  outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > size_ || out.size() > size_ - offset) return outcome::Failure{kPastTheEnd};
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return outcome::Failure{std::strerror(errno)};
      if (n == 0) return outcome::Failure{kPastTheEnd};
      done += static_cast<std::size_t>(n);
    }
    return {};
  }

 private:
  int fd_;
  std::uint64_t size_;
};

// What a path names instead of a regular file.
const char* NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "Is a folder";
  if (S_ISFIFO(mode)) return "Is a FIFO (named pipe), not a file";
  if (S_ISSOCK(mode)) return "Is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
  return "Is not a regular file";
}

class DiskFiles final : public FileSource {
 public:
  std::filesystem::path Find(const std::filesystem::path& folder, std::string_view name) const override {
    std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string candidate = it->path().filename().string();
      if (EqualsIgnoringCase(candidate, name)) return it->path();
    }
    return exact;
  }

  outcome::Result<std::unique_ptr<SourceFile>> Open(const std::filesystem::path& path) const override {
    // Only regular files: a folder, a pipe or a device of the same name is
    // no database, and opening a pipe or a device could wait or act. Looked
    // at first, then opened without waiting and looked at again, in case
    // the name changed hands in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return outcome::Failure{std::strerror(errno)};
    if (!S_ISREG(st.st_mode)) return outcome::Failure{NotAFile(st.st_mode)};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return outcome::Failure{std::strerror(errno)};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      const char* why = NotAFile(st.st_mode);
      ::close(fd);
      return outcome::Failure{why};
    }
    return std::make_unique<DiskFile>(fd, static_cast<std::uint64_t>(st.st_size));
  }

  outcome::Result<Replaced> Replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override {
    safe_write::AtomicFile file(path);
    if (outcome::Result<> written = file.Write(bytes); !written) return written.failure();
    if (outcome::Result<> committed = file.Commit(); !committed) return committed.failure();
    return Replaced{file.parted_links()};
  }
};

class MemoryFile final : public SourceFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return outcome::Failure{kPastTheEnd};
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return {};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

FileSource& FileSystem() {
  static DiskFiles files;
  return files;
}

void MemoryFiles::Put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  files_[path.native()].assign(bytes.begin(), bytes.end());
}

void MemoryFiles::Remove(const std::filesystem::path& path) {
  if (const auto it = files_.find(path.native()); it != files_.end()) files_.erase(it);
}

const std::vector<std::uint8_t>* MemoryFiles::Get(const std::filesystem::path& path) const {
  const auto it = files_.find(path.native());
  return it == files_.end() ? nullptr : &it->second;
}

std::filesystem::path MemoryFiles::Find(const std::filesystem::path& folder, std::string_view name) const {
  // folder / name, built as a text: a path built from pieces parses each.
  std::string wanted = folder.native();
  if (!wanted.empty() && wanted.back() != '/') wanted += '/';
  wanted += name;
  if (files_.contains(wanted)) return wanted;
  // Another file of the same folder whose name differs only in case.
  const std::size_t name_at = wanted.size() - name.size();
  for (const auto& [path, bytes] : files_) {
    if (path.size() == wanted.size() && path.compare(0, name_at, wanted, 0, name_at) == 0 &&
        EqualsIgnoringCase(std::string_view(path).substr(name_at), name)) {
      return path;
    }
  }
  return wanted;
}

outcome::Result<std::unique_ptr<SourceFile>> MemoryFiles::Open(const std::filesystem::path& path) const {
  const auto* bytes = Get(path);
  if (bytes == nullptr) return outcome::Failure{std::strerror(ENOENT)};
  return std::make_unique<MemoryFile>(*bytes);
}

outcome::Result<FileSource::Replaced> MemoryFiles::Replace(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> bytes) {
  Put(path, bytes);
  return Replaced{};
}

outcome::Result<std::vector<std::uint8_t>> ReadAll(SourceFile& file) {
  if (file.size() > std::vector<std::uint8_t>().max_size()) throw std::bad_alloc();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  if (const outcome::Result<> read = file.ReadAt(0, bytes); !read) return read.failure();
  return bytes;
}

std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name) {
  return FileSystem().Find(folder, name);
}

outcome::Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  const outcome::Result<std::unique_ptr<SourceFile>> file = FileSystem().Open(path);
  if (!file) return file.failure();
  try {
    return ReadAll(**file);
  } catch (const std::bad_alloc&) {
    return outcome::Failure{std::strerror(ENOMEM)};  // too large to hold: as unreadable
  } catch (const std::length_error&) {
    return outcome::Failure{std::strerror(ENOMEM)};
  }
}

}  // namespace pdb
