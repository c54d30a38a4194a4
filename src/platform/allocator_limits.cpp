#include "platform/allocator_limits.h"

#include <malloc.h>

namespace qm {

void limitAllocatorRetention()
{
    // Setting it stops glibc from raising it, and the trim threshold with it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace qm
