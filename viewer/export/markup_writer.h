// OFX's markup written element by element, so that the element order reads
// from the calls: each element on a line of its own, indented two blanks a
// level, a leaf's content on its line; lines end in CR LF. Content is
// escaped as XML and SGML both read it (& < >; a quote stays as it is,
// which libofx would lose as "&quot;"), and control characters, which XML
// does not allow and readers of the format would not keep, become blanks.
// OFX's elements have no attributes. Written straight as UTF-8 bytes, not
// through Qt's QXmlStreamWriter, which writes the same markup far more
// slowly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewer_export {

class MarkupWriter {
 public:
  explicit MarkupWriter(std::string& out) : out_(out) {}

  // Opens `tag`, which must outlive the element (a string literal).
  void Start(std::string_view tag);
  // An element with `content` (UTF-8) and nothing in it.
  void Leaf(std::string_view tag, std::string_view content);
  // Closes the element opened last.
  void End();
  // Closes every open element and ends the last line.
  void Finish();

 private:
  void NewLine();
  void Content(std::string_view text);

  std::string& out_;
  std::vector<std::string_view> open_;
};

}  // namespace viewer_export
