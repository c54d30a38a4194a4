#include "platform/allocator_limits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <thread>

namespace qm {
namespace {

// Under a sanitizer its own allocator serves malloc, and glibc's arenas see none of it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool glibcAllocates = false;
#else
constexpr bool glibcAllocates = true;
#endif

// Bytes the allocator's arenas hold from the system, free or in use.
size_t heldByArenas()
{
    return mallinfo2().arena;
}

// Seen from outside, so that the compiler keeps an allocation it could prove unused.
void keep(void *block)
{
    asm volatile("" : : "r"(block) : "memory");
}

void touchAndFree(size_t bytes)
{
    auto *block = static_cast<char *>(std::malloc(bytes));
    std::memset(block, 1, bytes);
    keep(block);
    std::free(block);
}

TEST(AllocatorLimits, AWorkerThreadsFreedTranscriptBufferGoesBackToTheSystem)
{
    if (!glibcAllocates)
        GTEST_SKIP() << "malloc is the sanitizer's";
    limitAllocatorRetention();
    // A large block freed once, as a long history's load or a big git output leaves one:
    // left alone, glibc serves blocks up to that size from the arenas from then on and
    // lets every arena keep twice as much unused at its end.
    touchAndFree(8 << 20);

    size_t before = 0;
    size_t after = 0;
    std::thread worker([&] {
        touchAndFree(64); // the thread's arena, made before the figure is taken
        before = heldByArenas();
        // A transcript tail decoded to text on a pool thread, then dropped.
        touchAndFree(600 * 1024);
        after = heldByArenas();
    });
    worker.join();
    EXPECT_LE(after, before + 64 * 1024) << "the arenas kept " << (after - before) / 1024 << " KiB";
}

} // namespace
} // namespace qm
