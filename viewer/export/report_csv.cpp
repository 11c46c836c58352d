/*
 * Writes a header and its lines as quoted CSV, whether they come from a report or a ready table.
 * Both go through WriteLines, which asks a callable for one line at a time, has AppendLine put it
 * into the buffer and offers that to the sink, so a report's lines need not all be held at once.
 */
#include "viewer/export/report_csv.h"

namespace viewer_export {
namespace {

void AppendLine(std::string& out, const std::vector<std::string>& fields) {
  out.push_back('"');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.append("\",\"");
    const std::size_t start = out.size();
    AppendDoublingQuotes(out, fields[i]);
    // Looks from the field's first byte to the end of the buffer, so it must run before the next
    // separator is appended: =1+1 becomes '=1+1 inside its quotes.
    DisarmFormulaFrom(out, start);
  }
  out.append("\"\r\n");
}

// The header, then each of `count` lines that `line` gives.
template <typename Line>
bool WriteLines(const std::vector<std::string>& header, std::size_t count, Line line, const ExportSink& sink) {
  ExportPieces pieces(sink);
  AppendLine(pieces.out(), header);
  for (std::size_t i = 0; i < count; ++i) {
    AppendLine(pieces.out(), line(i));
    if (!pieces.Flush()) return false;
  }
  return pieces.Finish();
}

}  // namespace

bool WriteReportCsv(const viewer_view::Report& report, const viewer_view::TextFormat& format, const ExportSink& sink) {
  return WriteLines(viewer_view::ReportHeader<std::string>(report, format), viewer_view::ReportLineCount(report),
                    [&](std::size_t i) { return viewer_view::ReportLine<std::string>(report, format, i); }, sink);
}

bool WriteReportCsv(const viewer_view::ReportTable& table, const ExportSink& sink) {
  // The return type is spelled out to pass each line by reference; a plain lambda would copy it.
  return WriteLines(table.header, table.lines.size(), [&](std::size_t i) -> const auto& { return table.lines[i]; },
                    sink);
}

outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::Report& report,
                                  const viewer_view::TextFormat& format) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteReportCsv(report, format, sink); });
}

outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::ReportTable& table) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteReportCsv(table, sink); });
}

}  // namespace viewer_export
