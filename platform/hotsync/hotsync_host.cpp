// hotsync-host: runs a synchronisation of a handheld folder through a
// conduit, as HotSync Manager would, and prints the HotSync log.
//
// The process keeps the C library's "C" locale (it never calls setlocale),
// as HotSync Manager does: the conduit's dates and numbers depend on it.
#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/backup/backup_lock.h"
#include "formats/pdb/database_files.h"
#include "platform/cdk/action_dialog.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_files.h"
#include "platform/condmgr/conduit_registry.h"
#include "platform/hotsync/conduit_loader.h"
#include "platform/hotsync/desktop_backup.h"
#include "platform/hotsync/history_bounds.h"
#include "platform/hotsync/kept_sync_type.h"
#include "platform/hotsync/regular_file.h"
#include "platform/hotsync/sync_lock.h"
#include "platform/hotsync/terminal_dialog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitFailure = 1;
// Only what ParseOptions refuses ends with 2. A missing handheld folder, a path that is too long
// or a conduit that does not load is found later and ends with 1, like a failed synchronisation.
constexpr int kExitUsage = 2;
constexpr char kLogFile[] = "HotSync.log";

constexpr char kUsage[] =
    "Usage: hotsync-host --handheld DIR --user-dir DIR [--sync-type N] [--conduit FILE]\n"
    "       hotsync-host --configure --user-dir DIR [--conduit FILE]\n"
    "\n"
    "Runs one synchronisation of the handheld whose database files are in the\n"
    "--handheld folder through a conduit, and prints the HotSync log (activity\n"
    "code, a tab, the text), which is also appended to HotSync.log in the user's folder.\n"
    "Afterwards, as HotSync Manager does, it copies the handheld's database files into\n"
    "the backup subfolder of the user's folder and records that folder as LastUserDir\n"
    "in $XDG_CONFIG_HOME/U.S. Robotics/Pilot Desktop.conf (else ~/.config/...).\n"
    "The conduit keeps every dump it replaces in the history subfolder; the lines\n"
    "history-keep-syncs=N, history-keep-days=N and history-prune-purged=yes of\n"
    "hotsync-host.conf in the user's folder bound it (see hotsync-host(1)).\n"
    "\n"
    "  --handheld DIR   the handheld: its database files (RUV_W_DB.pdb, ...) and\n"
    "                   Saved_Preferences.prc\n"
    "  --user-dir DIR   the user's desktop folder, where the conduit writes its files\n"
    "  --sync-type N    0 fast, 1 slow, 2 handheld overwrites desktop, 3 desktop\n"
    "                   overwrites handheld, 6 do nothing; default: the type kept by\n"
    "                   --configure, else 2\n"
    "  --conduit FILE   the conduit library; default: the one the conduit manager\n"
    "                   has registered for RUV2 (install-launcher registers it)\n"
    "  --configure      choose the conduit's action at the terminal and keep it, for\n"
    "                   good or for the next synchronisation only; no synchronisation\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 when the conduit returned 0, 1 when it returned anything else or\n"
    "could not run, or the backup or LastUserDir could not be written, 2 for wrong options.\n";

// What ParseOptions took from the command line. The two optionals keep "not given" apart from a
// value: without a sync type the kept one applies, without a conduit the registered one is looked
// up.
struct Options {
  fs::path handheld;
  fs::path user_dir;  // absolute once the options are checked
  // Any number that fits is passed on as it is, so 0 is a real choice and cannot stand for "not
  // given".
  std::optional<std::int32_t> sync_type;
  std::optional<fs::path> conduit;
  bool configure = false;
  bool help = false;
};

// Returns the code it is given so that a caller can write `return Fail(...)`. Callers that only
// warn, such as ReadKept, drop the result and go on.
int Fail(const std::string& message, int code = kExitFailure) {
  std::fprintf(stderr, "hotsync-host: %s\n", message.c_str());
  return code;
}

