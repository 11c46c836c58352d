// What HotSync Manager leaves on the desktop after a synchronisation, beside
// the conduits' own files: a copy of the handheld's databases in the user's
// "backup" folder, and the user's folder as the one synchronised last in the
// Palm Desktop settings, where the viewer looks for it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "outcome/outcome.h"
#include "platform/hotsync/regular_file.h"

namespace hotsync {

inline constexpr char kBackupFolder[] = "backup";

// What the backup did not copy, and what the log is to say besides: one
// text a file.
struct BackupReport {
  std::vector<std::string> failures;
  std::vector<std::string> notes;  // files not backed up, hard links parted
};

// The handheld folder's database files (.pdb, .prc), by name.
std::vector<std::filesystem::path> HandheldDatabaseFiles(const std::filesystem::path& handheld, std::error_code& ec);

// Where the backup of a handheld database file goes: the file of its name,
// in any case, in <user_dir>/backup.
std::filesystem::path BackupFileOf(const std::filesystem::path& user_dir, const std::filesystem::path& database_file);

// Copies every database file of the handheld folder into <user_dir>/backup,
// each replacing its backup file only once its copy is complete, with the
// permissions of the handheld's file as far as the umask allows. The files
// in `refused`, which the synchronisation could not take, are not copied
// (their backup stays as it was), and the notes say so.
BackupReport BackUpHandheld(const std::filesystem::path& handheld, const std::filesystem::path& user_dir,
                            const std::vector<std::filesystem::path>& refused);

using EnvironmentLookup = std::function<const char*(const char*)>;

// <config>/U.S. Robotics/Pilot Desktop.conf, config being $XDG_CONFIG_HOME,
// else $HOME/.config (relative values are ignored); nothing without either.
std::optional<std::filesystem::path> PalmDesktopSettingsFile(const EnvironmentLookup& getenv);

// The settings text `ini` with LastUserDir in [Preferences] set to `folder`,
// quoted so that QSettings reads it back as one text; every other line kept.
std::string WithLastUserDir(std::string_view ini, std::string_view folder);

// Records `user_dir` as LastUserDir in `settings_file`, which is replaced
// as a whole through the entry it was read from.
outcome::Result<WrittenBack> RecordLastUserDir(const std::filesystem::path& settings_file,
                                               const std::filesystem::path& user_dir);

}  // namespace hotsync
