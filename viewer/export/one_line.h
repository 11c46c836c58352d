// Handheld texts as finance programs' files hold them: UTF-8 on one line.
// QIF ends a field at the end of its line, and OFX readers keep no line
// break, so each line break (CR LF, CR or LF) and each other control
// character becomes one joint: the export's delimiter where it is
// printable, else a blank, so that no delimiter can break a line either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace viewer_export {

// The joint for `delimiter`, a handheld byte as the view state keeps it
// (0 for none), in UTF-8.
std::string Joint(std::int32_t delimiter);

// Appends handheld text `text` in UTF-8, each break or control `joint`.
void AppendOneLine(std::string& out, std::string_view text, std::string_view joint);
std::string OneLine(std::string_view text, std::string_view joint);
// The same, as `text` itself where that is already one line of ASCII (as
// nearly every text is), else rewritten into `buffer`.
std::string_view OneLine(std::string& buffer, std::string_view text, std::string_view joint);

}  // namespace viewer_export
