#pragma once

namespace qm {

// Lowers the calling thread's scheduling priority (its nice value) for the rest of its
// life, so that it gives way to the main thread and the display server whenever they
// want a core. For threads of a pool of their own that do bulk work the user does not
// wait on frame by frame: a long history decoded on every core at start otherwise left
// the panel's first paint waiting for time slices, and it came anywhere between 0.25
// and 0.65 s. Best effort: a thread that cannot be lowered runs as it was.
void lowerCurrentThreadPriority();

} // namespace qm
