// The conduit's history read back (formats/dump/history_entry.h): its
// entries in the order of their syncs, what each holds, and what the copy
// of the transaction database in each tells: its transactions, those the
// handheld had marked deleted, their unique IDs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QDateTime>

namespace viewer_changes {

struct HistoryEntry {
  std::filesystem::path folder;
  QDateTime time;      // of its sync, UTC
  bool has_databases;  // its sync's copies, which the viewer reads as a backup folder
  std::filesystem::path dump;  // the dump its sync wrote, kept; empty when it holds none
};

// The history `folder` belongs to: itself when it is the "history" folder,
// the one an entry is in, the one in a user's folder, or the one beside a
// backup folder (the user's "backup"); nothing when there is none.
std::optional<std::filesystem::path> HistoryFolderFor(const std::filesystem::path& folder);

// The entry `folder` is, when it is one.
std::optional<HistoryEntry> HistoryEntryAt(const std::filesystem::path& folder);

// The entries of the history folder `history`, oldest first.
std::vector<HistoryEntry> ReadHistory(const std::filesystem::path& history);

// The dump of `entry`: its own, or for the newest entry, which holds none
// yet, the dump in place in the user's folder when its sync wrote it.
std::filesystem::path DumpOf(const HistoryEntry& entry, bool newest);

struct EntryTransactions {
  std::size_t transactions = 0;  // the ordinary transactions the handheld held
  std::size_t deleted = 0;       // of those, marked deleted (its sync purged them)
  std::unordered_set<std::uint32_t> live_ids;  // the unique IDs of those not deleted
};
// What the entry's copy of the transaction database holds; nothing when it
// has none or it cannot be read.
std::optional<EntryTransactions> ReadEntryTransactions(const HistoryEntry& entry);

}  // namespace viewer_changes
