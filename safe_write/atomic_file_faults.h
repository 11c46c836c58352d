// Tests make the system calls of AtomicFile and AtomicFolder fail, one step
// at a time, to see that every failure is reported and leaves nothing behind.
#pragma once

#include <functional>

namespace safe_write {

enum class FileStep {
  kOpenFolder,     // the folder of the file replaced
  kCheckEntry,     // the entry a file was read through looked at again
  kCreateUnnamed,  // an unnamed temporary file (O_TMPFILE)
  kCreateNamed,    // a named temporary file (O_EXCL)
  kOpenTarget,     // the file itself, written straight
  kChangeMode,     // the replaced file's permissions onto the temporary file
  kWrite,
  kSync,           // the file's bytes to disk
  kLink,           // the unnamed temporary file gets its name
  kClose,
  kRename,         // the temporary file over the target
  kSyncFolder,     // the rename to disk
  kMakeFolder,     // a temporary folder (AtomicFolder)
  kHardLink,       // a further name for a file that exists
  kRemove,         // a name taken away (a temporary folder's, a pruned folder's)
};

// Asked before each step: 0 runs the call, an errno value makes it fail
// with that value instead. An empty hook (the default) fails nothing.
using FileFaultHook = std::function<int(FileStep)>;

// For tests only: the process has one hook.
void SetFileFaultHook(FileFaultHook hook);

}  // namespace safe_write
