// The handheld's databases by name, and finding their backup files in a
// folder whatever the case of the file names (Windows backups are often
// upper case, and most other file systems are case-sensitive).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handheld {

inline constexpr char kCreatorId[] = "RUV2";

// Databases of the current application (the conduit opens them by name).
inline constexpr std::string_view kTransactionDb = "RUV_W_DB";
inline constexpr std::string_view kRepeatingDb = "RUV_M_DB";
inline constexpr std::string_view kAccountDb = "RUV_W_Account";
inline constexpr std::string_view kCurrencyDb = "RUV_W_Currency";
inline constexpr std::string_view kCategoryDb = "RUV_W_Category";
inline constexpr std::string_view kTripDb = "RUV_W_Trip";
inline constexpr std::string_view kProjectDb = "RUV_W_Project";

// The path of `name` in `folder`: the existing entry whose name equals it
// ignoring ASCII case (an exact match first), else folder/name as given.
std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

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
