/*
 * Collects a file's bytes in a temporary sibling and renames it over the target at the end.
 * `file_` doubles as the state: once it is null, after a failure or a Commit, Write refuses and
 * Commit just returns the stored error.
 */
#include "handheld/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace handheld {

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
  std::random_device entropy;
  // Appended piece by piece: "." + string trips a false -Wrestrict in GCC 12.
  std::string name = ".";
  name += path_.filename().string();
  name += '.';
  name += std::to_string(entropy());
  name += ".tmp";
  temp_ = path_.parent_path() / name;
  // The x makes fopen fail when the name is already taken, instead of emptying a file another
  // writer may be using.
  file_ = std::fopen(temp_.string().c_str(), "wbx");
  if (file_ == nullptr) error_ = temp_.string() + ": " + std::strerror(errno);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const std::string& what, int error_number) {
  if (error_.empty()) error_ = what + ": " + std::strerror(error_number);
  Discard();
}

void AtomicFile::Discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
}

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
  if (file_ == nullptr) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    Fail(temp_.string(), errno);
    return false;
  }
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string AtomicFile::Commit() {
  if (file_ == nullptr) return error_;
  // Cleared before closing, so the destructor's Discard does not close the stream a second time.
  std::FILE* f = std::exchange(file_, nullptr);
  // fclose flushes what is still buffered, so a full disk may show only here; the rename has to
  // wait for its result.
  if (std::fclose(f) != 0) {
    const int close_errno = errno;
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    error_ = temp_.string() + ": " + std::strerror(close_errno);
    return error_;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    error_ = path_.string() + ": " + ec.message();
  }
  return error_;
}

std::string WriteFileAtomically(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes) {
  AtomicFile file(path);
  // The result can be ignored because Commit returns the error a failed write has stored.
  file.Write(std::span(bytes));
  return file.Commit();
}

}  // namespace handheld
