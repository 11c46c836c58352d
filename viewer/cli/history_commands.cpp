/*
 * Runs the commands that compare or list backups and hands back a table with a note, or a problem
 * with its exit code; nothing is printed here. RunTableCommand picks one of three commands: one
 * compares a backup with an earlier state, the other two first find the history folder and read
 * its entries. The comparison in ChangesSince also serves RecordsAddedSince, which turns it into
 * row flags for an export. Errors travel as return values, with the exit code set beside them
 * where the reason decides it.
 */
#include "viewer/cli/history_commands.h"

#include <string>

#include "formats/pdb/database_files.h"
#include "viewer/changes/changes.h"
#include "viewer/changes/history.h"
#include "viewer/changes/since.h"
#include "viewer/changes/transaction_life.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_format.h"

namespace viewer_cli {
namespace {

namespace fs = std::filesystem;
using namespace viewer_changes;
using viewer_view::PathOfText;
using viewer_view::TextOfPath;

viewer_view::TextFormat FormatOf(const Options& o, viewer_view::TextEncoding encoding) {
  return viewer_view::TextFormat(o.locale, o.precision, encoding);
}
viewer_view::TextEncoding EncodingOf(const Options& o) {
  return o.utf8 ? viewer_view::TextEncoding::Utf8 : viewer_view::TextEncoding::Handheld;
}

// Leaves the result empty, which is how the caller tells a problem from a table.
TableOrProblem Problem(int code, QString text) { return {std::nullopt, code, std::move(text)}; }
TableOrProblem Problem(int code, const outcome::Failure& failure) {
  return Problem(code, viewer_view::TextKeepingBytes(failure.message));
}

struct ChangesAndLabel {
  Changes changes;
  QString label;  // what they are since
};

// What changed in `now` (loaded from `folder`) since SINCE; else the exit
// code for why not: a SINCE that cannot be compared is bad usage, one that
// does not load a failure.
outcome::Result<ChangesAndLabel> ChangesSince(const QString& since_text, const MoneyData& now, const fs::path& folder,
                                              const viewer_view::TextFormat& format, int& failure_code) {
  // Stays false unless ReadSince sets it, so a failure counts as bad usage by default.
  bool unreadable = false;
  const outcome::Result<Since> since = ReadSince(PathOfText(since_text), &unreadable);
  if (!since) {
    failure_code = unreadable ? kFailed : kBadUsage;
    return since.failure();
  }
  // `now` must be loaded already; the folder serves only to find the syncs that lie between SINCE
  // and it.
  outcome::Result<Changes> changes = CompareSince(*since, now, SyncsBetweenSinceAnd(*since, folder), format);
  if (!changes) {
    failure_code = kFailed;
    return changes.failure();
  }
  return ChangesAndLabel{std::move(*changes), since->label};
}

// Sets `problem` only when it returns nothing, so after a success the caller's string is still as
// it was passed.
std::optional<fs::path> HistoryOf(const Options& o, QString& problem) {
  const auto history = HistoryFolderFor(PathOfText(o.folder));
  if (!history) {
    problem = QString("%1 has no history: the conduit keeps it in the user's folder, in \"history\" beside "
                      "\"backup\", from its first sync on")
                  .arg(o.folder);
  }
  return history;
}

// The member pointer lets one helper fill both count columns. An entry that could not be read
// gives an empty cell, which keeps it apart from a true count of 0.
QString Count(const std::optional<EntryTransactions>& read, std::size_t EntryTransactions::*count) {
  return read ? QString::number((*read).*count) : QString();
}

TableOrProblem ChangesCommand(const Options& o) {
  const outcome::Result<fs::path> folder = ComparedFolder(o);
  if (!folder) return Problem(kBadUsage, folder.failure());
  MoneyData now;
  // Loaded before SINCE is read, so a backup folder that does not load is reported first, as a
  // failure and not as bad usage.
  if (const outcome::Result<> loaded = LoadBackup(*folder, now); !loaded) return Problem(kFailed, loaded.failure());
  int failure_code = kFailed;
  const auto changes = ChangesSince(*o.changes, now, *folder, FormatOf(o, EncodingOf(o)), failure_code);
  if (!changes) return Problem(failure_code, changes.failure());
  return {TableCommand{ChangesTable(changes->changes), ChangesSummary(changes->changes, changes->label)}, kSuccess,
          {}};
}

TableOrProblem HistoryCommand(const Options& o) {
  QString problem;
  const auto history = HistoryOf(o, problem);
  if (!history) return Problem(kFailed, problem);
  const viewer_view::TextFormat format = FormatOf(o, EncodingOf(o));
  const std::vector<HistoryEntry> entries = ReadHistory(*history);
  viewer_view::ReportTable table;
  table.header = {"Sync", "Entry", "Transactions", "Deleted", "Dump"};
  // The index is needed for the dump column, where DumpOf is told whether the entry is the last
  // one: with 3 entries that holds for i = 2 only.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& e = entries[i];
    const auto read = ReadEntryTransactions(e);
    table.lines.push_back({format.Encode(e.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss")),
                           format.Encode(TextOfPath(e.folder.filename())),
                           format.Encode(Count(read, &EntryTransactions::transactions)),
                           format.Encode(Count(read, &EntryTransactions::deleted)),
                           format.Encode(TextOfPath(DumpOf(e, i + 1 == entries.size())))});
  }
  return {TableCommand{std::move(table), QString("%1 syncs kept in %2").arg(entries.size()).arg(TextOfPath(*history))},
          kSuccess, {}};
}

TableOrProblem LifeCommand(const Options& o) {
  QString problem;
  const auto history = HistoryOf(o, problem);
  if (!history) return Problem(kFailed, problem);
  const viewer_view::TextFormat format = FormatOf(o, EncodingOf(o));
  const std::string id = o.history_transaction->toStdString();
  // `problem` is still empty here and is used again, now for a sync that LifeOf could not read. It
  // ends up in the error message below or, when lines were found, in the note beside the table.
  const std::vector<LifeLine> life = LifeOf(id, ReadHistory(*history), format, problem);
  if (life.empty()) {
    QString message = QString("no sync of the history in %1 held a transaction with ID %2")
                          .arg(TextOfPath(*history), *o.history_transaction);
    // A sync that did not load may have held it.
    if (!problem.isEmpty()) message += "; a sync could not be read: " + problem;
    return Problem(kBadUsage, message);
  }
  return {TableCommand{LifeTable(life, format), problem}, kSuccess, {}};
}

}  // namespace

// Without a FOLDER this reads o.changes unchecked, so one of the two must be given.
outcome::Result<fs::path> ComparedFolder(const Options& o) {
  if (!o.folder.isEmpty()) return PathOfText(o.folder);
  // Two steps up from the entry's folder: from USER/history/ENTRY to USER, where "backup" is then
  // looked up.
  if (const auto entry = HistoryEntryAt(PathOfText(*o.changes))) {
    // The user's folder holds both the history and the backup folder.
    const fs::path backup = pdb::FindDatabaseFile(entry->folder.parent_path().parent_path(), "backup");
    // With an error code the test does not throw; a path that cannot be examined counts as no
    // folder and leads to the failure below.
    std::error_code ec;
    if (fs::is_directory(backup, ec)) return backup;
  }
  return outcome::Failure{"no FOLDER given, and SINCE is no history entry beside a backup folder: name the backup "
                          "folder to compare it with"};
}

// The order decides if several are set. LifeCommand is the fallback and reads
// o.history_transaction unchecked, so call this only with one of the three options present.
TableOrProblem RunTableCommand(const Options& o) {
  if (o.changes) return ChangesCommand(o);
  if (o.history) return HistoryCommand(o);
  return LifeCommand(o);
}

outcome::Result<AddedSince> RecordsAddedSince(const Options& o, const MoneyData& data, const fs::path& folder,
                                              int& failure_code) {
  // The lines for the terminal, whatever the export's encoding.
  const auto since =
      ChangesSince(*o.since, data, folder, FormatOf(o, viewer_view::TextEncoding::Utf8), failure_code);
  if (!since) return since.failure();
  const Changes* changes = &since->changes;
  const QString& label = since->label;
  // One flag per record of `data`, by row number. The flags fit this loaded data set only: with 5
  // records and added rows 1 and 4 they are 0 1 0 0 1.
  auto records = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(data.records.count()), false);
  for (const std::int32_t row : changes->added_records) (*records)[static_cast<std::size_t>(row)] = true;
  AddedSince added{std::move(records), {}};
  // With additions only, `untold` stays empty, which tells the caller that no warning is due.
  if (changes->edited + changes->deleted == 0) return added;
  added.untold = QString("%1; the export holds the added ones only. An importer that has the others cannot learn "
                         "of these, which it must be told by hand:")
                     .arg(ChangesSummary(*changes, label));
  for (const ChangeLine& l : changes->lines) {
    // Added records are in the export itself, so only edits and deletions are listed.
    if (l.kind == ChangeKind::Added) continue;
    added.untold += QString("\n  %1 %2 %3 %4").arg(ChangeWord(l.kind), QString::fromStdString(l.id),
                                                   QString::fromStdString(l.date),
                                                   QString::fromStdString(l.description));
    // A line without a field ends after the description; one with a field goes on with the old and
    // the new text, as in: Amount "5.00" -> "6.00".
    if (!l.field.empty()) {
      added.untold += QString(": %1 \"%2\" -> \"%3\"")
                          .arg(QString::fromStdString(l.field), QString::fromStdString(l.old_text),
                               QString::fromStdString(l.new_text));
    }
  }
  return added;
}

}  // namespace viewer_cli
