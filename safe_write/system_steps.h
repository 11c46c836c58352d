// Inside safe_write: the system calls its writers make, each one a step a
// test can make fail (atomic_file_faults.h), the ending signals held back
// where a step must not be cut, and the names of temporary files and folders.
#pragma once

#include <signal.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "safe_write/atomic_file_faults.h"

namespace safe_write::detail {

// 0, or the errno value the test hook asks `step` to fail with.
int InjectedFault(FileStep step);

// Runs one system call of `step`, or fails it as the test hook asks.
template <typename Call>
auto Step(FileStep step, Call call) -> decltype(call()) {
  if (const int injected = InjectedFault(step)) {
    errno = injected;
    return -1;
  }
  return call();
}

// SIGINT, SIGTERM and SIGHUP held back in this thread for a scope that they
// must not cut: the moment a temporary file has a name, the life of a
// temporary folder.
// One that arrives meanwhile takes effect at the scope's end.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The dot and six characters a temporary name has behind the name.
inline constexpr std::size_t kTemporarySuffix = 7;

// A temporary name for `name` in its folder: the name with a dot in front
// and a dot and six random characters behind, cut to fit a file name.
std::string TemporaryName(const std::string& name);

}  // namespace safe_write::detail
