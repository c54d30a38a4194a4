#include "platform/allocator_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <malloc.h>
#include <thread>
#include <vector>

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

int arenaCount()
{
    char *report = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&report, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (const char *at = report; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++count;
    std::free(report);
    return count;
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

TEST(AllocatorLimits, ThreadsAllocatingAtOnceGetArenasOfTheirOwn)
{
    if (!glibcAllocates)
        GTEST_SKIP() << "malloc is the sanitizer's";
    limitAllocatorRetention();
    constexpr int threads = 16;
    std::latch allocated(threads);
    std::latch counted(1);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            void *block = std::malloc(256);
            keep(block);
            allocated.count_down();
            counted.wait();
            std::free(block);
        });
    }
    allocated.wait();
    const int arenas = arenaCount();
    counted.count_down();
    for (std::thread &worker : workers)
        worker.join();
    // Four shared arenas made the threads decoding a long history at start wait on each
    // other's locks.
    EXPECT_GT(arenas, 4);
}

} // namespace
} // namespace qm
