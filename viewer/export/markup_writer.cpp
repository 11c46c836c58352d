#include "viewer/export/markup_writer.h"

namespace viewer_export {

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
  std::size_t from = 0;  // the start of the run not yet copied
  const auto replace = [&](std::size_t at, std::size_t length, std::string_view by) {
    out_.append(text.substr(from, at - from));
    out_.append(by);
    from = at + length;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      replace(i, 1, " ");
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      replace(i, 2, " ");  // U+0080 to U+009F, the C1 controls
      ++i;
    } else if (c == '&') {
      replace(i, 1, "&amp;");
    } else if (c == '<') {
      replace(i, 1, "&lt;");
    } else if (c == '>') {
      replace(i, 1, "&gt;");
    }
  }
  out_.append(text.substr(from));
}

}  // namespace viewer_export
