// Writing a file so that a reader never sees it half written: the bytes go
// to a temporary file, and Commit renames it over the target (as Qt's
// QSaveFile does). A library: it installs no signal handlers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outcome/outcome.h"
#include "safe_write/file_entry.h"

namespace safe_write {

// What happens to `path` depends on what is there:
// - nothing, or a regular file: the bytes go to a temporary file in the same
//   folder (unnamed where the system allows it), synced and renamed over the
//   file, which keeps its permissions (and its owner, where the process may
//   set it); the folder is synced after the rename. A file with other hard
//   links is replaced all the same: those names keep the old content
//   (parted_links tells). A folder that takes no new file fails the open,
//   before a byte is written: a file is never rewritten in place, where a
//   full disk or a signal could leave it neither old nor new;
// - a symbolic link: the same for the file the link finally points to; the
//   link stays a link;
// - a device, a FIFO or a socket (/dev/null, a pipe): written straight, or
//   refused, as the options say (kind tells);
// - a folder: refused.
// Until Commit (and when anything fails) a replaced file stays as it was.
// An unnamed temporary file leaves nothing behind whatever ends the process;
// a named one (file systems without O_TMPFILE) is removed by the destructor,
// so a process killed while writing can leave it behind.
class AtomicFile {
 public:
  enum class Special {
    kWrite,               // written as any program writes to it, waiting while it takes nothing
    kWriteWithoutWaiting, // a FIFO nobody reads fails, a pipe that takes nothing for `patience_ms` fails
    kRefuse,              // "Not a regular file"
  };
  struct Options {
    Special special = Special::kWrite;
    int patience_ms = 30000;
    // The new file's permissions, taken in place of the replaced file's and
    // narrowed by the umask as those of any new file are.
    std::optional<std::uint32_t> permissions;
  };
  enum class Kind { kReplaced, kStraight };

  explicit AtomicFile(std::filesystem::path path);
  AtomicFile(std::filesystem::path path, Options options);
  // Replaces the file `entry` read, or creates it where the entry held
  // nothing, through that entry: its folder as held, its name, never a link
  // and never straight into a FIFO or a device. Refused ("<path>: Replaced
  // by a FIFO (named pipe) since it was read") when the entry holds anything
  // else now, looked at before the first write and again just before the
  // rename.
  explicit AtomicFile(const FileEntry& entry);
  AtomicFile(const FileEntry& entry, Options options);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Fails once anything failed (as Commit would); later writes are skipped.
  outcome::Result<> Write(std::span<const std::uint8_t> bytes);
  outcome::Result<> Write(std::string_view bytes);
  // For a caller that builds its bytes piece by piece: room for `size` more
  // bytes, to be filled in place and kept by Filled, which saves a copy.
  // Null when the file failed (as Write would fail).
  char* Room(std::size_t size);
  // Keeps the first `size` bytes of the last Room.
  void Filled(std::size_t size);
  // Hands the buffered bytes to the system, so that a target that cannot be
  // written shows early.
  outcome::Result<> Flush();
  // Puts the file in place. A failure's message is "<path>: <reason>".
  outcome::Result<> Commit();

  // How the target is written: only kReplaced puts a synced regular file in
  // place by a rename.
  Kind kind() const { return kind_; }
  // The replaced file had other hard links, which keep the old content.
  bool parted_links() const { return parted_links_; }
  // Where the content lands, once the file is open; after the commit its
  // file is the new one.
  const Landing& landing() const { return landing_; }
  // The first failure so far, as Commit would report it; success while
  // nothing has failed.
  const outcome::Result<>& status() const { return status_; }
  // The reason alone, such as the system's "No space left on device", for a
  // program that words its own message; empty while nothing failed.
  const std::string& reason() const { return reason_; }

 private:
  struct Target;  // what the path named when the file was opened

  void Open();
  void OpenEntry(const FileEntry& entry);
  void Prepare(const Target& target, const std::filesystem::path& folder);
  void OpenStraight(bool truncate, bool fifo);
  void OpenTemporary(const Target& target, const std::filesystem::path& folder);
  bool KeepOwnerAndPermissions();
  std::uint8_t* Grow(std::size_t size);  // room for `size` bytes after the buffered ones
  bool WriteOut(const std::uint8_t* bytes, std::size_t size);
  bool AwaitRoom();
  bool CommitReplace();
  bool EntryUnchanged();
  bool LinkUnnamed();
  outcome::Result<> Closed() const;  // what a write after the commit or a failure gives
  bool Fail(int error_number);
  bool Fail(const std::string& reason);
  void Discard();

  std::filesystem::path path_;  // as the caller named it
  Options options_;
  Kind kind_ = Kind::kReplaced;
  bool parted_links_ = false;
  int folder_ = -1;             // the folder of the file replaced
  std::string name_;            // the file's name in that folder
  std::string temporary_;       // the temporary file's name, while it has one
  std::optional<EntryIdentity> read_;  // what the entry held that the caller read
  Landing landing_;
  int file_ = -1;
  std::unique_ptr<std::uint8_t[]> buffer_;  // its first buffered_ bytes are content
  std::size_t capacity_ = 0;
  std::size_t buffered_ = 0;
  // The replaced file's, given to the new one just before it takes its place.
  bool keep_owner_and_permissions_ = false;
  std::uint32_t kept_mode_ = 0, kept_owner_ = 0, kept_group_ = 0;
  bool committed_ = false;
  outcome::Result<> status_;
  std::string reason_;
};

// Writes `bytes` to `path` through an AtomicFile, failing as its Commit does.
outcome::Result<> WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                      AtomicFile::Options options = {});
outcome::Result<> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      AtomicFile::Options options = {});

}  // namespace safe_write
