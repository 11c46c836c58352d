/*
 * Keeps a user's replaced dumps and synced databases in folders named by time. Entries() is the
 * base of the rest: it lists those folders from oldest to newest, and NewEntryName() uses it to
 * put a new folder after the newest. A replaced dump goes into the newest entry or into one of its
 * own, and the databases of a sync go into a new one; new folders are filled through an
 * AtomicFolder and then committed. Prune() walks the same list. The list is read from disk again
 * at each use, so a new entry counts at once.
 */
#include "conduit/dump_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "formats/dump/transaction_file.h"
#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "safe_write/atomic_folder.h"

namespace conduit {
namespace {

namespace fs = std::filesystem;

constexpr dump::HistoryTime kDay = 24 * 60 * 60 * 1000;

// Device and inode number together identify a file, so two hard links compare equal whatever their
// paths are.
bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A copy where the file system keeps no second name for a file.
bool SameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec_a, ec_b;
  // Both calls return the same error value when they fail, so equal sizes prove nothing until the
  // error codes are checked.
  if (fs::file_size(a, ec_a) != fs::file_size(b, ec_b) || ec_a || ec_b) return false;
  const auto bytes_a = pdb::ReadWholeFile(a);
  return bytes_a && bytes_a == pdb::ReadWholeFile(b);
}

std::optional<dump::HistoryTime> ModificationTime(const fs::path& file) {
  struct stat s {};
  if (stat(file.c_str(), &s) != 0) return std::nullopt;
  // Nanoseconds are cut to whole milliseconds: 5 s and 123456789 ns give 5123.
  return static_cast<dump::HistoryTime>(s.st_mtim.tv_sec) * 1000 + s.st_mtim.tv_nsec / 1000000;
}

bool HoldsDump(const fs::path& entry) {
  std::error_code ec;
  for (const auto form : {dump::OutputForm::kTabSeparated, dump::OutputForm::kCommaSeparated}) {
    // The link itself is looked at, so a dump's name counts as taken even when it is a link that
    // leads nowhere.
    if (fs::exists(fs::symlink_status(entry / dump::OutputFileName(form), ec))) return true;
  }
  return false;
}

// How many transactions the entry's copy of the transaction database holds
// marked deleted with their data, which its sync purged; nothing without
// such a copy. Only its record list is read: the bounds look at every old
// entry at every sync.
std::optional<std::size_t> PurgedTransactions(const fs::path& entry) {
  const fs::path copy = pdb::FindDatabaseFile(entry, std::string(pdb::kTransactionDb) + ".pdb");
  auto file = pdb::FileSystem().Open(copy);
  if (!file) return std::nullopt;
  pdb::SourceFile& source = **file;
  std::uint8_t count_bytes[4];
  if (source.size() < pdb::kPdbHeaderSize || !source.ReadAt(pdb::kPdbCountOffset, count_bytes)) return std::nullopt;
  const std::uint32_t count = pdb::ReadBE32(count_bytes);
  // The sum is made in 64 bits, and the list must fit in the file before memory is set aside for
  // it.
  if (count > pdb::kMaxRecords || pdb::kPdbHeaderSize + std::uint64_t{count} * pdb::kPdbRecordEntrySize > source.size()) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> list(std::size_t{count} * pdb::kPdbRecordEntrySize);
  if (!source.ReadAt(pdb::kPdbHeaderSize, list)) return std::nullopt;
  std::size_t purged = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = list.data() + std::size_t{i} * pdb::kPdbRecordEntrySize;
    // A record ends where the next one starts, the last one at the end of the file. With offsets
    // 100, 100 and 140 in a file of 200 bytes the lengths are 0, 40 and 60; a deleted record of
    // length 0 has no data left to lose and is not counted.
    const std::uint64_t next = i + 1 < count ? pdb::ReadBE32(e + pdb::kPdbRecordEntrySize) : source.size();
    if (pdb::ReadBE32(e) > next) return std::nullopt;  // not a list the conduit wrote
    if ((e[4] & pdb::record_attr::kDeleted) != 0 && next > pdb::ReadBE32(e)) ++purged;
  }
  return purged;
}

outcome::Failure FailureOf(const fs::path& path, int error_number) {
  return {path.string() + ": " + std::strerror(error_number)};
}

}  // namespace

DumpHistory::DumpHistory(fs::path user_folder, dump::HistoryTime now)
    : folder_(std::move(user_folder) / dump::kHistoryFolder), now_(now) {}

