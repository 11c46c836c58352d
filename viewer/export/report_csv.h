// A report's table as the export writes its file: every field in double
// quotes (a quote inside doubled), separated by commas, each line ending in
// CR LF; the header first. Texts go as the report holds them, in the
// encoding of the state it was made with.
#pragma once

#include <filesystem>
#include <string>

#include "viewer/export/export_file.h"
#include "viewer/view/report.h"

namespace viewer_export {

// False when the sink stopped it.
bool WriteReportCsv(const viewer_view::ReportTable& table, const ExportSink& sink);

// Writes the file `path`, replacing it only once every byte is written.
outcome::Result<> ReportCsvToFile(const std::filesystem::path& path, const viewer_view::ReportTable& table);

}  // namespace viewer_export
