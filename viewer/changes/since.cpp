/*
 * Turns a path into the older side of a comparison. ReadSince first looks at what the path is: a
 * folder, or a .pdb file standing for its folder, goes through LoadBackup into a MoneyData, while
 * another file has to look like OFX and is parsed into statements. A successful result therefore
 * holds either data or ofx, as its kind tells. Failures are of two sorts, refusals and files that
 * could not be read or loaded, and the second sort sets the caller's flag.
 */
#include "viewer/changes/since.h"

#include <string>
#include <string_view>

#include "formats/backup/backup_file.h"
#include "formats/backup/backup_lock.h"
#include "formats/pdb/database_files.h"
#include "viewer/changes/history.h"
#include "viewer/view/path_bytes.h"

namespace viewer_changes {
namespace {

namespace fs = std::filesystem;

constexpr char kTakeInstead[] =
    "compare with a backup folder, a history entry or an OFX export of ruvexport or the viewer, whose FITIDs are "
    "the handheld's transaction IDs";

// QIF files begin with a header line such as "!Type:Bank" or "!Account".
bool LooksLikeQif(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && text.substr(start).starts_with("!");
}

}  // namespace

QString TimeLabel(const QDateTime& time) { return time.toLocalTime().toString("yyyy-MM-dd HH:mm"); }

outcome::Result<> LoadBackup(const fs::path& folder, MoneyData& data) {
  // Held while the files are read, so that a sync does not replace some of them meanwhile.
  const backup::BackupLock lock = backup::BackupLock::WaitReading(folder, backup::kSyncPatience, [] {});
  // The wait ran out with the folder still being written, and nothing has been put into data yet.
  if (lock.busy()) {
    return outcome::Failure{folder.string() + ": a synchronisation is writing this backup; it was still writing after " +
                            std::to_string(backup::kSyncPatience.count() / 1000) + " s: try again when it has finished"};
  }
  std::error_code ec;
  // Generation 1 is chosen when its file is there and the regular one is not; with both or
  // neither, 2 is passed to Load.
  const bool first = !fs::exists(pdb::FindDatabaseFile(folder, backup::kRegularFile), ec) &&
                     fs::exists(pdb::FindDatabaseFile(folder, backup::kFirstTransactionFile), ec);
  const outcome::Result<std::int32_t> loaded = data.Load(folder.string(), first ? 1 : 2);
  if (!loaded) return loaded.failure();
  return {};
}

outcome::Result<Since> ReadSince(const fs::path& path, bool* unreadable) {
  // Marks a failure as one of reading and passes it on. The flag is never cleared here, so a
  // caller has to set it to false before the call.
  const auto unread = [&](outcome::Failure failure) {
    if (unreadable != nullptr) *unreadable = true;
    return failure;
  };
  Since since;
  since.path = path;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const QString shown = viewer_view::TextOfPath(path);
  const auto failure = [](const QString& text) { return outcome::Failure{viewer_view::BytesOfText(text)}; };
  // A path that does not exist ends here too, with the system's message and the flag untouched.
  if (ec) return failure(QString("%1: %2").arg(shown, viewer_view::TextKeepingBytes(ec.message())));
  // A database file of a backup stands for its folder.
  const bool database_file = fs::is_regular_file(status) && path.extension() == ".pdb";
  if (fs::is_directory(status) || database_file) {
    const fs::path folder = database_file ? path.parent_path() : path;
    if (const auto entry = HistoryEntryAt(folder)) {
      // Asked before loading, because a dump alone has no databases for LoadBackup to open.
      if (!entry->has_databases) {
        return failure(QString("%1 holds a dump alone, written before the history kept databases: its "
                               "transactions carry no IDs; %2")
                           .arg(shown, kTakeInstead));
      }
      since.kind = Since::Kind::HistoryEntry;
      since.time = entry->time;
      since.label = TimeLabel(entry->time);
    } else {
      since.label = viewer_view::TextOfPath(folder);
    }
    since.data = std::make_unique<MoneyData>();
    if (outcome::Result<> loaded = LoadBackup(folder, *since.data); !loaded) return unread(loaded.failure());
    return since;
  }
  const auto bytes = pdb::ReadWholeFile(path);
  if (!bytes) return unread(bytes.failure());
  if (!LooksLikeOfx(*bytes)) {
    // A view into bytes that serves to word the refusal; nothing of a QIF or CSV is parsed.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return failure(QString("%1 is %2 export, which holds no transaction IDs; %3")
                       .arg(shown, LooksLikeQif(text) ? "a QIF" : "a CSV (or another)", kTakeInstead));
  }
  outcome::Result<OfxStatements> ofx = ReadOfxStatements(*bytes);
  // The bytes themselves could be read, so a damaged or foreign OFX file is a refusal and leaves
  // the flag alone.
  if (!ofx) return failure(QString("%1: %2").arg(shown, QString::fromStdString(ofx.failure().message)));
  since.ofx = std::move(*ofx);
  since.kind = Since::Kind::OfxExport;
  // An absent or unreadable DTSERVER leaves time empty, and the label falls back to the path.
  if (since.ofx->server_time.isValid()) {
    since.time = since.ofx->server_time;
    since.label = TimeLabel(*since.time);
  } else {
    since.label = shown;
  }
  return since;
}

}  // namespace viewer_changes
