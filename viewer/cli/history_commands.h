// ruvexport's commands on what changed (viewer/changes): --changes, the
// listing of the conduit's history (--history) and the life of one
// transaction across it (--history-transaction), each a CSV table; and,
// for an export with --since, the records added since.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "outcome/outcome.h"
#include "viewer/cli/options.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

namespace viewer_cli {

struct TableCommand {
  viewer_view::ReportTable table;
  QString note;  // for stderr: the summary, a problem met on the way; may be empty
};

// The table the options ask for, or what is wrong and the exit code.
struct TableOrProblem {
  std::optional<TableCommand> result;
  int code = kSuccess;
  QString problem;
};
TableOrProblem RunTableCommand(const Options& options);

// The backup folder --changes compares SINCE with: FOLDER, else the one
// beside the history that holds SINCE.
outcome::Result<std::filesystem::path> ComparedFolder(const Options& options);

// --since: which of `data`'s records (loaded from `folder`) were added since,
// for ViewState::only_records, and what an importer cannot learn from an
// export of them (the edits and deletions), for stderr; fails when SINCE
// cannot be read, `failure_code` then the exit code.
struct AddedSince {
  std::shared_ptr<const std::vector<bool>> records;
  QString untold;  // empty when there is nothing such
};
outcome::Result<AddedSince> RecordsAddedSince(const Options& options, const MoneyData& data,
                                              const std::filesystem::path& folder, int& failure_code);

}  // namespace viewer_cli
