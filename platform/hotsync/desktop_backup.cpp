#include "platform/hotsync/desktop_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <span>
#include <system_error>

#include "formats/pdb/database_files.h"
#include "platform/hotsync/regular_file.h"
#include "safe_write/atomic_file.h"

namespace hotsync {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyPiece = 256 * 1024;
constexpr std::string_view kGroup = "[Preferences]";
constexpr std::string_view kKey = "LastUserDir";

bool IsDatabaseFile(const fs::path& name) {
  std::string extension = name.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".pdb" || extension == ".prc";
}

std::string_view Trimmed(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

bool IsGroupHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

bool IsKeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals != std::string_view::npos && Trimmed(line.substr(0, equals)) == kKey;
}

// A double-quoted INI value: within quotes QSettings takes commas, semicolons
// and '=' as they are; a backslash and a quote are escaped, and so are the
// line breaks and tabs that would end or bend the line.
std::string QuotedValue(std::string_view text) {
  std::string value = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '"': value += "\\\""; break;
      case '\n': value += "\\n"; break;
      case '\r': value += "\\r"; break;
      case '\t': value += "\\t"; break;
      default: value += c;
    }
  }
  return value + '"';
}

// Copies `from` over `to` piece by piece, so that a file of any size takes
// no more memory than a piece. Nothing to copy is no failure when `from`
// has gone. The value tells whether `to` had other hard links.
outcome::Result<WrittenBack> CopyFile(const fs::path& from, const fs::path& to) {
  const outcome::Result<int> opened = OpenRegularFile(from);
  if (!opened) return opened.failure();
  const int source = *opened;
  if (source < 0) return WrittenBack{};
  struct stat status {};
  if (fstat(source, &status) != 0) {
    close(source);
    return outcome::Failure{from.string() + ": " + std::strerror(errno)};
  }
  std::string error;
  // As cp -p: the handheld file's permissions, not those of the old copy.
  safe_write::AtomicFile copy(to, {.special = safe_write::AtomicFile::Special::kRefuse,
                                   .permissions = static_cast<std::uint32_t>(status.st_mode & 0777)});
  std::vector<std::uint8_t> piece(kCopyPiece);
  for (;;) {
    const ssize_t n = read(source, piece.data(), piece.size());
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = from.string() + ": " + std::strerror(errno);
      break;
    }
    if (!copy.Write(std::span(piece.data(), static_cast<std::size_t>(n)))) break;
  }
  close(source);
  if (!error.empty()) return outcome::Failure{error};  // the copy is dropped and the old backup stays
  if (outcome::Result<> committed = copy.Commit(); !committed) return committed.failure();
  return WrittenBack{copy.parted_links()};
}

bool Refused(const fs::path& file, const std::vector<fs::path>& refused) {
  return std::any_of(refused.begin(), refused.end(),
                     [&](const fs::path& r) { return r.filename() == file.filename(); });
}

}  // namespace

std::vector<fs::path> HandheldDatabaseFiles(const fs::path& handheld, std::error_code& ec) {
  std::vector<fs::path> files;
  for (fs::directory_iterator it(handheld, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsDatabaseFile(it->path().filename())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

fs::path BackupFileOf(const fs::path& user_dir, const fs::path& database_file) {
  // One backup file per database, whatever the case its name had before.
  return pdb::FindDatabaseFile(user_dir / kBackupFolder, database_file.filename().string());
}

BackupReport BackUpHandheld(const fs::path& handheld, const fs::path& user_dir,
                            const std::vector<fs::path>& refused) {
  BackupReport report;
  const fs::path backup = user_dir / kBackupFolder;
  std::error_code ec;
  fs::create_directories(backup, ec);
  if (ec) return {{backup.string() + ": " + ec.message()}, {}};
  const std::vector<fs::path> files = HandheldDatabaseFiles(handheld, ec);
  if (ec) return {{handheld.string() + ": " + ec.message()}, {}};
  for (const fs::path& file : files) {
    const fs::path to = BackupFileOf(user_dir, file);
    // Such a file may be damaged or huge: its last good copy is worth more.
    if (Refused(file, refused)) {
      report.notes.push_back(file.string() + ": not backed up, as the synchronisation refused it; " + to.string() +
                             " stays as it was");
      continue;
    }
    if (const outcome::Result<WrittenBack> copied = CopyFile(file, to); !copied) {
      report.failures.push_back(copied.failure().message);
    } else if (copied->parted_links) {
      report.notes.push_back(to.string() + ": its other hard links keep the previous backup");
    }
  }
  return report;
}

std::optional<fs::path> PalmDesktopSettingsFile(const EnvironmentLookup& getenv) {
  const auto absolute = [&](const char* name) -> std::optional<fs::path> {
    const char* value = getenv(name);
    if (value == nullptr || !fs::path(value).is_absolute()) return std::nullopt;
    return fs::path(value);
  };
  std::optional<fs::path> config = absolute("XDG_CONFIG_HOME");
  if (!config) {
    if (const auto home = absolute("HOME")) config = *home / ".config";
  }
  if (!config) return std::nullopt;
  return *config / "U.S. Robotics" / "Pilot Desktop.conf";
}

std::string WithLastUserDir(std::string_view ini, std::string_view folder) {
  const std::string entry = std::string(kKey) + "=" + QuotedValue(folder) + "\n";
  std::string out;
  bool in_group = false, written = false;
  std::size_t group_end = std::string::npos;  // where the last [Preferences] group's lines end
  while (!ini.empty()) {
    const std::size_t length = std::min(ini.find('\n'), ini.size() - 1) + 1;
    std::string_view line = ini.substr(0, length);
    ini.remove_prefix(length);
    const std::string_view text = Trimmed(line.substr(0, line.back() == '\n' ? line.size() - 1 : line.size()));
    if (IsGroupHeader(text)) in_group = text == kGroup;
    if (in_group && IsKeyLine(text)) {
      if (!written) out += entry;  // in place of the old value; a repeated key goes
      written = true;
      group_end = out.size();
      continue;
    }
    out += line;
    if (line.back() != '\n') out += '\n';
    if (in_group && !text.empty()) group_end = out.size();
  }
  if (written) return out;
  if (group_end != std::string::npos) return out.insert(group_end, entry);
  if (!out.empty() && out != "\n" && out.substr(out.size() - 2) != "\n\n") out += '\n';
  return out + std::string(kGroup) + "\n" + entry;
}

outcome::Result<WrittenBack> RecordLastUserDir(const fs::path& settings_file, const fs::path& user_dir) {
  std::error_code ec;
  const fs::path folder = fs::canonical(user_dir, ec);
  if (ec) return outcome::Failure{user_dir.string() + ": " + ec.message()};
  // Made first: the file is read through the folder it is written back to.
  fs::create_directories(settings_file.parent_path(), ec);
  if (ec) return outcome::Failure{settings_file.parent_path().string() + ": " + ec.message()};
  const outcome::Result<SettingsFile> ini = ReadSettingsFile(settings_file);
  if (!ini) return ini.failure();  // a file that cannot be read is never replaced
  return WriteBack(*ini, WithLastUserDir(ini->content, folder.string()));
}

}  // namespace hotsync
