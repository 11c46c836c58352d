/*
 * Keeps the list of conduit libraries as tab-separated text in the core folder, which is worked
 * out from environment variables. Each change takes the lock, reads the whole registry into a
 * ReadRegistry, alters the vector in memory and writes the full text back through the same file
 * entry. That order matters: reading before locking would let two programs overwrite each other's
 * changes. Lookups go through the same read but take no lock. Internal steps report CM_* codes,
 * and FindRegisteredConduit turns them into messages.
 */
#include "platform/condmgr/conduit_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/condmgr/condmgr.h"
#include "safe_write/atomic_file.h"
#include "safe_write/file_entry.h"

namespace condmgr {
namespace {

// An empty value counts as unset, and a relative one is passed over, so the caller falls through
// to its next choice in both cases.
std::optional<std::filesystem::path> AbsoluteSetting(const EnvironmentLookup& getenv, const char* name) {
  const char* value = getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

// Tabs separate the fields and newlines the conduits; no field may hold them.
bool IsPlainField(std::string_view field) {
  return std::none_of(field.begin(), field.end(),
                      [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\0'; });
}

// Splits at the first two tabs only; a third stays in the name, where IsValidConduit refuses it.
// For "RUV2", tab, "/a.so", tab, "RUV" the tabs are at 4 and 10, so the library is the 10 - 4 - 1
// = 5 characters from position 5.
std::optional<Conduit> ParseLine(std::string_view line) {
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  Conduit conduit{std::string(line.substr(0, first)),
                  std::string(line.substr(first + 1, second - first - 1)),
                  std::string(line.substr(second + 1))};
  if (!IsValidConduit(conduit)) return std::nullopt;
  return conduit;
}

std::filesystem::path RegistryFile(const std::filesystem::path& core_folder) {
  return core_folder / kRegistryFileName;
}

// An advisory lock on the lock file, held while the object lives. The
// registry itself is no place for it: every write replaces that file.
class RegistryLock {
 public:
  explicit RegistryLock(const std::filesystem::path& core_folder) {
    const std::filesystem::path file = core_folder / kRegistryLockFileName;
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);  // one made by another user
    if (fd_ < 0) return;
    // Waits until no other program holds the lock. A signal can interrupt the wait, which is then
    // resumed; any other error closes the file, so that held() reports false.
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~RegistryLock() {
    if (fd_ >= 0) close(fd_);  // and with it the lock
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The registry as read, with the entry it was read through.
struct ReadRegistry {
  explicit ReadRegistry(const std::filesystem::path& core_folder) : entry(RegistryFile(core_folder)) {}

  safe_write::FileEntry entry;
  std::vector<Conduit> conduits;
  std::int32_t result = CM_OK;
  std::string reason;  // "<file>: <why>" when the result is not CM_OK
};

ReadRegistry Read(const std::filesystem::path& core_folder) {
  ReadRegistry read(core_folder);
  // `read` is captured by reference, so it has to be moved out explicitly. The file's path is put
  // before each reason here, and callers need not add it.
  const auto refuse = [&](std::int32_t result, std::string reason) {
    read.result = result;
    read.reason = read.entry.path().string() + ": " + std::move(reason);
    return std::move(read);
  };
  if (!read.entry.status()) return refuse(CM_ERR_REGISTRY_DAMAGED, read.entry.reason());
  // No file means no conduits: the result stays CM_OK and the list empty, which lets the first
  // registration go the same way as later ones.
  if (!read.entry.exists()) return read;
  const outcome::Result<std::string> text = read.entry.ReadAll(kMaxRegistrySize, "a conduit registry");
  if (!text) {
    // A failed read does not say by itself whether size was the cause, so the entry's size decides
    // between the two codes.
    const bool too_large = read.entry.size() > kMaxRegistrySize;
    return refuse(too_large ? CM_ERR_REGISTRY_TOO_LARGE : CM_ERR_REGISTRY_DAMAGED, read.entry.reason());
  }
  // One bad line fails the whole file. Keeping just the good lines would make the next Store drop
  // the others for good.
  std::optional<std::vector<Conduit>> parsed = ParseRegistry(*text);
  if (!parsed) return refuse(CM_ERR_REGISTRY_DAMAGED, CmResultText(CM_ERR_REGISTRY_DAMAGED));
  read.conduits = std::move(*parsed);
  return read;
}

// Commit runs only after a successful Write, and a failure of either gives the same code. The
// entry from Read is passed on, not the path, which ties the write to the file that was read.
std::int32_t Store(const ReadRegistry& read) {
  safe_write::AtomicFile file(read.entry);
  return file.Write(FormatRegistry(read.conduits)).ok() && file.Commit().ok() ? CM_OK : CM_ERR_REGISTRY_WRITE;
}

// Removes every match, so an ID listed twice in the file is gone after one call.
void EraseCreator(std::vector<Conduit>& conduits, std::string_view creator_id) {
  std::erase_if(conduits, [&](const Conduit& c) { return c.creator_id == creator_id; });
}

}  // namespace

std::optional<std::filesystem::path> CoreFolderFrom(const EnvironmentLookup& getenv) {
  if (auto core = AbsoluteSetting(getenv, kCorePathVariable)) return core;
  if (auto data = AbsoluteSetting(getenv, "XDG_DATA_HOME")) return *data / "HotSync";
  if (auto home = AbsoluteSetting(getenv, "HOME")) return *home / ".local" / "share" / "HotSync";
  return std::nullopt;
}

std::optional<std::filesystem::path> CoreFolder() {
  return CoreFolderFrom([](const char* name) { return std::getenv(name); });
}

// Bytes above 0x7e fail whether char is signed (they are negative) or unsigned (they are too
// large). Tabs and newlines fall below 0x20, so an ID needs no IsPlainField check.
bool IsValidCreatorId(std::string_view creator_id) {
  return creator_id.size() == 4 &&
         std::all_of(creator_id.begin(), creator_id.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// An empty library is refused because an empty path is not absolute; an empty name is allowed.
bool IsValidConduit(const Conduit& conduit) {
  return IsValidCreatorId(conduit.creator_id) && IsPlainField(conduit.library) &&
         std::filesystem::path(conduit.library).is_absolute() && IsPlainField(conduit.name);
}

std::optional<std::vector<Conduit>> ParseRegistry(std::string_view text) {
  std::vector<Conduit> conduits;
  while (!text.empty()) {
    // Without a final newline, find gives npos and min cuts it to the length, so the last line is
    // still read. The same cap below keeps remove_prefix within the text: for a remaining "b", end
    // is 1 and 1 character is removed, not 2.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    std::optional<Conduit> conduit = ParseLine(line);
    if (!conduit) return std::nullopt;
    conduits.push_back(std::move(*conduit));
  }
  return conduits;
}

// The heading starts with '#', so ParseRegistry skips it. Fields are written unescaped, which
// relies on the conduits having passed IsValidConduit.
std::string FormatRegistry(const std::vector<Conduit>& conduits) {
  std::string text = "# creator ID\tconduit library\tname\n";
  for (const Conduit& c : conduits) text += c.creator_id + '\t' + c.library + '\t' + c.name + '\n';
  return text;
}

std::int32_t LoadRegistry(const std::filesystem::path& core_folder, std::vector<Conduit>& conduits) {
  ReadRegistry read = Read(core_folder);
  // On failure the caller's vector keeps what it held; on success its old contents are replaced,
  // even by an empty list.
  if (read.result == CM_OK) conduits = std::move(read.conduits);
  return read.result;
}

std::int32_t RegisterConduit(const std::filesystem::path& core_folder, const Conduit& conduit) {
  if (!IsValidConduit(conduit)) return CM_ERR_BAD_ARGUMENT;
  std::error_code ec;
  // The folder must exist before the lock, since the lock file lies in it. A folder already there
  // is no error.
  std::filesystem::create_directories(core_folder, ec);
  if (ec) return CM_ERR_REGISTRY_WRITE;
  const RegistryLock lock(core_folder);
  if (!lock.held()) return CM_ERR_REGISTRY_WRITE;
  ReadRegistry read = Read(core_folder);
  if (read.result != CM_OK) return read.result;
  // Erasing and then appending moves a replaced conduit to the end of the file.
  EraseCreator(read.conduits, conduit.creator_id);
  read.conduits.push_back(conduit);
  return Store(read);
}

std::int32_t RemoveConduit(const std::filesystem::path& core_folder, std::string_view creator_id) {
  if (!IsValidCreatorId(creator_id)) return CM_ERR_BAD_ARGUMENT;
  // Without a core folder nothing is registered, and nothing is created.
  std::error_code ec;
  if (!std::filesystem::is_directory(core_folder, ec)) return CM_ERR_NOT_REGISTERED;
  const RegistryLock lock(core_folder);
  if (!lock.held()) return CM_ERR_REGISTRY_WRITE;
  ReadRegistry read = Read(core_folder);
  if (read.result != CM_OK) return read.result;
  const std::size_t before = read.conduits.size();
  EraseCreator(read.conduits, creator_id);
  // An unchanged count means nothing matched, so the file is not rewritten.
  if (read.conduits.size() == before) return CM_ERR_NOT_REGISTERED;
  return Store(read);
}

// Reads the registry afresh on each call, so a new registration is seen at once. With duplicate
// lines for an ID the first one wins.
outcome::Result<std::filesystem::path> FindRegisteredConduit(std::string_view creator_id) {
  const std::optional<std::filesystem::path> core = CoreFolder();
  if (!core) return outcome::Failure{CmResultText(CM_ERR_NO_CORE_PATH)};
  const ReadRegistry read = Read(*core);
  if (read.result != CM_OK) return outcome::Failure{read.reason};
  for (const Conduit& c : read.conduits)
    if (c.creator_id == creator_id) return std::filesystem::path(c.library);
  return outcome::Failure{std::string("no conduit is registered for ") + std::string(creator_id) + " in " +
                          RegistryFile(*core).string()};
}

}  // namespace condmgr
