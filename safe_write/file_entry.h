// A file read now and replaced later. The replacement goes into the
// directory entry the file was read through (its folder held open since, its
// name) and nowhere else: never through a symbolic link, nor into a FIFO or
// another file that took the name meanwhile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "outcome/outcome.h"

namespace safe_write {

// Follows the chain of symbolic links `path` starts, to the name it finally
// gives (which need not exist), as a write through `path` would; false with
// the system's error number when the chain cannot be followed.
bool FollowLinks(std::filesystem::path& path, int& error_number);

// What a directory entry held when it was looked at.
struct EntryIdentity {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
};

// Success while the entry `name` of `folder` still holds what `read` says
// it held: the same regular file, or still nothing; otherwise fails with why
// not, such as "Replaced by a FIFO (named pipe) since it was read".
outcome::Result<> Unchanged(int folder, const std::string& name, const EntryIdentity& read);

// What a path names instead of a regular file, as a sentence ("Is a folder").
const char* NotAFile(std::uint32_t mode);

class FileEntry {
 public:
  // Follows `path`'s symbolic links to the entry they lead to, holds its
  // folder open and opens the file there for reading, without following a
  // link again and without waiting (a FIFO's open never blocks). Only a
  // regular file is opened; a missing one (or one whose folder is missing)
  // is an entry to be created, exists() false.
  explicit FileEntry(std::filesystem::path path);
  ~FileEntry();
  FileEntry(FileEntry&& other) noexcept;
  FileEntry& operator=(FileEntry&& other) noexcept;
  FileEntry(const FileEntry&) = delete;
  FileEntry& operator=(const FileEntry&) = delete;

  // As the caller named it, and the entry its links lead to.
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& final_path() const { return final_path_; }
  // A failure ("<path>: <reason>") when the entry could not be read: the
  // file was refused or could not be opened. Success when it was opened or
  // is missing.
  const outcome::Result<>& status() const { return status_; }
  // The reason alone, such as "Is a FIFO (named pipe), not a file"; empty
  // while nothing failed.
  const std::string& reason() const { return reason_; }
  // The path named something other than a regular file.
  bool not_a_file() const { return not_a_file_; }
  bool exists() const { return identity_.exists; }

  // Open for reading (in blocking mode again) while the entry lives; -1 when
  // the file is missing or was refused.
  int descriptor() const { return file_; }
  std::uint64_t size() const { return size_; }

  // The whole file, which exists; fails, as status() then does, when it is
  // larger than `limit` bytes ("<path>: Larger than 1 MiB, too large for
  // <kind>") or cannot be read. A file over the limit is refused by its
  // size, before a byte of it is read.
  outcome::Result<std::string> ReadAll(std::uint64_t limit, std::string_view kind);

  // After a write through the entry: it holds `written` now, the file a
  // later write replaces.
  void Holds(const EntryIdentity& written) { identity_ = written; }

  // For AtomicFile: the folder held open (-1 when it is missing), the name
  // in it, and what was there.
  int folder() const { return folder_; }
  const std::string& name() const { return name_; }
  const EntryIdentity& identity() const { return identity_; }
  std::uint32_t mode() const { return mode_; }
  std::uint32_t owner() const { return owner_; }
  std::uint32_t group() const { return group_; }
  std::uint64_t links() const { return links_; }

 private:
  void Open();
  void Refuse(std::string reason);
  void Close();

  std::filesystem::path path_;
  std::filesystem::path final_path_;
  int folder_ = -1;
  std::string name_;
  int file_ = -1;
  EntryIdentity identity_;
  std::uint64_t size_ = 0;
  std::uint32_t mode_ = 0, owner_ = 0, group_ = 0;
  std::uint64_t links_ = 0;
  bool not_a_file_ = false;
  outcome::Result<> status_;
  std::string reason_;
};

// Where a write to a path lands: the folder and the name in it that a
// replacing write takes, and the file there now.
struct Landing {
  bool in_folder = false;  // false for a device, a FIFO or a descriptor written straight
  std::uint64_t folder_device = 0, folder_inode = 0;
  std::string name;
  EntryIdentity file;
};

// Where a write to `path` would land, its links followed; none when the
// chain of links or the folder cannot be followed (nothing can be written
// there).
std::optional<Landing> LandingOf(const std::filesystem::path& path);

}  // namespace safe_write
