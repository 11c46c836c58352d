#include "viewer/ui/data_folder.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "formats/backup/backup_file.h"
#include "formats/pdb/database_files.h"

namespace viewer_ui {
namespace {

// $XDG_CONFIG_HOME when it is absolute, else ~/.config: a relative value is
// ignored, as the sync host ignores it, so both sides name the same files
// wherever the viewer was started (Qt would take it relative to the
// working folder).
QString ConfigFolder() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
  return QDir::homePath() + QStringLiteral("/.config");
}

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString FromFsPath(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

QString ViewerSettingsFile() {
#ifdef _WIN32
  return {};
#else
  return ConfigFolder() + QStringLiteral("/RUVViewer2.conf");
#endif
}

QString PalmDesktopSettingsFile() {
#ifdef _WIN32
  return {};
#else
  return ConfigFolder() + QStringLiteral("/U.S. Robotics/Pilot Desktop.conf");
#endif
}

std::optional<QString> LastUserDir(const QString& settings_file) {
  QString value;
  if (settings_file.isEmpty()) {
#ifdef _WIN32
    // Opened for reading only: a missing key stays missing.
    const QSettings key(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\U.S. Robotics\\Pilot Desktop\\Preferences"),
                        QSettings::NativeFormat);
    value = key.value(QStringLiteral("LastUserDir")).toString();
#endif
  } else {
    // QSettings writes a file only when a value is set, so reading creates nothing.
    if (!QFileInfo::exists(settings_file)) return std::nullopt;
    const QSettings file(settings_file, QSettings::IniFormat);
    value = file.value(QStringLiteral("Preferences/LastUserDir")).toString();
  }
  if (value.isEmpty()) return std::nullopt;
  return value;
}

QString BackupFolder(const QString& user_dir) {
  return FromFsPath(handheld::FindDatabaseFile(FsPath(user_dir), "backup"));
}

std::optional<FolderToOpen> BackupSetIn(const QString& folder) {
  const std::filesystem::path path = FsPath(folder);
  if (Exists(handheld::FindDatabaseFile(path, viewer_data::kRegularFile))) return FolderToOpen{folder, kSecondGeneration};
  if (Exists(handheld::FindDatabaseFile(path, viewer_data::kFirstTransactionFile))) {
    return FolderToOpen{folder, kFirstGeneration};
  }
  return std::nullopt;
}

FolderToOpen FolderOfChosenFile(const QString& path) {
  const QFileInfo file(path);
  // absolutePath keeps a root whole ("/" or "C:/"): the drive alone, "C:",
  // would name the drive's current folder instead.
  const QString folder = QDir::toNativeSeparators(file.absolutePath());
  const bool first = file.completeBaseName().compare(QStringLiteral("ruvdb"), Qt::CaseInsensitive) == 0;
  return {folder, first ? kFirstGeneration : kSecondGeneration};
}

}  // namespace viewer_ui
