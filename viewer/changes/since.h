// What a comparison of changes starts from: a backup folder, an entry of
// the conduit's history, or an OFX export of this program, whose FITIDs are
// the handheld's record IDs. A QIF or CSV export holds no IDs and is
// refused, with what to take instead.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "outcome/outcome.h"
#include "viewer/changes/ofx_statements.h"
#include "viewer/data/MoneyData.h"

namespace viewer_changes {

struct Since {
  enum class Kind { BackupFolder, HistoryEntry, OfxExport };
  Kind kind = Kind::BackupFolder;
  std::filesystem::path path;
  std::unique_ptr<MoneyData> data;  // a backup folder's or an entry's
  std::optional<OfxStatements> ofx;  // an export's
  // When the entry's sync ran or the export was made; none for a backup folder.
  std::optional<QDateTime> time;
  // What the summary names it by: the time, else the folder.
  QString label;
};

// Reads `path` as a SINCE. A failure's message keeps the path's bytes
// (viewer/view/path_bytes.h); `unreadable`, when given, is set when its
// files could not be read or loaded, rather than refused.
outcome::Result<Since> ReadSince(const std::filesystem::path& path, bool* unreadable = nullptr);

// Loads a backup folder of either generation, or a history entry, into
// `data`; a user's backup folder while no sync writes it (backup_lock.h).
outcome::Result<> LoadBackup(const std::filesystem::path& folder, MoneyData& data);

// "2026-12-01 15:30": a time as the summary names it, in the local time zone.
QString TimeLabel(const QDateTime& time);

}  // namespace viewer_changes
