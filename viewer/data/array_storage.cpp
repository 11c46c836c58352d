/*
 * Hands out and takes back raw blocks; in both functions the size alone decides between plain and
 * huge-page-aligned memory.
 */
#include "viewer/data/array_storage.h"

#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace viewer_data {
namespace {

constexpr std::size_t kHugePage = 2 << 20;

}  // namespace

void* AllocateArrayStorage(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  // Rounds up to whole huge pages: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = ::operator new(rounded, std::align_val_t{kHugePage});
#ifdef MADV_HUGEPAGE
  // A hint: where the system declines it, the pages are ordinary ones.
  madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

// The unrounded size repeats the choice made at allocation; one across the threshold would pick
// the wrong delete.
void ReleaseArrayStorage(void* block, std::size_t bytes) noexcept {
  if (bytes < kHugePage) {
    ::operator delete(block);
  } else {
    ::operator delete(block, std::align_val_t{kHugePage});
  }
}

}  // namespace viewer_data
