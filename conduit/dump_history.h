// Keeping every dump in the user folder's history (the entries of
// formats/dump/history_entry.h): the dump in place goes into the history
// before a new one replaces it; the databases a sync read become that
// sync's entry; entries past the host's bounds are pruned, but never one
// holding the only copy of a purged transaction unless the bounds allow it.
// Every entry is written whole or not at all (safe_write/atomic_folder.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conduit/database_copy.h"
#include "formats/dump/history_entry.h"
#include "outcome/outcome.h"

namespace conduit {

struct HistoryBounds {
  std::int32_t keep_syncs = 0;  // the newest this many entries; 0: any number
  std::int32_t keep_days = 0;   // the entries of the last this many days; 0: any age
  bool prune_purged = false;    // the bounds take entries holding the only copy of purged transactions too
};

class DumpHistory {
 public:
  // The history of `user_folder`, for a sync that started at `now`.
  DumpHistory(std::filesystem::path user_folder, dump::HistoryTime now);

  // Keeps `dump`, the file a new dump is about to replace, unless it is no
  // regular file or the history holds it already: in the newest entry when
  // that entry's sync wrote it, else in an entry of its own named by its
  // modification time.
  outcome::Result<> KeepReplaced(const std::filesystem::path& dump);

  // This sync's entry: a file of each copy.
  outcome::Result<> AddEntry(std::vector<DatabaseCopy>& copies);

  // Prunes the oldest entries past `bounds` (the newest entry always
  // stays). Returns what it did, one line for the log each.
  std::vector<std::string> Prune(const HistoryBounds& bounds);

 private:
  // The entries by time; leftovers of a sync that was cut short removed.
  std::map<dump::HistoryTime, std::string> Entries();
  // A name after every entry's, at `time` or just after the newest.
  std::string NewEntryName(dump::HistoryTime time);
  outcome::Result<> KeepInEntryOfItsOwn(const std::filesystem::path& dump, dump::HistoryTime modified);
  outcome::Result<> MakeHistoryFolder();

  std::filesystem::path folder_;  // user_folder/history
  dump::HistoryTime now_;
};

}  // namespace conduit
