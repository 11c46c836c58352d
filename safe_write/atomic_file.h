// Writing a file so that a reader never sees it half written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handheld {

// A file written in pieces and put in place by Commit, once every piece was
// written. What happens to `path` depends on what is there:
// - nothing, or a regular file: the bytes go to a temporary file in the same
//   folder (unnamed where the system allows it), synced and renamed over the
//   file, which keeps its permissions (and its owner, where the process may
//   set it); the folder is synced after the rename;
// - a symbolic link: the same for the file the link finally points to; the
//   link stays a link;
// - a regular file with other hard links, or one in a folder where no
//   temporary file can be made: the whole content is held until Commit,
//   then written over the file in place, so that every name sees it;
// - a device, a FIFO or a socket (/dev/stdout, /dev/full): the bytes are
//   written straight to it;
// - a folder: refused.
// Until Commit (and when anything fails) a replaced file stays as it was,
// and no temporary file is left behind, also when the process is ended by
// SIGINT, SIGTERM or SIGHUP while one exists.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False once anything failed; later writes are skipped.
  bool Write(std::span<const std::uint8_t> bytes);
  bool Write(std::string_view bytes);
  // For a caller that builds its bytes piece by piece: room for `size` more
  // bytes, to be filled in place and kept by Filled, which saves a copy.
  // Null when the file failed (as Write would return false).
  char* Room(std::size_t size);
  // Keeps the first `size` bytes of the last Room.
  void Filled(std::size_t size);
  // Hands the buffered bytes to the system, so that a target that cannot be
  // written shows early. Content held for an in-place rewrite stays held.
  bool Flush();
  // Puts the file in place. Returns an error text, empty on success.
  std::string Commit();
  // "<path>: <reason>", empty while nothing failed.
  const std::string& error() const { return error_; }
  // The reason alone, such as the system's "No space left on device".
  const std::string& reason() const { return reason_; }
  bool failed() const { return !error_.empty(); }

 private:
  enum class Mode { kReplace, kInPlace, kStraight };
  struct Target;  // what the path named when the file was opened

  void Open();
  void OpenStraight(bool truncate);
  void OpenTemporary(const Target& target);
  void OpenInPlace();
  bool KeepOwnerAndPermissions();
  std::uint8_t* Grow(std::size_t size);  // room for `size` bytes after the buffered ones
  bool WriteOut(const std::uint8_t* bytes, std::size_t size);
  bool CommitReplace();
  bool CommitInPlace();
  bool NameTemporary();
  bool Fail(int error_number);
  bool Fail(const std::string& reason);
  void Discard();

  std::filesystem::path path_;  // as the caller named it
  Mode mode_ = Mode::kReplace;
  int folder_ = -1;             // the folder of the file replaced
  std::string name_;            // the file's name in that folder
  std::string temporary_;       // the temporary file's name, while it has one
  int file_ = -1;
  std::unique_ptr<std::uint8_t[]> buffer_;  // its first buffered_ bytes are content
  std::size_t capacity_ = 0;
  std::size_t buffered_ = 0;
  // The replaced file's, given to the new one just before it takes its place.
  bool keep_owner_and_permissions_ = false;
  std::uint32_t kept_mode_ = 0, kept_owner_ = 0, kept_group_ = 0;
  bool committed_ = false;
  std::string error_;
  std::string reason_;
};

// Writes `bytes` to `path` through an AtomicFile. Returns an error text,
// empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace handheld
