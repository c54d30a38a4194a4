#pragma once

namespace qm {

// Keeps the C allocator from holding on to what the program has freed: blocks of 128 KiB
// or more are mapped on their own, so that they go back to the system when freed.
// Called first thing in main, before any thread exists.
//
// Each time a large block is freed glibc raises the size below which blocks come from an
// arena, and with it what an arena may keep unused at its end. The pools' threads come
// and go, so work repeated every few seconds, such as a growing transcript's tail parsed
// at each poll, lands in one arena after another, and each kept its share: a transcript
// growing by 1.3 MB/s grew the process by 13 MB in eight minutes without levelling off
// (scripts/bench-transcript-memory). The number of arenas stays glibc's: with fewer
// than the threads that decode a long history at start, they wait on each other's arena
// locks, and the start took three times as long.
void limitAllocatorRetention();

} // namespace qm
