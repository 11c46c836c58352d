// A folder that appears whole or not at all, as AtomicFile writes a file:
// its files go into a temporary folder beside it, each synced as it is
// closed; Commit syncs the folder, renames it to its name and syncs the
// folder that holds it. SIGINT, SIGTERM and SIGHUP wait while the temporary
// folder exists, so that only SIGKILL or a power loss can leave it behind
// (IsTemporaryName tells such a leftover by its name). Also: a further name
// for a file, and taking a folder away whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "outcome/outcome.h"
#include "safe_write/system_steps.h"

namespace safe_write {

class AtomicFolder {
 public:
  // `path` names a folder that does not exist yet.
  explicit AtomicFolder(std::filesystem::path path);
  ~AtomicFolder();  // an uncommitted folder is removed
  AtomicFolder(const AtomicFolder&) = delete;
  AtomicFolder& operator=(const AtomicFolder&) = delete;

  // A file `name` holding `bytes`. Fails once anything failed (as Commit would).
  outcome::Result<> Add(std::string_view name, std::span<const std::uint8_t> bytes);
  // A file `name` that is the file `existing` (its symbolic links
  // followed): a further hard link to it where the file system has them,
  // else a copy.
  outcome::Result<> AddLink(std::string_view name, const std::filesystem::path& existing);
  // Puts the folder in place. A failure's message is "<path>: <reason>".
  outcome::Result<> Commit();

  // The first failure so far; success while nothing has failed.
  const outcome::Result<>& status() const { return status_; }

 private:
  outcome::Result<> WriteFile(const std::string& name, std::span<const std::uint8_t> bytes);
  const outcome::Result<>& Fail(int error_number, const std::string& what);
  const outcome::Result<>& Fail(outcome::Failure failure);
  void Discard();

  std::filesystem::path path_;
  std::string temporary_;  // the temporary folder's name beside path_, while it exists
  int parent_ = -1;        // the folder that holds path_
  int folder_ = -1;        // the temporary folder
  std::optional<detail::EndingSignalsHeld> held_;
  outcome::Result<> status_;
};

// Gives the file `existing` (its symbolic links followed) the further name
// `path`, which must not exist: a hard link where the file system has them,
// else a copy written as AtomicFile writes one; on disk before it returns.
outcome::Result<> AddName(const std::filesystem::path& existing, const std::filesystem::path& path);

// Takes the folder `path` and everything in it away: renamed to a temporary
// name first, so that a removal cut short never leaves part of the folder
// under its own name.
outcome::Result<> RemoveFolder(const std::filesystem::path& path);

// The name that `name`, a temporary name AtomicFile or AtomicFolder gives
// (a dot, a name, a dot and six characters), was made for, as far as it
// fitted; none when `name` has not that form.
std::optional<std::string_view> TemporaryNameStem(std::string_view name);

// Whether `name` has the form of the temporary names AtomicFile and
// AtomicFolder give.
bool IsTemporaryName(std::string_view name);

}  // namespace safe_write
