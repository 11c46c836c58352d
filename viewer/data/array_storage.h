// The memory of an Array: a large block (a handheld's transactions are some
// 15 MB of fresh records) on huge pages where the system gives them on
// request, since each fresh page costs a fault when it is first written and
// a 2 MiB page stands for 512 of 4 KiB. Elsewhere, and for small blocks,
// the system's ordinary pages.
#pragma once

#include <cstddef>

namespace viewer_data {

void* AllocateArrayStorage(std::size_t bytes);
// `bytes` as the block was allocated with.
void ReleaseArrayStorage(void* block, std::size_t bytes) noexcept;

}  // namespace viewer_data
