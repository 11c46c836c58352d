/* The conduit manager's interface: the functions "CondMgr.dll" exports by
 * name with C linkage. The launchers look CmGetCorePath up at run time, the
 * installer programs look up all three, and unregister-tool links against
 * the library. */
#ifndef RUV_PLATFORM_CONDMGR_CONDMGR_H
#define RUV_PLATFORM_CONDMGR_CONDMGR_H

#include <stdint.h>

#if defined(__GNUC__)
#define CM_EXPORT __attribute__((visibility("default")))
#else
#define CM_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results: 0 success, negative failure. */
enum {
  CM_OK = 0,
  CM_ERR_NO_CORE_PATH = -1,     /* no core folder can be determined */
  CM_ERR_BUFFER_TOO_SMALL = -2, /* *size now holds the size needed */
  CM_ERR_BAD_ARGUMENT = -3,     /* null pointer, bad creator ID, relative or unusable path */
  CM_ERR_NOT_REGISTERED = -4,   /* nothing is registered for the creator ID */
  CM_ERR_REGISTRY_DAMAGED = -5, /* the registry file cannot be read or understood */
  CM_ERR_REGISTRY_WRITE = -6,   /* the registry file cannot be written */
  CM_ERR_REGISTRY_TOO_LARGE = -7 /* the registry file is larger than 1 MiB */
};

/* Copies HotSync Manager's core folder, zero-terminated, into path, whose
 * size in bytes *size gives. On success *size is set to the length of the
 * text; when it does not fit, to the size needed. */
CM_EXPORT int32_t CmGetCorePath(char* path, int32_t* size);

/* Registers the conduit library (an absolute path) for a four-character
 * creator ID, replacing what was registered for it. */
CM_EXPORT int32_t CmRegisterConduit(const char* creator_id, const char* library_path,
                                    const char* name);

/* Removes the registration of a creator ID; CM_ERR_NOT_REGISTERED when it has none. */
CM_EXPORT int32_t CmRemoveConduitByCreatorID(const char* creator_id);

typedef int32_t (*CmGetCorePathFunction)(char*, int32_t*);
typedef int32_t (*CmRegisterConduitFunction)(const char*, const char*, const char*);
typedef int32_t (*CmRemoveConduitByCreatorIDFunction)(const char*);

/* A short description of a result, for messages. */
static inline const char* CmResultText(int32_t result) {
  switch (result) {
    case CM_OK: return "success";
    case CM_ERR_NO_CORE_PATH: return "no HotSync core folder can be determined";
    case CM_ERR_BUFFER_TOO_SMALL: return "buffer too small";
    case CM_ERR_BAD_ARGUMENT: return "invalid creator ID, path or name";
    case CM_ERR_NOT_REGISTERED: return "no conduit is registered for the creator ID";
    case CM_ERR_REGISTRY_DAMAGED: return "the conduit registry cannot be read";
    case CM_ERR_REGISTRY_WRITE: return "the conduit registry cannot be written";
    case CM_ERR_REGISTRY_TOO_LARGE: return "the conduit registry is larger than 1 MiB, too large to be one";
    default: return "unknown error";
  }
}

#ifdef __cplusplus
}
#endif

#endif
