#include "viewer/export/markup_writer.h"

#include <algorithm>
#include <array>

namespace viewer_export {
namespace {

// The bytes Content replaces: the C0 controls and DEL, the first byte of
// the C1 controls' UTF-8 forms (U+0080 to U+009F), and XML's markup
// characters.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = true;
  for (const char c : std::string_view("\x7F\xC2&<>")) special[static_cast<unsigned char>(c)] = true;
  return special;
}();

// Where the first of them lies in `text`; npos for none.
std::size_t FindSpecial(std::string_view text) {
  const auto at = std::find_if(text.begin(), text.end(), [](char c) { return kSpecial[static_cast<unsigned char>(c)]; });
  return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

}  // namespace

void MarkupWriter::NewLine() {
  out_.append("\r\n");
  out_.append(2 * open_.size(), ' ');
}

void MarkupWriter::Start(std::string_view tag) {
  NewLine();
  out_.push_back('<');
  out_.append(tag);
  out_.push_back('>');
  open_.push_back(tag);
}

void MarkupWriter::Leaf(std::string_view tag, std::string_view content) {
  NewLine();
  out_.push_back('<');
  out_.append(tag);
  out_.push_back('>');
  Content(content);
  out_.append("</");
  out_.append(tag);
  out_.push_back('>');
}

void MarkupWriter::End() {
  const std::string_view tag = open_.back();
  open_.pop_back();
  NewLine();
  out_.append("</");
  out_.append(tag);
  out_.push_back('>');
}

void MarkupWriter::Finish() {
  while (!open_.empty()) End();
  out_.append("\r\n");
}

void MarkupWriter::Content(std::string_view text) {
  for (std::size_t at = FindSpecial(text); at != std::string_view::npos; at = FindSpecial(text)) {
    out_.append(text.substr(0, at));
    std::size_t length = 1;
    switch (text[at]) {
      case '&':
        out_.append("&amp;");
        break;
      case '<':
        out_.append("&lt;");
        break;
      case '>':
        out_.append("&gt;");
        break;
      case '\xC2':
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
          length = 2;  // a C1 control
          out_.push_back(' ');
        } else {
          out_.push_back(text[at]);  // the first byte of U+00A0 to U+00BF
        }
        break;
      default:
        out_.push_back(' ');
    }
    text.remove_prefix(at + length);
  }
  out_.append(text);
}

}  // namespace viewer_export
