#pragma once

namespace qm {

// Lowers the calling thread's scheduling priority (its nice value) for the rest of its
// life, so that it gives way to the main thread and the display server whenever they
// want a core. For threads of a pool of their own that do bulk work the user does not
// wait on frame by frame: a long history decoded on every core at start otherwise left
// the panel's first paint waiting for time slices, and it came anywhere between 0.25
// and 0.65 s. A thread already that low or lower stays as it is. Best effort: a thread
// that cannot be lowered runs as it was.
void lowerCurrentThreadPriority();

// Far enough below the default that a waking main thread takes a core from such a thread
// at once, near enough that the work still gets most of an otherwise idle core.
constexpr int backgroundThreadNiceness = 10;

} // namespace qm
