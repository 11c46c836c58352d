// For the tests of safe_write: the process-wide fault hook, set for one scope.
#pragma once

#include <utility>

#include "safe_write/atomic_file_faults.h"

namespace safe_write {

class FaultHook {
 public:
  explicit FaultHook(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
  ~FaultHook() { SetFileFaultHook({}); }
  FaultHook(const FaultHook&) = delete;
  FaultHook& operator=(const FaultHook&) = delete;
};

}  // namespace safe_write
