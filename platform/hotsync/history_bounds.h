// How much of the conduit's history of dumps a user keeps: settings of the
// host in its file in the user's folder (beside the kept sync type), handed
// to the conduit with each synchronisation. Without them every entry stays.
//   history-keep-syncs=N     the entries of the newest N syncs
//   history-keep-days=N      the entries of the last N days
//   history-prune-purged=yes those bounds also take an entry holding the
//                            last copy of a purged transaction (default no)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdk/conduit_api.h"

namespace hotsync {

inline constexpr char kHistoryKeepSyncs[] = "history-keep-syncs";
inline constexpr char kHistoryKeepDays[] = "history-keep-days";
inline constexpr char kHistoryPrunePurged[] = "history-prune-purged";

// Sets the history fields of `properties` from the settings file's `text`.
// Returns what is wrong with a setting, one text each; a wrong setting
// bounds nothing.
std::vector<std::string> ParseHistoryBounds(std::string_view text, SyncProperties& properties);

// The same from the settings file of `user_dir`, read afresh.
std::vector<std::string> ReadHistoryBounds(const std::filesystem::path& user_dir, SyncProperties& properties);

}  // namespace hotsync
