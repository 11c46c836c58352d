#include "viewer/ui/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "formats/backup/backup_file.h"
#include "formats/pdb/ascii_case.h"
#include "formats/pdb/database_files.h"
#include "viewer/ui/ini_value.h"
#include "viewer/view/path_bytes.h"

namespace viewer_ui {
namespace {

using viewer_view::PathOfText;
using viewer_view::TextOfPath;

// A variable's bytes as a path's text, so that a HOME in another encoding
// than UTF-8 names its own folder.
QString EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? QString() : viewer_view::TextKeepingBytes(value);
}

// $XDG_CONFIG_HOME when it is absolute, else ~/.config: a relative value is
// ignored, as the sync host ignores it, so both sides name the same files
// wherever the viewer was started (Qt would take it relative to the
// working folder).
QString ConfigFolder() {
  const QString xdg = EnvironmentPath("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
  const QString home = EnvironmentPath("HOME");
  return (home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home)) + QStringLiteral("/.config");
}

// Larger than any settings file Palm Desktop or the sync host writes; a
// larger one is not read (it could be gigabytes).
constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// The settings file's bytes; nothing, with the reason, when it is no
// regular file (a FIFO is never waited for), too large or unreadable.
std::optional<std::string> SettingsFileBytes(const std::filesystem::path& path, QString& problem) {
  const outcome::Result<std::unique_ptr<pdb::SourceFile>> file = pdb::FileSystem().Open(path);
  if (!file) {
    problem = QString::fromLocal8Bit(file.failure().message);
    return std::nullopt;
  }
  if ((*file)->size() > kMaxSettingsFileSize) {
    problem = QStringLiteral("larger than a settings file can be (%1 bytes at most)").arg(kMaxSettingsFileSize);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>((*file)->size()), '\0');
  if (const outcome::Result<> read =
          (*file)->ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
      !read) {
    problem = QString::fromLocal8Bit(read.failure().message);
    return std::nullopt;
  }
  return bytes;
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

QString SettingsFileProblem(const QString& settings_file) {
  const std::filesystem::path path = PathOfText(settings_file);
  QString problem;
  if (Exists(path)) SettingsFileBytes(path, problem);
  return problem;
}

std::optional<QString> LastUserDir(const QString& settings_file, QString* problem) {
  QString value;
  if (settings_file.isEmpty()) {
#ifdef _WIN32
    // Opened for reading only: a missing key stays missing.
    const QSettings key(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\U.S. Robotics\\Pilot Desktop\\Preferences"),
                        QSettings::NativeFormat);
    value = key.value(QStringLiteral("LastUserDir")).toString();
#endif
  } else {
    // Read as bytes, as the sync host wrote the folder's name; only read,
    // so nothing is created.
    const std::filesystem::path path = PathOfText(settings_file);
    if (!Exists(path)) return std::nullopt;
    QString why;
    const std::optional<std::string> ini = SettingsFileBytes(path, why);
    if (!ini) {
      if (problem != nullptr) *problem = why;
      return std::nullopt;
    }
    value = viewer_view::TextKeepingBytes(IniValue(*ini, "Preferences", "LastUserDir").value_or(std::string()));
  }
  if (value.isEmpty()) return std::nullopt;
  return value;
}

QString BackupFolder(const QString& user_dir) {
  return TextOfPath(pdb::FindDatabaseFile(PathOfText(user_dir), "backup"));
}

bool HoldsSet(const FolderToOpen& set) {
  const char* file = set.generation == kFirstGeneration ? backup::kFirstTransactionFile : backup::kRegularFile;
  return Exists(pdb::FindDatabaseFile(PathOfText(set.folder), file));
}

std::optional<FolderToOpen> BackupSetIn(const QString& folder) {
  for (const std::int32_t generation : {kSecondGeneration, kFirstGeneration}) {
    if (HoldsSet({folder, generation})) return FolderToOpen{folder, generation};
  }
  return std::nullopt;
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec) absolute = path.lexically_normal();
  // "a/b/" names the folder b: no empty last name.
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return absolute;
}

FolderToOpen FolderOfChosenFile(const QString& path) {
  const std::filesystem::path file = AbsolutePath(PathOfText(path));
  // The parent of a file in a root is the root whole ("/" or "C:/"): the
  // drive alone, "C:", would name the drive's current folder instead.
  const QString folder = QDir::toNativeSeparators(TextOfPath(file.parent_path()));
  const bool first = pdb::EqualsIgnoringCase(file.stem().string(), "ruvdb");
  return {folder, first ? kFirstGeneration : kSecondGeneration};
}

}  // namespace viewer_ui
