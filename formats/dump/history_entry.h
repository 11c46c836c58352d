// The conduit's history: the user folder's "history" folder, one entry per
// synchronisation, a folder named by the sync's time in UTC to the
// millisecond ("2026-12-01T14-30-05.123Z"), so that names sort as the syncs
// ran and hold no character a file system refuses. An entry holds a copy
// of the six databases the sync read ("RUV_W_DB.pdb", ...), with the record
// IDs and flags the dump leaves out, and, once the next sync replaced it,
// the dump that sync wrote. An entry whose sync wrote no copies (a dump
// kept from before the history, or from a sync that stopped early) holds
// the dump alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dump {

inline constexpr char kHistoryFolder[] = "history";

// Milliseconds since 1970-01-01 00:00 UTC.
using HistoryTime = std::int64_t;

std::string HistoryEntryName(HistoryTime time);
// The time an entry's name gives; nothing for a name of another form.
std::optional<HistoryTime> HistoryEntryTime(std::string_view name);

// Whether a dump last modified at `modified` can be the one written by the
// sync of the entry of `entry`'s time: a sync writes its dump after it
// starts, give or take the two seconds in which some file systems keep times.
inline bool CanBeDumpOf(HistoryTime modified, HistoryTime entry) { return modified + 2000 >= entry; }

}  // namespace dump
