// ConduitInstall.exe and ConduitDeinstall.exe, one source built twice:
// register the conduit lying beside the program for "RUV2", or remove that
// registration, through the conduit manager at hand in the working folder.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/condmgr.h"
#include "platform/condmgr/conduit_registry.h"

namespace {

// Set by the build. Both Install and Deinstall are compiled into each program, and main picks one
// by this constant.
constexpr bool kDeinstall = RUV_CONDUIT_DEINSTALL;
constexpr const char* kProgramName = kDeinstall ? "ConduitDeinstall" : "ConduitInstall";
constexpr const char* kPurpose =
    kDeinstall ? "Removes the conduit registered for RUV2."
               : "Registers the conduit " RUV_CONDUIT_FILE_NAME " lying beside this program for RUV2.";
constexpr char kConduitName[] = "RUV";

enum ExitCode { kSuccess = 0, kNoConduitManager = 1, kNoConduit = 2, kRefused = 3, kUsage = 64 };

// Hands the code back so that callers can report and return in one statement.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
  return code;
}

// The launcher chose the working folder so that a conduit manager lies in
// it; an installed one is reached by the normal library search.
void* LoadConduitManager() {
  // The leading "./" matters: dlopen takes a name containing a slash as a path, here relative to
  // the working folder, whereas a bare name is looked for in the library search path.
  const std::string here = std::string(".") + static_cast<char>(std::filesystem::path::preferred_separator) +
                           condmgr::kLibraryFileName;
  if (void* library = dlopen(here.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  return dlopen(condmgr::kLibraryFileName, RTLD_NOW | RTLD_LOCAL);
}

// The link names the running executable whatever the working folder and argv[0] are. Should it be
// unreadable, argv[0] is resolved against the working folder instead.
std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0, ec).parent_path();
}

int Install(void* manager, const char* argv0) {
  auto reg = reinterpret_cast<CmRegisterConduitFunction>(dlsym(manager, "CmRegisterConduit"));
  if (reg == nullptr) return Fail(kNoConduitManager, "the conduit manager has no CmRegisterConduit");
  // The conduit manager accepts absolute library paths only, so the path is built from the
  // program's folder.
  const std::filesystem::path conduit = ProgramFolder(argv0) / RUV_CONDUIT_FILE_NAME;
  std::error_code ec;
  // Checked here because the registry looks at the form of the path, not at whether a library is
  // there.
  if (!std::filesystem::is_regular_file(conduit, ec)) return Fail(kNoConduit, "no conduit at " + conduit.string());
  const std::int32_t result = reg(pdb::kCreatorId, conduit.c_str(), kConduitName);
  if (result < 0) return Fail(kRefused, std::string("registration failed: ") + CmResultText(result));
  std::printf("Registered %s for %s\n", conduit.c_str(), pdb::kCreatorId);
  return kSuccess;
}

int Deinstall(void* manager) {
  auto remove = reinterpret_cast<CmRemoveConduitByCreatorIDFunction>(dlsym(manager, "CmRemoveConduitByCreatorID"));
  if (remove == nullptr) return Fail(kNoConduitManager, "the conduit manager has no CmRemoveConduitByCreatorID");
  const std::int32_t result = remove(pdb::kCreatorId);
  // Failures are negative. Having nothing registered is one of them, so a second removal in a row
  // ends with kRefused.
  if (result < 0) return Fail(kRefused, std::string("removal failed: ") + CmResultText(result));
  std::printf("Removed the conduit registered for %s\n", pdb::kCreatorId);
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // No arguments are accepted, so whatever is given prints the usage and changes nothing. Only a
  // help request, judged by the first argument, goes to stdout and exits with 0.
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr, "Usage: %s.exe\n%s\n", kProgramName, kPurpose);
    return help ? kSuccess : kUsage;
  }
  void* manager = LoadConduitManager();
  if (manager == nullptr) {
    // Asked once and kept, because dlerror clears its message when read and a second call would
    // return null. After two failed attempts the text is about the second, the library search.
    const char* why = dlerror();
    return Fail(kNoConduitManager, std::string("cannot load ") + condmgr::kLibraryFileName + ": " +
                                       (why != nullptr ? why : "not found"));
  }
  return kDeinstall ? Deinstall(manager) : Install(manager, argv[0]);
}
