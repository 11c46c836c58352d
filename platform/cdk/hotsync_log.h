// The HotSync log: what a conduit reports to the user about a synchronisation.
// The stand-in keeps the entries in memory for the sync host and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Activity codes of log entries.
namespace log_activity {
inline constexpr std::int32_t kText = -1;              // a plain line of text
inline constexpr std::int32_t kConduitStarted = 19;
inline constexpr std::int32_t kConduitFinished = 20;
inline constexpr std::int32_t kConduitFailed = 21;
inline constexpr std::int32_t kFailure = 22;           // what went wrong, for the user
}  // namespace log_activity

void LogAddEntry(const char* text, std::int32_t activity, std::int32_t timestamp);
void LogAddFormattedEntry(std::int32_t activity, std::int32_t timestamp, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

namespace cdk {

struct LogEntry {
  std::string text;
  std::int32_t activity = log_activity::kText;
  std::int32_t timestamp = 0;

  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

const std::vector<LogEntry>& LogEntries();
void ClearLog();

}  // namespace cdk
