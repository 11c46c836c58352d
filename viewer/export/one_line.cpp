#include "viewer/export/one_line.h"

#include <algorithm>

#include "viewer/view/text_encoding.h"

namespace viewer_export {
namespace {

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The length of the control character, or CR LF, that UTF-8 text `text`
// starts with; 0 when it starts with another character.
std::size_t ControlLength(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c == '\r' && text.substr(1, 1) == "\n") return 2;
  if (c < 0x20 || c == 0x7F) return 1;
  // U+0080 to U+009F, the C1 controls, where Windows-1252 leaves a byte undefined.
  if (c == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) <= 0x9F) return 2;
  return 0;
}

}  // namespace

std::string Joint(std::int32_t delimiter) {
  const char byte = static_cast<char>(delimiter & 0xFF);
  if (byte == 0) return " ";
  std::string joint = viewer_view::HandheldText(std::string_view(&byte, 1), viewer_view::TextEncoding::Utf8);
  return ControlLength(joint) == 0 ? joint : " ";
}

void AppendOneLine(std::string& out, std::string_view text, std::string_view joint) {
  if (IsPrintableAscii(text)) {
    out.append(text);
    return;
  }
  const std::size_t start = out.size();
  viewer_view::AppendHandheldText(out, text, viewer_view::TextEncoding::Utf8);
  std::string_view added = std::string_view(out).substr(start);
  std::size_t i = 0;
  while (i < added.size() && ControlLength(added.substr(i)) == 0) ++i;
  if (i == added.size()) return;  // as nearly every text beyond ASCII
  const std::string utf8(added);
  out.resize(start);
  std::string_view rest = utf8;
  for (i = 0; i < rest.size();) {
    const std::size_t control = ControlLength(rest.substr(i));
    if (control == 0) {
      ++i;
      continue;
    }
    out.append(rest.substr(0, i));
    out.append(joint);
    rest.remove_prefix(i + control);
    i = 0;
  }
  out.append(rest);
}

std::string OneLine(std::string_view text, std::string_view joint) {
  std::string out;
  AppendOneLine(out, text, joint);
  return out;
}

std::string_view OneLine(std::string& buffer, std::string_view text, std::string_view joint) {
  if (IsPrintableAscii(text)) return text;
  buffer.clear();
  AppendOneLine(buffer, text, joint);
  return buffer;
}

}  // namespace viewer_export
