// Built by the tests, not into any program: without READ_RESULT it drops a
// result, which the compiler must refuse.
#include "outcome/outcome.h"

outcome::Result<> Save() { return outcome::Failure{"disk full"}; }
outcome::Result<int> Count() { return 3; }

int main() {
#ifdef READ_RESULT
  const outcome::Result<> saved = Save();
  const outcome::Result<int> counted = Count();
  return saved.ok() && counted.ok() ? 0 : 1;
#else
  Save();
  Count();
  return 0;
#endif
}