// Options, or the reason they are wrong.
outcome::Result<Options> ParseOptions(int argc, char** argv) {
  enum { kHandheld = 1, kUserDir, kSyncType, kConduit, kConfigure, kHelp };
  static const option kLong[] = {{"handheld", required_argument, nullptr, kHandheld},
                                 {"user-dir", required_argument, nullptr, kUserDir},
                                 {"sync-type", required_argument, nullptr, kSyncType},
                                 {"conduit", required_argument, nullptr, kConduit},
                                 {"configure", no_argument, nullptr, kConfigure},
                                 {"help", no_argument, nullptr, kHelp},
                                 {nullptr, 0, nullptr, 0}};
  Options o;
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (c) {
      case kHandheld: o.handheld = optarg; break;
      case kUserDir: o.user_dir = optarg; break;
      case kConduit: o.conduit = optarg; break;
      case kConfigure: o.configure = true; break;
      case kHelp: o.help = true; break;
      case kSyncType: {
        std::int32_t type = 0;
        const char* end = optarg + std::strlen(optarg);
        const auto result = std::from_chars(optarg, end, type);
        if (result.ec != std::errc() || result.ptr != end) {
          return outcome::Failure{std::string("--sync-type needs a number, not \"") + optarg + "\""};
        }
        o.sync_type = type;
        break;
      }
      default:
        return outcome::Failure{std::string("unknown option or missing value: ") + argv[optind - 1]};
    }
  }
  if (o.help) return o;
  if (optind < argc) return outcome::Failure{std::string("unexpected argument \"") + argv[optind] + "\""};
  if (o.user_dir.empty()) return outcome::Failure{"--user-dir is required"};
  if (!o.configure && o.handheld.empty()) return outcome::Failure{"--handheld is required"};
  return o;
}