std::map<dump::HistoryTime, std::string> DumpHistory::Entries() {
  std::map<dump::HistoryTime, std::string> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (const auto time = dump::HistoryEntryTime(name); time && it->is_directory(ec)) {
      entries.emplace(*time, name);
    } else if (const auto stem = safe_write::TemporaryNameStem(name); stem && dump::HistoryEntryTime(*stem)) {
      // An entry that a sync was writing or pruning when it was cut short.
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
  return entries;
}

std::string DumpHistory::NewEntryName(dump::HistoryTime time) {
  const auto entries = Entries();
  // Names must stay unique and in order even when the clock went back: with the newest entry at
  // 5000, a time of 4000 becomes 5001.
  if (!entries.empty() && entries.rbegin()->first >= time) time = entries.rbegin()->first + 1;
  return dump::HistoryEntryName(time);
}

outcome::Result<> DumpHistory::MakeHistoryFolder() {
  if (mkdir(folder_.c_str(), 0777) != 0) {
    if (errno == EEXIST) return {};
    return FailureOf(folder_, errno);
  }
  // The new folder on disk with the folder that holds it.
  const fs::path parent = folder_.parent_path();
  const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FailureOf(parent, errno);
  // EINVAL means that the file system cannot sync a folder, which is no failure. The error number
  // is saved before close() can change it.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int error_number = errno;
  close(fd);
  if (!synced) return FailureOf(parent, error_number);
  return {};
}

outcome::Result<> DumpHistory::KeepReplaced(const fs::path& dump) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::status(dump, ec))) return {};  // nothing there, or a device
  const std::optional<dump::HistoryTime> modified = ModificationTime(dump);
  if (!modified) return FailureOf(dump, errno);
  const auto entries = Entries();
  if (!entries.empty()) {
    const auto& [time, name] = *entries.rbegin();
    const fs::path kept = folder_ / name / dump.filename();
    // A dump of this name is in the newest entry: the same one needs no second copy, a different
    // one falls through to an entry of its own.
    if (fs::exists(fs::symlink_status(kept, ec))) {
      if (SameFile(kept, dump) || SameContent(kept, dump)) return {};
    } else if (dump::CanBeDumpOf(*modified, time) && !HoldsDump(folder_ / name)) {
      // The newest entry's own sync wrote it.
      return safe_write::AddName(dump, kept);
    }
  }
  return KeepInEntryOfItsOwn(dump, *modified);
}

outcome::Result<> DumpHistory::KeepInEntryOfItsOwn(const fs::path& dump, dump::HistoryTime modified) {
  if (outcome::Result<> made = MakeHistoryFolder(); !made) return made;
  // The entry may get a later time than `modified`, as NewEntryName() moves it past the newest.
  safe_write::AtomicFolder entry(folder_ / NewEntryName(modified));
  if (outcome::Result<> linked = entry.AddLink(dump.filename().string(), dump); !linked) return linked;
  return entry.Commit();
}

outcome::Result<> DumpHistory::AddEntry(std::vector<DatabaseCopy>& copies) {
  if (outcome::Result<> made = MakeHistoryFolder(); !made) return made;
  const std::string name = NewEntryName(now_);
  // Read back from the name, since NewEntryName() may have moved it past `now_`; the files then
  // carry the entry's own time.
  const dump::HistoryTime time = *dump::HistoryEntryTime(name);
  safe_write::AtomicFolder entry(folder_ / name);
  for (DatabaseCopy& copy : copies) {
    if (outcome::Result<> added = entry.Add(copy.FileName(), copy.FileBytes(time)); !added) return added;
  }
  return entry.Commit();
}

std::vector<std::string> DumpHistory::Prune(const HistoryBounds& bounds) {
  std::vector<std::string> done;
  if (bounds.keep_syncs <= 0 && bounds.keep_days <= 0) return done;
  const auto entries = Entries();
  std::size_t newer = entries.size();  // entries from this one on
  std::size_t kept = 0, kept_purged = 0, kept_unknown = 0;
  for (const auto& [time, name] : entries) {
    // `newer` counts this entry and those after it: with 5 entries and keep_syncs 3, the counts 5
    // and 4 are past the bound, while 3, 2 and 1 stay.
    const bool past_count = bounds.keep_syncs > 0 && newer > static_cast<std::size_t>(bounds.keep_syncs);
    const bool past_age = bounds.keep_days > 0 && time < now_ - bounds.keep_days * kDay;
    // The count reaches 0 at the newest entry, which stays whatever its age. The decrement comes
    // first in the condition so that it runs for each entry.
    if (--newer == 0 || !(past_count || past_age)) continue;
    const fs::path entry = folder_ / name;
    if (!bounds.prune_purged) {
      const std::optional<std::size_t> purged = PurgedTransactions(entry);
      // An entry that cannot tell what was purged is kept like one that holds purged records.
      if (!purged || *purged > 0) {
        ++kept;
        if (purged) kept_purged += *purged;
        if (!purged) ++kept_unknown;
        continue;
      }
    }
    const outcome::Result<> removed = safe_write::RemoveFolder(entry);
    done.push_back(removed ? entry.string() + ": pruned" : "Could not prune " + removed.failure().message);
  }
  if (kept > 0) {
    std::string line = folder_.string() + ": " + std::to_string(kept) + (kept == 1 ? " entry" : " entries") +
                       " kept past the history's bounds, as " + (kept == 1 ? "it holds" : "they hold") +
                       " the last copy of " + std::to_string(kept_purged) + " purged transaction" +
                       (kept_purged == 1 ? "" : "s");
    if (kept_unknown > 0) {
      line += " (" + std::to_string(kept_unknown) + " of them a dump without the databases that would tell)";
    }
    done.push_back(line + "; history-prune-purged=yes lets the bounds take them");
  }
  return done;
}

}  // namespace conduit
