#include "viewer/changes/since.h"

#include <string>
#include <string_view>

#include "formats/backup/backup_file.h"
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

bool LoadBackup(const fs::path& folder, MoneyData& data, QString& problem) {
  std::error_code ec;
  const bool first = !fs::exists(pdb::FindDatabaseFile(folder, backup::kRegularFile), ec) &&
                     fs::exists(pdb::FindDatabaseFile(folder, backup::kFirstTransactionFile), ec);
  std::string message;
  if (data.Load(folder.string(), first ? 1 : 2, message) != kLoadFailed) return true;
  problem = viewer_view::TextKeepingBytes(message);
  return false;
}

std::optional<Since> ReadSince(const fs::path& path, QString& problem) {
  Since since;
  since.path = path;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const QString shown = viewer_view::TextOfPath(path);
  if (ec) {
    problem = QString("%1: %2").arg(shown, viewer_view::TextKeepingBytes(ec.message()));
    return std::nullopt;
  }
  // A database file of a backup stands for its folder.
  const bool database_file = fs::is_regular_file(status) && path.extension() == ".pdb";
  if (fs::is_directory(status) || database_file) {
    const fs::path folder = database_file ? path.parent_path() : path;
    if (const auto entry = HistoryEntryAt(folder)) {
      if (!entry->has_databases) {
        problem = QString("%1 holds a dump alone, written before the history kept databases: its transactions "
                          "carry no IDs; %2")
                      .arg(shown, kTakeInstead);
        return std::nullopt;
      }
      since.kind = Since::Kind::HistoryEntry;
      since.time = entry->time;
      since.label = TimeLabel(entry->time);
    } else {
      since.label = viewer_view::TextOfPath(folder);
    }
    since.data = std::make_unique<MoneyData>();
    if (!LoadBackup(folder, *since.data, problem)) return std::nullopt;
    return since;
  }
  const auto bytes = pdb::ReadWholeFile(path);
  if (!bytes) {
    problem = QString("%1: could not be read").arg(shown);
    return std::nullopt;
  }
  if (!LooksLikeOfx(*bytes)) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    problem = QString("%1 is %2 export, which holds no transaction IDs; %3")
                  .arg(shown, LooksLikeQif(text) ? "a QIF" : "a CSV (or another)", kTakeInstead);
    return std::nullopt;
  }
  QString wrong;
  since.ofx = ReadOfxStatements(*bytes, wrong);
  if (!since.ofx) {
    problem = QString("%1: %2").arg(shown, wrong);
    return std::nullopt;
  }
  since.kind = Since::Kind::OfxExport;
  if (since.ofx->server_time.isValid()) {
    since.time = since.ofx->server_time;
    since.label = TimeLabel(*since.time);
  } else {
    since.label = shown;
  }
  return since;
}

}  // namespace viewer_changes
