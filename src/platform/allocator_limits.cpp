#include "platform/allocator_limits.h"

#include <malloc.h>

namespace qm {

void limitAllocatorRetention()
{
    // The main thread's arena and three that the workers share: the pools' threads
    // allocate in short bursts and seldom at the same moment.
    mallopt(M_ARENA_MAX, 4);
    // Setting it stops glibc from raising it, and the trim threshold with it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace qm
