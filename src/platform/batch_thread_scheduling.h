#pragma once

namespace qm {

// Schedules the calling thread as bulk work (Linux's SCHED_BATCH) for the rest of its
// life. It keeps its nice value and its fair share of the processor, but no longer holds
// a core against a thread that wakes with something to do, such as the main thread about
// to paint. For the threads of a pool of their own that do work nobody waits on frame by
// frame: a long history decoded on every core at start left the panel's first paint
// waiting for time slices, anywhere between 0.25 and 0.65 s. (A higher nice value did as
// well there, but on a machine busy with other work it starved the decoding, and the
// history took three times as long to come in.) Best effort: a thread the system does
// not let change runs as it was.
void scheduleCurrentThreadAsBatchWork();

} // namespace qm
