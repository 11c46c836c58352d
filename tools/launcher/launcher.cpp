// install-launcher and deinstall-launcher, one source built twice: run the
// installer program lying in the starting folder from a working folder in
// which a conduit manager "CondMgr.dll" is at hand, and hand its exit status on.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/condmgr/condmgr.h"

extern char** environ;

namespace {

constexpr char kInstallProgram[] = "ConduitInstall.exe";
constexpr char kDeinstallProgram[] = "ConduitDeinstall.exe";
#if RUV_DEINSTALL_LAUNCHER
constexpr char kLauncherName[] = "deinstall-launcher";
constexpr const char* kProgramName = kDeinstallProgram;
constexpr char kFailureMessage[] = "Call to ConduitDeinstall failled\n";
#else
constexpr char kLauncherName[] = "install-launcher";
constexpr const char* kProgramName = kInstallProgram;
constexpr char kFailureMessage[] = "Call to ConduitInstall failled\n";
#endif

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr char kConduitManager[] = "CondMgr.dll";
const std::string kShippedFolder = std::string(".") + kSeparator + "CondMgr";
const std::string kShippedConduitManager = kShippedFolder + kSeparator + kConduitManager;

// Sizes of the program path and of the core and library paths, terminator included.
constexpr std::size_t kProgramPathSize = 260;
constexpr std::size_t kCorePathSize = 512;
// The longest starting folder: one whose path with a separator and the longer
// of the two program names fits the program path, so that both launchers
// take the same folders (a set-up folder that installs also deinstalls).
constexpr std::size_t kStartingFolderLimit =
    kProgramPathSize - 1 - 1 - std::max(sizeof kInstallProgram, sizeof kDeinstallProgram) + 1;

constexpr int kCannotReadStartingFolder = 3;
constexpr int kMissingCoreFolderQuery = 1;
constexpr int kNoConduitManager = 2;
constexpr int kPathTooLong = 4;
constexpr int kUsage = 64;

void* Load(const char* library) { return dlopen(library, RTLD_NOW | RTLD_LOCAL); }

int RefuseLongPath(const char* what, std::size_t limit, const std::string& path) {
  std::fprintf(stderr, "%s: %s too long (at most %zu characters), nothing run: %s\n", kLauncherName, what, limit,
               path.c_str());
  return kPathTooLong;
}

std::optional<std::string> StartingFolder() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return folder.string();
}

// Step 5: HotSync Manager's core folder holds the conduit manager that it
// uses itself; otherwise the shipped copy's folder becomes the working folder.
int UseCoreFolder(void* shipped, CmGetCorePathFunction get_core_path, int result) {
  char core[kCorePathSize] = {};
  std::int32_t size = kCorePathSize;
  const std::int32_t answer = get_core_path(core, &size);
  // A core folder that does not fit is a core folder all the same: running
  // the program without its conduit manager would only fail later.
  if (answer == CM_ERR_BUFFER_TOO_SMALL) {
    std::fprintf(stderr, "%s: core path too long (at most %zu characters, it needs %d), nothing run\n",
                 kLauncherName, kCorePathSize - 1, size > 0 ? size - 1 : 0);
    return kPathTooLong;
  }
  if (answer != 0) return result;
  if (std::memchr(core, '\0', sizeof core) == nullptr)
    return RefuseLongPath("core path", kCorePathSize - 1, std::string(core, sizeof core));
  std::printf("path = \"%s\"\n", core);
  dlclose(shipped);

  const std::string library = std::string(core) + kSeparator + kConduitManager;
  if (library.size() >= kCorePathSize) return RefuseLongPath("conduit manager path", kCorePathSize - 1, library);
  std::string folder;
  if (void* found = Load(library.c_str())) {
    std::printf("Found %s\n", library.c_str());
    dlclose(found);
    folder = core;
  } else {
    std::printf("must use our conduit mgr\n");
    folder = kShippedFolder;
  }
  return chdir(folder.c_str()) == 0 ? result : -1;
}

// Steps 3 to 5, when no conduit manager is installed.
int UseShippedConduitManager(int result) {
  void* shipped = Load(kShippedConduitManager.c_str());
  if (shipped == nullptr) {
    std::fprintf(stderr, "Couldn't load %s\n", kShippedConduitManager.c_str());
    return kNoConduitManager;
  }
  std::printf("loaded my version of CondMgr\n");
  auto get_core_path = reinterpret_cast<CmGetCorePathFunction>(dlsym(shipped, "CmGetCorePath"));
  if (get_core_path == nullptr) {
    std::fprintf(stderr, "Couldn't load CmGetCorePath\n");
    return kMissingCoreFolderQuery;
  }
  return UseCoreFolder(shipped, get_core_path, result);
}

// Started directly, not through a command interpreter, so that no character
// of the folder's name can change what runs.
int RunAndWait(const std::string& program) {
  std::fflush(stdout);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
    std::fprintf(stderr, "%s: cannot start %s: %s\n", kLauncherName, program.c_str(), std::strerror(error));
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

int Launch() {
  int result = 0;
  std::string program;
  if (const std::optional<std::string> folder = StartingFolder()) {
    if (folder->size() > kStartingFolderLimit) return RefuseLongPath("starting folder", kStartingFolderLimit, *folder);
    program = *folder + kSeparator + kProgramName;
  } else {
    std::printf("_getcwd error\n");
    result = kCannotReadStartingFolder;
  }

  if (Load(kConduitManager) != nullptr) {
    std::printf("loaded library using normal path\n");
  } else {
    result = UseShippedConduitManager(result);
  }
  if (result != 0) return result;

  std::printf("running \"%s\"\n", program.c_str());
  result = RunAndWait(program);
  if (result != 0) std::fputs(kFailureMessage, stdout);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr,
                 "Usage: %s\n"
                 "Runs %s from the current folder, with the installed conduit manager or the\n"
                 "copy in the CondMgr subfolder at hand, and exits with its exit status.\n",
                 kLauncherName, kProgramName);
    return help ? 0 : kUsage;
  }
  return Launch();
}
