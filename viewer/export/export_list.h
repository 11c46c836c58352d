// The export file: a header line of the columns' export headers, then one
// line per row of the list, in data-set order, each field the full-form
// cell text in double quotes (a quote inside doubled), separated by commas;
// every line ends in CR LF. An empty column list gives an empty file.
#pragma once

#include <filesystem>
#include <string>

#include "viewer/export/export_file.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/columns.h"
#include "viewer/view/view_state.h"

namespace viewer_export {

// Writes the export of the rows `state` selects with the columns of `list`.
// False when the sink stopped it.
bool WriteExport(const MoneyData& data, const viewer_view::ViewState& state, const viewer_view::ColumnList& list,
                 const ExportSink& sink);

// Writes the export to `path`, replacing the file there only once every byte
// is written; a failure leaves whatever was at `path` untouched.
outcome::Result<> ExportList(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                       const viewer_view::ColumnList& list);

}  // namespace viewer_export
