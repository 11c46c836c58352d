#include "viewer/export/report_csv.h"

namespace viewer_export {
namespace {

void AppendLine(viewer_view::TextBuffer& out, const std::vector<std::string>& fields) {
  out.push_back('"');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.append("\",\"");
    AppendDoublingQuotes(out, fields[i]);
  }
  out.append("\"\r\n");
}

}  // namespace

bool WriteReportCsv(const viewer_view::ReportTable& table, const ExportSink& sink) {
  ExportPieces pieces(sink);
  AppendLine(pieces.out(), table.header);
  for (const std::vector<std::string>& line : table.lines) {
    AppendLine(pieces.out(), line);
    if (!pieces.Flush()) return false;
  }
  return pieces.Finish();
}

outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::ReportTable& table) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteReportCsv(table, sink); });
}

}  // namespace viewer_export
