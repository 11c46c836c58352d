/*
 * Supplies whole files to the database readers from two interchangeable sources, the disk and a
 * map held in memory. A path first goes through Find, which settles the case of the name, then
 * through Open, which yields an object with a size and bounded reads at offsets; ReadAll turns
 * that object into one buffer. On disk, the entry taken at opening serves both the reads and a
 * later replacement. In memory, an opened file is a pointer to bytes that the map owns. Failures
 * travel as outcome values, except a lack of memory, which ReadAll throws and ReadWholeFile turns
 * back into a failure.
 */
#include "formats/pdb/database_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

#include "formats/pdb/ascii_case.h"
#include "safe_write/atomic_file.h"
#include "safe_write/file_entry.h"

namespace pdb {
namespace {

constexpr char kPastTheEnd[] = "The file is shorter than it was when it was opened.";

// Read through the entry it was opened from, and replaced through it.
class DiskFile final : public SourceFile {
 public:
  explicit DiskFile(safe_write::FileEntry entry) : entry_(std::move(entry)) {}

  std::uint64_t size() const override { return entry_.size(); }
  outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Subtracting instead of adding offset and length keeps a huge offset from wrapping round, and
    // the first test keeps the subtraction from going below zero. With a size of 100, offset 90
    // and 20 bytes fail because 20 > 10, while offset 100 with an empty `out` succeeds and reads
    // nothing.
    if (offset > size() || out.size() > size() - offset) return outcome::Failure{kPastTheEnd};
    std::size_t done = 0;
    // pread may deliver fewer bytes than asked for, so each turn goes on from `done`. It takes its
    // own offset and leaves the descriptor's position alone.
    while (done < out.size()) {
      const ssize_t n =
          ::pread(entry_.descriptor(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      // A signal came before any byte was read: the same request is repeated. This must come
      // before the general test for failure.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return outcome::Failure{std::strerror(errno)};
      // The end of the file despite the check above means that it shrank after its size was taken.
      // Without this exit the loop would make no progress and not end.
      if (n == 0) return outcome::Failure{kPastTheEnd};
      done += static_cast<std::size_t>(n);
    }
    return {};
  }

  outcome::Result<Replaced> Replace(std::span<const std::uint8_t> bytes) override {
    safe_write::AtomicFile file(entry_);
    if (outcome::Result<> written = file.Write(bytes); !written) return written.failure();
    if (outcome::Result<> committed = file.Commit(); !committed) return committed.failure();
    // Replace refuses an entry that holds another file than the one expected, so entry_ is told of
    // the file just committed. Both failures above return before this.
    entry_.Holds(file.landing().file);
    return Replaced{file.parted_links()};
  }

 private:
  safe_write::FileEntry entry_;
};

class DiskFiles final : public FileSource {
 public:
  std::filesystem::path Find(const std::filesystem::path& folder, std::string_view name) const override {
    std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
    std::error_code ec;
    // The exact name wins over one in another case and saves the scan of the folder. An error here
    // counts as "not there".
    if (std::filesystem::exists(exact, ec)) return exact;
    // The error_code forms do not throw: a missing or unreadable folder ends the loop, and the
    // exact path is returned for Open to report on. Among several names that differ only in case,
    // the folder's own order decides.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string candidate = it->path().filename().string();
      if (EqualsIgnoringCase(candidate, name)) return it->path();
    }
    return exact;
  }

  outcome::Result<std::unique_ptr<SourceFile>> Open(const std::filesystem::path& path) const override {
    // Only regular files: a folder, a pipe or a device of the same name is
    // no database, and opening a pipe or a device could wait or act.
    safe_write::FileEntry entry(path);
    if (!entry.status()) return outcome::Failure{entry.reason()};
    if (!entry.exists()) return outcome::Failure{std::strerror(ENOENT)};
    // The entry moves into the DiskFile, whose reads use its descriptor.
    return std::make_unique<DiskFile>(std::move(entry));
  }
};

}  // namespace

// A view of the bytes a MemoryFiles holds; replacing it puts new bytes there.
class MemoryFiles::File final : public SourceFile {
 public:
  // Keeps a pointer, not a copy: the map's node must outlive this object.
  explicit File(std::vector<std::uint8_t>& bytes) : bytes_(&bytes) {}
  std::uint64_t size() const override { return bytes_->size(); }
  outcome::Result<> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > bytes_->size() || out.size() > bytes_->size() - offset) return outcome::Failure{kPastTheEnd};
    std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return {};
  }
  outcome::Result<Replaced> Replace(std::span<const std::uint8_t> bytes) override {
    bytes_->assign(bytes.begin(), bytes.end());
    return Replaced{};
  }

 private:
  std::vector<std::uint8_t>* bytes_;  // in a node of the map, which stays where it is
};

FileSource& FileSystem() {
  // Built at the first call and shared by all callers; DiskFiles has no members, so they share no
  // state.
  static DiskFiles files;
  return files;
}

void MemoryFiles::Put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // An existing path keeps its vector and gets new content, so a File opened on it still points to
  // a live vector.
  files_[path.native()].assign(bytes.begin(), bytes.end());
}

void MemoryFiles::Remove(const std::filesystem::path& path) {
  // Erasing destroys the vector, so a File opened on this path must not be used afterwards.
  if (const auto it = files_.find(path.native()); it != files_.end()) files_.erase(it);
}

const std::vector<std::uint8_t>* MemoryFiles::Get(const std::filesystem::path& path) const {
  const auto it = files_.find(path.native());
  return it == files_.end() ? nullptr : &it->second;
}

std::filesystem::path MemoryFiles::Find(const std::filesystem::path& folder, std::string_view name) const {
  // folder / name, built as a text: a path built from pieces parses each.
  std::string wanted = folder.native();
  // "/pda" and "/pda/" give the same key, and an empty folder gives the bare name.
  if (!wanted.empty() && wanted.back() != '/') wanted += '/';
  wanted += name;
  if (files_.contains(wanted)) return wanted;
  // Another file of the same folder whose name differs only in case.
  const std::size_t name_at = wanted.size() - name.size();
  for (const auto& [path, bytes] : files_) {
    // Equal length and an identical folder part leave only the name's case to differ. For "/pda"
    // and "ruv_w_db", `wanted` has 13 characters and name_at is 5, so "/pda/" must match exactly
    // and the last 8 characters ignoring case.
    if (path.size() == wanted.size() && path.compare(0, name_at, wanted, 0, name_at) == 0 &&
        EqualsIgnoringCase(std::string_view(path).substr(name_at), name)) {
      return path;
    }
  }
  return wanted;
}

outcome::Result<std::unique_ptr<SourceFile>> MemoryFiles::Open(const std::filesystem::path& path) const {
  const auto it = files_.find(path.native());
  if (it == files_.end()) return outcome::Failure{std::strerror(ENOENT)};
  return std::make_unique<File>(it->second);
}

outcome::Result<std::vector<std::uint8_t>> ReadAll(SourceFile& file) {
  // Checked before the cast below, which could cut the size where size_t is narrower than 64 bits.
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
    // What a vector throws for a length above its max_size, here reported like a failed
    // allocation.
    return outcome::Failure{std::strerror(ENOMEM)};
  }
}

}  // namespace pdb
