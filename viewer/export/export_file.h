// What every export file shares: its bytes handed on in pieces to a sink
// (a file, standard output, a test's string), and the file written so that
// a failure leaves whatever was there before.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "outcome/outcome.h"

namespace viewer_export {

// Receives the file's bytes in order, a piece at a time; false stops the export.
using ExportSink = std::function<bool(std::string_view bytes)>;

// Text gathered in a buffer and handed on whenever it has grown past a
// piece's size, so that a sink call costs little against the bytes it takes.
class ExportPieces {
 public:
  explicit ExportPieces(const ExportSink& sink);

  std::string& out() { return out_; }
  // Hands the buffer on once it is large enough; false when the sink stopped.
  bool Flush() { return out_.size() < kPieceSize || HandOn(); }
  // Hands on what is left; false when the sink stopped.
  bool Finish() { return out_.empty() || HandOn(); }

 private:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  bool HandOn();

  const ExportSink& sink_;
  std::string out_;
};

// Appends `text` with every quote doubled, as a spreadsheet reads a quoted field.
void AppendDoublingQuotes(std::string& out, std::string_view text);

// A spreadsheet takes a field that starts with = + - @, a tab or a CR for a
// formula (Excel each of them, LibreOffice "="), so a name or note from a
// backup could compute, link or fetch when the file is opened. Puts an
// apostrophe before the field that starts at `start` of `out` when it is
// such a text; a figure ("-12.50", "-12,50") stays as it is, a number.
void DisarmFormulaAt(std::string& out, std::size_t start);
// The same, after a first look that passes most texts: each character that
// opens a formula is at most '@'.
inline void DisarmFormulaFrom(std::string& out, std::size_t start) {
  if (start < out.size() && static_cast<unsigned char>(out[start]) <= '@') DisarmFormulaAt(out, start);
}

// Runs `write` on a sink into a temporary file that replaces `path` only
// once every byte is written; a folder that takes no new file fails before
// `write` runs. A failure's message is the system's reason alone (such as
// "No space left on device"): each program words its own message around the
// path as its user named it. `parted_links`, when given, tells whether the
// replaced file had other hard links, which keep the old content.
outcome::Result<> ExportToFile(const std::filesystem::path& path, const std::function<bool(const ExportSink&)>& write,
                               bool* parted_links = nullptr);

}  // namespace viewer_export
