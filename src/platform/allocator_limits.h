#pragma once

namespace qm {

// Keeps the C allocator from holding on to what the program has freed: at most four
// heap arenas, and blocks of 128 KiB or more mapped on their own, so that they go back
// to the system when freed. Called first thing in main, before any thread exists.
//
// glibc gives each new thread an arena of its own (up to eight per core), and an arena
// keeps what is freed in it. The pools' threads come and go, so work repeated every few
// seconds, such as a growing transcript's tail parsed at each poll, lands in one arena
// after another. And each time a large block is freed glibc raises the size below which
// blocks come from an arena, and with it what an arena may keep unused at its end. Left
// so, a transcript growing by 1.3 MB/s grew the process by 13 MB in eight minutes, all of
// it freed memory kept in some thirty arenas (scripts/bench-transcript-memory).
void limitAllocatorRetention();

} // namespace qm
