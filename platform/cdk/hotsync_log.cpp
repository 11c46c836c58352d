/*
 * Appends conduit messages to one in-memory list in the order they arrive, whether given as plain
 * text or as a printf format.
 */
#include "platform/cdk/hotsync_log.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<cdk::LogEntry>& TheLog() {
  static std::vector<cdk::LogEntry> log;
  return log;
}

}  // namespace

void LogAddEntry(const char* text, std::int32_t activity, std::int32_t timestamp) {
  TheLog().push_back({text != nullptr ? text : "", activity, timestamp});
}

void LogAddFormattedEntry(std::int32_t activity, std::int32_t timestamp, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Formatting uses up an argument list, so the measuring pass gets its own copy.
  std::va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A failed format gives a negative length and is logged as an empty text.
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  TheLog().push_back({std::move(text), activity, timestamp});
}

namespace cdk {

const std::vector<LogEntry>& LogEntries() { return TheLog(); }

void ClearLog() { TheLog().clear(); }

}  // namespace cdk
