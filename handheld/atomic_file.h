// Writing a file so that a reader never sees it half written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handheld {

// A file written in pieces through a temporary file in the same folder, which
// Commit renames over `path` only once every piece was written. Until then
// (and when anything fails) the file at `path` stays as it was; an
// uncommitted temporary file is removed by the destructor.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False once anything failed; later writes are skipped.
  bool Write(std::span<const std::uint8_t> bytes);
  bool Write(std::string_view bytes);
  // Closes and renames. Returns an error text, empty on success.
  std::string Commit();
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& what, int error_number);
  void Discard();

  std::filesystem::path path_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Writes `bytes` to `path` through an AtomicFile. Returns an error text,
// empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes);

}  // namespace handheld
