/*
 * Finds the conduit's history on disk and reads back what each sync left there. HistoryEntryAt
 * decides by name, parent folder and existence whether a folder is an entry; HistoryFolderFor and
 * ReadHistory build on it, and the entries it makes are what DumpOf and ReadEntryTransactions
 * take.
 */
#include "viewer/changes/history.h"

#include <sys/stat.h>

#include <string>

#include <QTimeZone>

#include "formats/backup/backup_file.h"
#include "formats/dump/history_entry.h"
#include "formats/dump/transaction_file.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"

namespace viewer_changes {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The dump a sync wrote, in whichever of its two forms.
fs::path DumpIn(const fs::path& folder) {
  for (const auto form : {dump::OutputForm::kTabSeparated, dump::OutputForm::kCommaSeparated}) {
    const fs::path dump = folder / dump::OutputFileName(form);
    std::error_code ec;
    if (fs::is_regular_file(dump, ec)) return dump;
  }
  return {};
}

fs::path TransactionCopy(const fs::path& entry) { return pdb::FindDatabaseFile(entry, backup::kRegularFile); }

}  // namespace

std::optional<fs::path> HistoryFolderFor(const fs::path& folder) {
  const fs::path absolute = fs::absolute(folder).lexically_normal();
  // A trailing slash leaves an empty file name after normalizing: /u/backup/ becomes /u/backup
  // through parent_path, so the name tests below see "backup".
  const fs::path clean = absolute.has_filename() ? absolute : absolute.parent_path();
  if (clean.filename() == dump::kHistoryFolder && IsFolder(clean)) return clean;
  if (HistoryEntryAt(clean)) return clean.parent_path();
  for (const fs::path& candidate : {clean / dump::kHistoryFolder, clean.parent_path() / dump::kHistoryFolder}) {
    if (IsFolder(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<HistoryEntry> HistoryEntryAt(const fs::path& folder) {
  const fs::path absolute = fs::absolute(folder).lexically_normal();
  const fs::path clean = absolute.has_filename() ? absolute : absolute.parent_path();
  const auto time = dump::HistoryEntryTime(clean.filename().string());
  if (!time || clean.parent_path().filename() != dump::kHistoryFolder || !IsFolder(clean)) return std::nullopt;
  std::error_code ec;
  return HistoryEntry{clean, QDateTime::fromMSecsSinceEpoch(*time, QTimeZone::utc()),
                      fs::exists(TransactionCopy(clean), ec), DumpIn(clean)};
}

std::vector<HistoryEntry> ReadHistory(const fs::path& history) {
  std::vector<HistoryEntry> entries;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the loop with
  // the entries found so far.
  for (fs::directory_iterator it(history, ec), end; !ec && it != end; it.increment(ec)) {
    if (auto entry = HistoryEntryAt(it->path())) entries.push_back(std::move(*entry));
  }
  // A directory is listed in no particular order. The sort is by folder name, so oldest first
  // holds as long as the names sort like their times.
  std::sort(entries.begin(), entries.end(),
            [](const HistoryEntry& a, const HistoryEntry& b) { return a.folder.filename() < b.folder.filename(); });
  return entries;
}

fs::path DumpOf(const HistoryEntry& entry, bool newest) {
  if (!entry.dump.empty() || !newest) return entry.dump;
  // From /u/history/E, two steps up lead to /u, the user's folder.
  const fs::path in_place = DumpIn(entry.folder.parent_path().parent_path());
  struct stat status {};
  if (in_place.empty() || stat(in_place.c_str(), &status) != 0) return {};
  // Milliseconds, to match the entry's time: 12 s and 345678901 ns give 12345.
  const qint64 modified = static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
  return dump::CanBeDumpOf(modified, entry.time.toMSecsSinceEpoch()) ? in_place : fs::path();
}

std::optional<EntryTransactions> ReadEntryTransactions(const HistoryEntry& entry) {
  if (!entry.has_databases) return std::nullopt;
  const auto bytes = pdb::ReadWholeFile(TransactionCopy(entry.folder));
  if (!bytes) return std::nullopt;
  const auto file = pdb::RecordFileOf(*bytes);
  if (!file) return std::nullopt;
  EntryTransactions read;
  for (std::size_t i = 0; i < file->size(); ++i) {
    ++read.transactions;
    // A record marked deleted counts in both numbers but stays out of live_ids, so Reused in
    // changes.cpp treats its ID as not held by that sync.
    if ((file->Attributes(i) & pdb::record_attr::kDeleted) != 0) {
      ++read.deleted;
    } else {
      read.live_ids.insert(file->UniqueId(i));
    }
  }
  return read;
}

}  // namespace viewer_changes
