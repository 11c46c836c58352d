#include "handheld/database_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace handheld {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (EqualsIgnoringCase(candidate, name)) return it->path();
  }
  return exact;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  // Only regular files: a folder or a pipe of the same name is no database
  // (and a folder's end offset is no length).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  ok = ok && length >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  try {
    if (ok) {
      bytes.resize(static_cast<std::size_t>(length));
      ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
  } catch (const std::bad_alloc&) {
    ok = false;  // too large to hold: as unreadable
  } catch (const std::length_error&) {
    ok = false;
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
  std::random_device entropy;
  // Appended piece by piece: "." + string trips a false -Wrestrict in GCC 12.
  std::string name = ".";
  name += path_.filename().string();
  name += '.';
  name += std::to_string(entropy());
  name += ".tmp";
  temp_ = path_.parent_path() / name;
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
  std::FILE* f = std::exchange(file_, nullptr);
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
  file.Write(std::span(bytes));
  return file.Commit();
}

}  // namespace handheld
