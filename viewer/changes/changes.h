// What changed between two states of the handheld's transactions, by the
// record IDs that are also the OFX exports' FITIDs (transaction_id.h): each
// transaction added, each deleted (marked deleted, or gone), and each field
// of an edited one with its old and its new value. Against an OFX export
// the fields are those the export holds. The syncs known to lie between
// the two (the history's entries) tell a reused ID: a transaction gone in
// one of them and back under its ID is a deletion and an addition, no edit.
// ruvexport --changes and the Reports window show these same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <QDateTime>
#include <QString>

#include "outcome/outcome.h"
#include "viewer/changes/history.h"
#include "viewer/changes/ofx_statements.h"
#include "viewer/changes/since.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/report.h"
#include "viewer/view/text_format.h"

namespace viewer_changes {

enum class ChangeKind { Added, Edited, Deleted };

// One line: a transaction added or deleted (no field), or one field of an
// edited one. Texts in the output's encoding.
struct ChangeLine {
  ChangeKind kind;
  std::string id;
  std::string date;         // of the transaction as it is now (as it was, for a deleted one)
  std::string description;  // likewise
  std::string field;        // "Amount"; empty for an addition or a deletion
  std::string old_text;
  std::string new_text;
};

struct Changes {
  std::vector<ChangeLine> lines;
  std::size_t added = 0, edited = 0, deleted = 0;  // transactions
  std::vector<std::int32_t> added_records;          // their indexes in the newer data set, in its order
};

// The unique IDs of the transactions each sync between the two held.
using SyncsBetween = std::vector<std::unordered_set<std::uint32_t>>;

// The syncs of `history` after `after` and, when given, before `before`.
SyncsBetween SyncsIn(const std::vector<HistoryEntry>& history, const QDateTime& after,
                     const std::optional<QDateTime>& before = std::nullopt);

// The syncs known to lie between `since` and the backup folder `folder`:
// the entries of its history (or of the folder's) after its time, and
// before the folder's when that is an entry itself; none for a SINCE
// without a time.
SyncsBetween SyncsBetweenSinceAnd(const Since& since, const std::filesystem::path& folder);

// The ordinary transactions of `older` and `newer`; with `only_id`, that
// transaction's lines alone.
Changes CompareBackups(const MoneyData& older, const MoneyData& newer, const SyncsBetween& between,
                       const viewer_view::TextFormat& format, const std::string* only_id = nullptr);
// An export's transactions, in the accounts it has statements of, and
// those of `newer` as the same export would write them now; fails when
// that export does not read back.
outcome::Result<Changes> CompareWithExport(const OfxStatements& older, const MoneyData& newer,
                                           const SyncsBetween& between, const viewer_view::TextFormat& format);
// Whichever of the two `since` asks for.
outcome::Result<Changes> CompareSince(const Since& since, const MoneyData& newer, const SyncsBetween& between,
                                      const viewer_view::TextFormat& format);

// "added", "edited", "deleted".
const char* ChangeWord(ChangeKind kind);

// The lines as a report's table (and so its CSV): Change, ID, Date,
// Description, Field, Old, New.
viewer_view::ReportTable ChangesTable(const Changes& changes);

// "3 added, 2 edited, 1 deleted since 2026-12-01 15:30".
QString ChangesSummary(const Changes& changes, const QString& since);

}  // namespace viewer_changes
