/*
 * Brings an export's text to its destination. ExportPieces gathers text and passes it to a sink;
 * ExportToFile provides a sink that writes to an AtomicFile and commits it after the writer
 * returns. The text helpers change the string they are given in place, so a field must be treated
 * before its piece is handed on.
 */
#include "viewer/export/export_file.h"

#include "safe_write/atomic_file.h"

namespace viewer_export {

ExportPieces::ExportPieces(const ExportSink& sink) : sink_(sink) { out_.reserve(kPieceSize + 4096); }

bool ExportPieces::HandOn() {
  // The buffer is emptied even when the sink refuses, so the same bytes are not offered twice.
  const bool taken = sink_(out_);
  out_.clear();
  return taken;
}

void AppendDoublingQuotes(std::string& out, std::string_view text) {
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    // Takes the quote along with the text before it, so a"b becomes a""b.
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
    text.remove_prefix(quote + 1);
  }
  out.append(text);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, then at most one decimal separator (a full stop, a comma, or a
// character beyond ASCII such as U+066B) and digits: how figures are
// written, after their sign.
bool IsUnsignedFigure(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == 0) return false;
  if (i == text.size()) return true;
  std::size_t separator = i;
  if (text[i] == '.' || text[i] == ',') {
    ++i;
  } else {
    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80) ++i;
  }
  // Refuses a figure with no separator where one is due, or with nothing after it, such as "12.".
  if (i == separator || i == text.size()) return false;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i == text.size();
}

}  // namespace

void DisarmFormulaAt(std::string& out, std::size_t start) {
  const char first = out[start];
  if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r') return;
  // The field must be the last text in out, as this reads to the end: "-12.50" stays, "-1+2" gets
  // the apostrophe.
  if ((first == '-' || first == '+') && IsUnsignedFigure(std::string_view(out).substr(start + 1))) return;
  out.insert(start, 1, '\'');
}

outcome::Result<> ExportToFile(const std::filesystem::path& path,
                               const std::function<bool(const ExportSink&)>& write, bool* parted_links) {
  safe_write::AtomicFile file(path);
  if (file.status()) write([&](std::string_view bytes) { return file.Write(bytes).ok(); });
  if (!file.Commit()) return outcome::Failure{file.reason()};
  // Set only after a successful commit; a failure leaves the caller's value as it was.
  if (parted_links != nullptr) *parted_links = file.parted_links();
  return {};
}

}  // namespace viewer_export
