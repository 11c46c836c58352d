// Where the viewer's settings live and which folder it opens: the Palm
// Desktop preference naming the user who synchronised last, that user's
// backup folder, and the folder and generation of a chosen database file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include <QString>

namespace viewer_ui {

// Generations as OpenDataFolder takes them.
inline constexpr std::int32_t kSecondGeneration = 0;
inline constexpr std::int32_t kFirstGeneration = 1;

struct FolderToOpen {
  QString folder;  // no trailing separator, except a root ("/", "C:/")
  std::int32_t generation;

  friend bool operator==(const FolderToOpen&, const FolderToOpen&) = default;
};

// The viewer's own settings file: RUVViewer2.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config). On Windows the
// settings are the registry key and this is empty.
QString ViewerSettingsFile();

// Palm Desktop's preferences: "Pilot Desktop.conf" in the folder
// "U.S. Robotics" of the user's configuration folder. On Windows the
// registry key and this is empty.
QString PalmDesktopSettingsFile();

// Paths in these texts keep their bytes (viewer/view/path_bytes.h).

// What keeps a settings file from being read: not a regular file (a FIFO
// is never waited for), larger than settings can be, unreadable. Empty when
// it can be read or does not exist.
QString SettingsFileProblem(const QString& settings_file);

// "LastUserDir" of the group Preferences, read without creating anything;
// nothing when the file (or key) or the value is missing or empty, or when
// the file cannot be read (a FIFO, a file too large to be settings), then
// with the reason in `problem` when given. `settings_file` empty means the
// registry key on Windows.
std::optional<QString> LastUserDir(const QString& settings_file, QString* problem = nullptr);

// The "backup" subfolder of `user_dir`, whatever the case of its name.
QString BackupFolder(const QString& user_dir);

// The set to open in a backup folder: the current generation when it holds
// "ruv_w_db.pdb", else the first when it holds "ruvdb.pdb" (names in any
// case), else nothing.
std::optional<FolderToOpen> BackupSetIn(const QString& folder);

// Whether `set.folder` holds the transaction file of `set.generation` (its
// name in any case).
bool HoldsSet(const FolderToOpen& set);

// A chosen database file: its folder, and the first generation when its base
// name is "ruvdb" in any case, else the current one.
FolderToOpen FolderOfChosenFile(const QString& path);

// `path` made absolute and lexically clean, without a trailing separator.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

}  // namespace viewer_ui