// Copies `path` into a fixed field of a HotSync record; false when it does not fit.
template <std::size_t N>
bool CopyPath(const fs::path& path, char (&field)[N]) {
  // Equal sizes are refused too, because the ending zero needs a byte: a field of 256 takes at
  // most 255 bytes of path. When the path does not fit, the field is left as it was.
  const std::string text = path.string();
  if (text.size() >= N) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// Leaves the entries in place, so Synchronise can print them to stdout and AppendLog can then
// write the same ones to the file.
void PrintLog(std::FILE* out) {
  for (const cdk::LogEntry& entry : cdk::LogEntries()) {
    std::fprintf(out, "%d\t%s\n", entry.activity, entry.text.c_str());
  }
}

bool AppendLog(const fs::path& user_dir, std::int32_t sync_type, std::int32_t status) {
  const outcome::Result<std::FILE*> opened = hotsync::AppendToRegularFile(user_dir / kLogFile);
  if (!opened) {
    Fail("cannot append to the log: " + opened.failure().message);
    return false;
  }
  std::FILE* file = *opened;
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(file, "-- %s sync type %d, status %d\n", when, sync_type, status);
  PrintLog(file);
  if (std::fclose(file) == 0) return true;
  Fail("cannot append to " + (user_dir / kLogFile).string());
  return false;
}

hotsync::KeptSyncType ReadKept(const fs::path& user_dir) {
  const outcome::Result<hotsync::KeptSyncType> kept = hotsync::ReadKeptSyncType(user_dir);
  if (!kept) Fail("ignoring the kept sync type: " + kept.failure().message);
  return kept.value_or(hotsync::KeptSyncType{});
}

// The settings file's content for a synchronisation, read once for the
// kept sync type and the history's bounds: one failure gives one message,
// and both see the same content. Empty when it cannot be read.
std::string ReadSettings(const fs::path& user_dir) {
  outcome::Result<hotsync::SettingsFile> file = hotsync::ReadSettingsFile(user_dir / hotsync::kKeptSyncTypeFile);
  if (!file) {
    Fail("ignoring the kept sync type: " + file.failure().message + "; the history keeps every entry");
    return {};
  }
  return std::move(file->content);
}

std::optional<fs::path> PalmDesktopFile() {
  return hotsync::PalmDesktopSettingsFile([](const char* name) { return std::getenv(name); });
}

// What this run writes besides the conduit's files, which must be none of
// them: the handheld's files (purged, backed up), their backups and the
// readers' lock file beside them, the log, the kept sync type and the Palm
// Desktop settings.
std::vector<fs::path> FilesTheSyncWrites(const Options& o) {
  std::error_code ec;
  std::vector<fs::path> files = hotsync::HandheldDatabaseFiles(o.handheld, ec);
  for (std::size_t i = 0, n = files.size(); i < n; ++i) files.push_back(hotsync::BackupFileOf(o.user_dir, files[i]));
  files.push_back(o.user_dir / backup::kBackupLockFile);
  files.push_back(o.user_dir / kLogFile);
  files.push_back(o.user_dir / hotsync::kKeptSyncTypeFile);
  if (const auto settings = PalmDesktopFile()) files.push_back(*settings);
  return files;
}

// HotSync Manager's part after the conduits; false when some of it failed.
// What the log is to say of it goes into the log.
bool FinishAsHotSyncManager(const Options& o, const std::vector<fs::path>& refused) {
  hotsync::BackupReport backup;
  {
    // Readers (the viewer, ruvexport) wait while the backup is rewritten
    // file by file, and the backup waits for their loads.
    const backup::BackupLock readers_wait = backup::BackupLock::Writing(o.user_dir, [&] {
      Fail("waiting for a program that is reading " + (o.user_dir / hotsync::kBackupFolder).string());
    });
    if (readers_wait.busy()) {
      // Replacing the files under it would give that reader a mixed backup;
      // the previous backup stays, and the next sync writes it.
      backup.failures.push_back(readers_wait.status().failure().message + "; the previous backup stays");
    } else {
      if (!readers_wait.status()) Fail("backing up without a lock: " + readers_wait.status().failure().message);
      backup = hotsync::BackUpHandheld(o.handheld, o.user_dir, refused);
    }
  }
  for (const std::string& failure : backup.failures) Fail("cannot back up: " + failure);
  for (const std::string& note : backup.notes) LogAddEntry(note.c_str(), log_activity::kText, 0);
  outcome::Result<hotsync::WrittenBack> recorded = outcome::Failure{"neither XDG_CONFIG_HOME nor HOME is set"};
  const std::optional<fs::path> settings = PalmDesktopFile();
  if (settings) recorded = hotsync::RecordLastUserDir(*settings, o.user_dir);
  if (!recorded) {
    Fail("cannot record LastUserDir: " + recorded.failure().message);
  } else if (recorded->parted_links) {
    const std::string note = settings->string() + ": its other hard links keep the previous settings";
    LogAddEntry(note.c_str(), log_activity::kText, 0);
  }
  return backup.failures.empty() && recorded.ok();
}

// Said before waiting for the lock of a folder (on stderr, and by a run in
// its log): a run locks the handheld and the user's folder, a configuration
// the user's folder, where a run reads and writes back the kept sync type.
std::function<void(const fs::path&)> SayWaiting(bool in_the_log) {
  return [in_the_log](const fs::path& folder) {
    const std::string text = "Waiting for the synchronisation that is using " + folder.string();
    if (in_the_log) LogAddEntry(text.c_str(), log_activity::kText, 0);
    std::fprintf(stderr, "hotsync-host: %s\n", text.c_str());
  };
}

void SayUnlocked(const hotsync::SyncLock& lock) {
  for (const std::string& failure : lock.failures()) Fail("running without a lock on " + failure);
}

int Synchronise(const hotsync::LoadedConduit& conduit, const Options& o) {
  cdk::ClearLog();
  // Until the backup and LastUserDir are written: a second run of either
  // folder would read the handheld while this one purges it.
  const hotsync::SyncLock lock({o.handheld, o.user_dir}, SayWaiting(true));
  SayUnlocked(lock);
  const std::string settings = ReadSettings(o.user_dir);
  const hotsync::KeptSyncType kept = hotsync::ParseKeptSyncType(settings);
  SyncProperties properties;
  properties.sync_type = o.sync_type.value_or(kept.Current());
  CopyPath(o.user_dir, properties.local_path);  // its length was checked before anything ran
  for (const std::string& problem : hotsync::ParseHistoryBounds(settings, properties)) Fail(problem);
  cdk::SetFilesTheSyncWrites(FilesTheSyncWrites(o));
  cdk::ConnectHandheld(o.handheld);
  const std::int32_t status = conduit.open(nullptr, &properties);
  const std::vector<fs::path> refused = cdk::RefusedFiles();
  cdk::DisconnectHandheld();
  if (!o.sync_type && kept.next) {
    // Only the choice this run used goes; anything else kept stays as it is now.
    const outcome::Result<> changed = hotsync::ChangeKeptSyncType(o.user_dir, [&](hotsync::KeptSyncType& now) {
      if (now.next == kept.next) now.next.reset();
    });
    if (!changed) Fail(changed.failure().message);
  }
  const bool finished = FinishAsHotSyncManager(o, refused);
  PrintLog(stdout);
  AppendLog(o.user_dir, properties.sync_type, status);
  if (status != 0) return Fail("the conduit returned status " + std::to_string(status));
  return finished ? 0 : kExitFailure;
}

int Configure(const hotsync::LoadedConduit& conduit, const Options& o) {
  SyncPreference preference;
  preference.sync_type = ReadKept(o.user_dir).Current();
  CopyPath(o.user_dir, preference.user_path);
  cdk::SetActionDialogResponder(hotsync::TerminalResponder(std::cin, std::cerr));
  const std::int32_t status = conduit.configure(&preference);
  cdk::SetActionDialogResponder(nullptr);
  if (status != 0) return Fail("configuration cancelled (status " + std::to_string(status) + ")");
  const bool permanent = preference.preference_kind == preference_kind::kPermanent;
  // Not while a synchronisation runs: it writes back what it read.
  const hotsync::SyncLock lock({o.user_dir}, SayWaiting(false));
  SayUnlocked(lock);
  const outcome::Result<> changed = hotsync::ChangeKeptSyncType(o.user_dir, [&](hotsync::KeptSyncType& kept) {
    if (permanent) {
      kept.permanent = preference.sync_type;
      kept.next.reset();
    } else {
      kept.next = preference.sync_type;
    }
  });
  if (!changed) return Fail(changed.failure().message);
  std::printf("sync type %d %s\n", preference.sync_type,
              permanent ? "for every synchronisation" : "for the next synchronisation");
  return 0;
}

}  // namespace

