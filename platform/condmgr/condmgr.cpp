// CondMgr.dll: the conduit manager's C interface over the registry.
#include "platform/condmgr/condmgr.h"

#include <cstring>
#include <string>

#include "platform/condmgr/conduit_registry.h"

namespace {

// Nothing may escape into a C caller; a failure of the standard library
// (memory, file system) becomes the registry's write error.
template <class Operation>
std::int32_t Guarded(Operation operation) {
  try {
    return operation();
  } catch (...) {
    return CM_ERR_REGISTRY_WRITE;
  }
}

}  // namespace

extern "C" {

CM_EXPORT int32_t CmGetCorePath(char* path, int32_t* size) {
  // On entry *size is the buffer's capacity; at zero or below there is no room even for the
  // terminating zero.
  if (path == nullptr || size == nullptr || *size <= 0) return CM_ERR_BAD_ARGUMENT;
  return Guarded([&]() -> std::int32_t {
    const auto core = condmgr::CoreFolder();
    if (!core) return CM_ERR_NO_CORE_PATH;
    const std::string text = core->string();
    // The comparison keeps one byte for the terminating zero: a path of 10 characters needs a
    // *size of 11. Given 10, the call sets *size to 11 and leaves the buffer untouched.
    if (text.size() >= static_cast<std::size_t>(*size)) {
      *size = static_cast<std::int32_t>(text.size() + 1);
      return CM_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    *size = static_cast<std::int32_t>(text.size());
    return CM_OK;
  });
}

CM_EXPORT int32_t CmRegisterConduit(const char* creator_id, const char* library_path, const char* name) {
  // Null is refused before strings are built from the pointers, which would be undefined
  // behaviour. The contents are checked by condmgr::RegisterConduit.
  if (creator_id == nullptr || library_path == nullptr || name == nullptr) return CM_ERR_BAD_ARGUMENT;
  return Guarded([&]() -> std::int32_t {
    const auto core = condmgr::CoreFolder();
    if (!core) return CM_ERR_NO_CORE_PATH;
    return condmgr::RegisterConduit(*core, {creator_id, library_path, name});
  });
}

CM_EXPORT int32_t CmRemoveConduitByCreatorID(const char* creator_id) {
  // The conversion to std::string_view below measures the text and so needs a pointer that is not
  // null.
  if (creator_id == nullptr) return CM_ERR_BAD_ARGUMENT;
  return Guarded([&]() -> std::int32_t {
    const auto core = condmgr::CoreFolder();
    if (!core) return CM_ERR_NO_CORE_PATH;
    return condmgr::RemoveConduit(*core, creator_id);
  });
}

}  // extern "C"
