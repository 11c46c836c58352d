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
#include <vector>

#include "outcome/outcome.h"

namespace hotsync {

inline constexpr char kBackupFolder[] = "backup";

// Copies every database file (.pdb, .prc) of the handheld folder into
// <user_dir>/backup, each replacing the file of that name (in any case) only
// once its copy is complete. Returns what could not be copied, one text a file.
std::vector<std::string> BackUpHandheld(const std::filesystem::path& handheld,
                                        const std::filesystem::path& user_dir);

using EnvironmentLookup = std::function<const char*(const char*)>;

// <config>/U.S. Robotics/Pilot Desktop.conf, config being $XDG_CONFIG_HOME,
// else $HOME/.config (relative values are ignored); nothing without either.
std::optional<std::filesystem::path> PalmDesktopSettingsFile(const EnvironmentLookup& getenv);

// The settings text `ini` with LastUserDir in [Preferences] set to `folder`,
// quoted so that QSettings reads it back as one text; every other line kept.
std::string WithLastUserDir(std::string_view ini, std::string_view folder);

// Records `user_dir` as LastUserDir in `settings_file`, which is rewritten
// as a whole.
outcome::Result<> RecordLastUserDir(const std::filesystem::path& settings_file, const std::filesystem::path& user_dir);

}  // namespace hotsync
