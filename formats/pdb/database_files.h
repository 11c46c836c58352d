// The handheld's databases by name, and finding their backup files in a
// folder whatever the case of the file names (Windows backups are often
// upper case, and most other file systems are case-sensitive).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"

namespace pdb {

inline constexpr char kCreatorId[] = "RUV2";

// Databases of the current application (the conduit opens them by name).
inline constexpr std::string_view kTransactionDb = "RUV_W_DB";
inline constexpr std::string_view kRepeatingDb = "RUV_M_DB";
inline constexpr std::string_view kAccountDb = "RUV_W_Account";
inline constexpr std::string_view kCurrencyDb = "RUV_W_Currency";
inline constexpr std::string_view kCategoryDb = "RUV_W_Category";
inline constexpr std::string_view kTripDb = "RUV_W_Trip";
inline constexpr std::string_view kProjectDb = "RUV_W_Project";

// An opened file: its size, and reads at offsets, so that a reader can refuse
// a damaged header before it reads (and holds) the whole file.
class SourceFile {
 public:
  virtual ~SourceFile() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` from `offset`, or fails with the reason, such as the
  // system's "Input/output error".
  virtual outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

  struct Replaced {
    bool parted_links = false;  // the file had other hard links, which keep the old content
  };
  // Replaces the file's content as a whole, never in place, through the
  // directory entry it was opened from: fails as safe_write's files do, and
  // when that entry holds anything else now (a symbolic link, a FIFO,
  // another file), so that nothing but the file read is ever replaced.
  // Reads go on reading the file as it was opened.
  virtual outcome::Result<Replaced> Replace(std::span<const std::uint8_t> bytes) = 0;
};

// Where the files of a handheld folder come from: the file system, or files
// held in memory (tests and fuzzing, which would otherwise spend their time
// writing folders).
class FileSource {
 public:
  virtual ~FileSource() = default;
  // As FindDatabaseFile below.
  virtual std::filesystem::path Find(const std::filesystem::path& folder, std::string_view name) const = 0;
  // A regular file opened for reading; when there is none or it cannot be
  // opened, fails with the reason (the system's, or what the path names
  // instead of a file, such as "Is a folder").
  virtual outcome::Result<std::unique_ptr<SourceFile>> Open(const std::filesystem::path& path) const = 0;
};

// The real file system; replacing goes through an AtomicFile. A path's
// symbolic links are followed to the entry they lead to, which is looked at
// before it is opened, and opened without waiting: a FIFO, a device or a
// folder of a database's name is refused, never opened.
FileSource& FileSystem();

// Files held in memory, by path; folders exist implicitly.
class MemoryFiles final : public FileSource {
 public:
  void Put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  void Remove(const std::filesystem::path& path);
  // The content of a file, or null.
  const std::vector<std::uint8_t>* Get(const std::filesystem::path& path) const;

  std::filesystem::path Find(const std::filesystem::path& folder, std::string_view name) const override;
  outcome::Result<std::unique_ptr<SourceFile>> Open(const std::filesystem::path& path) const override;

 private:
  class File;

  // By the path's own string: comparing paths by their components would cost
  // more than the reads themselves. Mutable as a file system is: a file
  // opened through a const view of it may still be replaced.
  mutable std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
};

// The whole content of an opened file, or the read's failure. Throws
// std::bad_alloc when it does not fit in memory.
outcome::Result<std::vector<std::uint8_t>> ReadAll(SourceFile& file);

// The path of `name` in `folder`: the existing entry whose name equals it
// ignoring ASCII case (an exact match first), else folder/name as given.
std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name);

// The whole content of a file, or why it cannot be opened or read.
outcome::Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace pdb
