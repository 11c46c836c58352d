// The lines of the host's settings file, "key=value" each, shared by the
// readers of the values it keeps.
#pragma once

#include <algorithm>
#include <string_view>

namespace hotsync {

// Calls `line(key, value, text)` for each line, its line end included in
// `text`; a line without '=' has an empty key and value.
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
  while (!text.empty()) {
    const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    const std::string_view whole = text.substr(0, length);
    text.remove_prefix(length);
    const std::string_view content = whole.back() == '\n' ? whole.substr(0, whole.size() - 1) : whole;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      line(std::string_view(), std::string_view(), whole);
    } else {
      line(content.substr(0, equals), content.substr(equals + 1), whole);
    }
  }
}

}  // namespace hotsync