// Everything that can refuse the run is checked before the user's folder is
// created, so that a refused run leaves nothing behind.
int main(int argc, char** argv) {
  // A write past the file-size limit, or into a pipe whose reader has gone,
  // then fails and is reported like a full disk instead of ending the host
  // without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  outcome::Result<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Fail(options.failure().message);
    std::fprintf(stderr, "Try 'hotsync-host --help'.\n");
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::error_code ec;
  options->user_dir = fs::absolute(options->user_dir, ec);
  if (ec) return Fail("cannot find the user's folder " + options->user_dir.string() + ": " + ec.message());
  static_assert(sizeof SyncProperties::local_path == sizeof SyncPreference::user_path);
  SyncProperties fits;
  if (!CopyPath(options->user_dir, fits.local_path)) return Fail("the user's folder path is longer than 255 bytes");
  if (!options->configure && !fs::is_directory(options->handheld, ec)) {
    return Fail("no handheld folder " + options->handheld.string());
  }
  std::optional<fs::path> path = options->conduit;
  if (!path) {
    // As HotSync Manager: the conduit registered for the application, if any.
    const outcome::Result<fs::path> registered = condmgr::FindRegisteredConduit(pdb::kCreatorId);
    if (!registered) {
      return Fail(std::string("no conduit to run for ") + pdb::kCreatorId + ": " + registered.failure().message);
    }
    path = *registered;
  }
  const outcome::Result<hotsync::LoadedConduit> conduit = hotsync::LoadConduit(*path);
  if (!conduit) return Fail(conduit.failure().message);
  fs::create_directories(options->user_dir, ec);
  if (ec) return Fail("cannot create " + options->user_dir.string() + ": " + ec.message());
  return options->configure ? Configure(*conduit, *options) : Synchronise(*conduit, *options);
}
