/*
 * Turns a path into a loaded library with its entry points: the file is checked, loaded and
 * searched for each name, and the first step that fails ends the attempt with a reason.
 */
#include "platform/hotsync/conduit_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/hotsync/regular_file.h"

namespace hotsync {
namespace {

// Sets `missing` only on failure, so the caller's || chain stops at the first absent name and can
// report it.
template <typename Fn>
bool Resolve(void* library, const char* name, Fn& fn, const char*& missing) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (fn == nullptr) missing = name;
  return fn != nullptr;
}

}  // namespace

outcome::Result<LoadedConduit> LoadConduit(const std::filesystem::path& path) {
  // The loader would wait forever on a FIFO of that name.
  const outcome::Result<int> opened = OpenRegularFile(path);
  if (!opened) return opened.failure();
  // The descriptor served only as a check; dlopen opens the path itself.
  if (*opened >= 0) close(*opened);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return outcome::Failure{reason != nullptr ? reason : "cannot load " + path.string()};
  }
  LoadedConduit conduit;
  // Owned before the names are resolved, so the failure return below also unloads the library.
  conduit.library = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
  const char* missing = nullptr;
  if (!Resolve(handle, "OpenConduit", conduit.open, missing) ||
      !Resolve(handle, "GetConduitName", conduit.name, missing) ||
      !Resolve(handle, "GetConduitVersion", conduit.version, missing) ||
      !Resolve(handle, "GetConduitInfo", conduit.info, missing) ||
      !Resolve(handle, "ConfigureConduit", conduit.configure, missing)) {
    return outcome::Failure{std::string("the conduit has no entry point ") + missing};
  }
  return conduit;
}

}  // namespace hotsync
