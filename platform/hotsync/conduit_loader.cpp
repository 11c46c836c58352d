/*
 * Loads a conduit library in three steps: check that the path is a regular file, open it, then
 * look up its entry points. A failure at any step gives no conduit and leaves the reason in the
 * error text.
 */
#include "platform/hotsync/conduit_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/hotsync/regular_file.h"

namespace hotsync {
namespace {

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (fn == nullptr) error = std::string("the conduit has no entry point ") + name;
  return fn != nullptr;
}

}  // namespace

std::optional<LoadedConduit> LoadConduit(const std::filesystem::path& path, std::string& error) {
  // The loader would wait forever on a FIFO of that name.
  if (const int fd = OpenRegularFile(path, error); fd >= 0) {
    // Opened only for the check; dlopen opens the path itself.
    close(fd);
  } else if (!error.empty()) {
    return std::nullopt;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "cannot load " + path.string();
    return std::nullopt;
  }
  LoadedConduit conduit;
  // Owned before the lookups, so that an early return unloads the library.
  conduit.library = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
  // Stops at the first missing entry point, which the error then names.
  if (!Resolve(handle, "OpenConduit", conduit.open, error) ||
      !Resolve(handle, "GetConduitName", conduit.name, error) ||
      !Resolve(handle, "GetConduitVersion", conduit.version, error) ||
      !Resolve(handle, "GetConduitInfo", conduit.info, error) ||
      !Resolve(handle, "ConfigureConduit", conduit.configure, error)) {
    return std::nullopt;
  }
  return conduit;
}

}  // namespace hotsync
