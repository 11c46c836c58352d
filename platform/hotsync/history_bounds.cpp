/*
 * Turns settings lines into the history fields of a SyncProperties. Each recognised key goes
 * through a strict parser that writes its field only on success, so a rejected value leaves the
 * field as it was and adds one message to the returned list.
 */
#include "platform/hotsync/history_bounds.h"

#include <charconv>
#include <string_view>

#include "platform/hotsync/kept_sync_type.h"
#include "platform/hotsync/regular_file.h"
#include "platform/hotsync/settings_lines.h"

namespace hotsync {
namespace {

// A whole number of at least 1.
bool Count(std::string_view text, std::int32_t& into) {
  // Parsing goes into a local, so `into` changes only once the whole text is accepted: "7x" stops
  // early, "0" and "-3" are below 1, and a number too big for 32 bits reports an error.
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
  into = value;
  return true;
}

bool YesNo(std::string_view text, std::int32_t& into) {
  if (text != "yes" && text != "no") return false;
  into = text == "yes" ? 1 : 0;
  return true;
}

}  // namespace

std::vector<std::string> ParseHistoryBounds(std::string_view text, SyncProperties& properties) {
  std::vector<std::string> problems;
  ForEachLine(text, [&](std::string_view key, std::string_view value, std::string_view) {
    bool read = true;
    if (key == kHistoryKeepSyncs) {
      read = Count(value, properties.history_keep_syncs);
    } else if (key == kHistoryKeepDays) {
      read = Count(value, properties.history_keep_days);
    } else if (key == kHistoryPrunePurged) {
      read = YesNo(value, properties.history_prune_purged);
    }
    // Unknown keys leave `read` true and pass silently, since other settings share the file.
    if (!read) {
      problems.push_back("ignoring " + std::string(key) + '=' + std::string(value) + ": " + std::string(key) +
                         (key == kHistoryPrunePurged ? " takes yes or no" : " takes a whole number from 1"));
    }
  });
  return problems;
}

std::vector<std::string> ReadHistoryBounds(const std::filesystem::path& user_dir, SyncProperties& properties) {
  const outcome::Result<SettingsFile> file = ReadSettingsFile(user_dir / kKeptSyncTypeFile);
  // `properties` is untouched here.
  if (!file) return {"ignoring the history's bounds: " + file.failure().message};
  return ParseHistoryBounds(file->content, properties);
}

}  // namespace hotsync
