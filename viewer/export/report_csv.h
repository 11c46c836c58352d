// A report's table as the export writes its file: every field in double
// quotes (a quote inside doubled), separated by commas, each line ending in
// CR LF; the header first. A report's texts become bytes here, in the
// encoding of the format it is written with, made from its figures and
// names directly; a table made beforehand (the changes, the history) goes
// as it holds them.
#pragma once

#include <filesystem>
#include <string>

#include "viewer/export/export_file.h"
#include "viewer/view/report.h"
#include "viewer/view/text_format.h"

namespace viewer_export {

// False when the sink stopped it.
bool WriteReportCsv(const viewer_view::Report& report, const viewer_view::TextFormat& format, const ExportSink& sink);
bool WriteReportCsv(const viewer_view::ReportTable& table, const ExportSink& sink);

// Writes the file `path`, replacing it only once every byte is written.
outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::Report& report,
                                  const viewer_view::TextFormat& format);
outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::ReportTable& table);

}  // namespace viewer_export
