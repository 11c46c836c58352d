// One value of an INI file as QSettings writes and reads it, taken as bytes:
// QSettings decodes the file as UTF-8 and cuts a value at the first byte that
// is not, so a folder name in another encoding would name another folder.
// Read here are the forms a value takes in such a file: text outside quotes
// trimmed, quoted text kept as it is, the backslash escapes, a comment after
// ';'. A value with a comma outside quotes is a list, as QSettings takes it,
// and no text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer_ui {

// The value of `key` in the group `group` of `ini` (the last, where the key
// is given twice); nothing when there is none or it is a list. Group and
// key names are compared as they are.
std::optional<std::string> IniValue(std::string_view ini, std::string_view group, std::string_view key);

}  // namespace viewer_ui
