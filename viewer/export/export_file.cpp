#include "viewer/export/export_file.h"

#include "safe_write/atomic_file.h"

namespace viewer_export {

ExportPieces::ExportPieces(const ExportSink& sink) : sink_(sink) { out_.reserve(kPieceSize + 4096); }

bool ExportPieces::HandOn() {
  const bool taken = sink_(out_.view());
  out_.clear();
  return taken;
}

void AppendDoublingQuotes(viewer_view::TextBuffer& out, std::string_view text) {
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
    text.remove_prefix(quote + 1);
  }
  out.append(text);
}

outcome::Result<> ExportToFile(const std::filesystem::path& path,
                               const std::function<bool(const ExportSink&)>& write, bool* parted_links) {
  safe_write::AtomicFile file(path);
  if (file.status()) write([&](std::string_view bytes) { return file.Write(bytes).ok(); });
  if (!file.Commit()) return outcome::Failure{file.reason()};
  if (parted_links != nullptr) *parted_links = file.parted_links();
  return {};
}

}  // namespace viewer_export
