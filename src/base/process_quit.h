#pragma once

namespace qm {

// Whether this process has begun to quit. Begun once, the moment a quit is noticed (a
// termination signal's handler, the end of the event loop), and never undone: from then
// on nothing begins work that the quit would wait for. Monitors schedule no more polls,
// and the command runner launches no child and ends the running ones that only read.
class ProcessQuit {
public:
    // Safe inside a signal handler and from any thread.
    static void begin();
    static bool hasBegun();
};

} // namespace qm
