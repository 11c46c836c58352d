/*
 * Gathers export bytes into pieces for a sink, and writes an export to a file through such a sink.
 */
#include "formats/export/export_file.h"

#include "safe_write/atomic_file.h"

namespace viewer_view {

ExportPieces::ExportPieces(const ExportSink& sink) : sink_(sink) { out_.reserve(kPieceSize + 4096); }

bool ExportPieces::HandOn() {
  const bool taken = sink_(out_.view());
  // Cleared even when the sink refused the piece, so its bytes are not offered again.
  out_.clear();
  return taken;
}

WriteResult ExportToFile(const std::filesystem::path& path, const std::function<bool(const ExportSink&)>& write) {
  handheld::AtomicFile file(path);
  write([&](std::string_view bytes) { return file.Write(bytes); });
  if (file.Commit().empty()) return std::nullopt;
  return WriteFailure{path, file.reason()};
}

}  // namespace viewer_view
