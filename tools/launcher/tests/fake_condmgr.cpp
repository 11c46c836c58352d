// Broken conduit managers for the launcher tests: one without CmGetCorePath,
// one whose CmGetCorePath fills the whole buffer without a terminator.
#include <cstdint>
#include <cstring>

#include "platform/condmgr/condmgr.h"

extern "C" {

#if defined(RUV_FAKE_UNTERMINATED_CORE_PATH)
CM_EXPORT int32_t CmGetCorePath(char* path, int32_t* size) {
  std::memset(path, 'x', static_cast<std::size_t>(*size));
  return CM_OK;
}
#endif

CM_EXPORT int32_t CmRemoveConduitByCreatorID(const char*) { return CM_ERR_NOT_REGISTERED; }

}  // extern "C"
