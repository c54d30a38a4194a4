#pragma once

#include <functional>

namespace qm::test {

// Runs the event loop of the calling thread until `condition` holds or `timeoutMs`
// passes; its last answer. For code that hands results back through queued signals
// and timers.
// The time-out is generous: a loaded CI machine can run git and tmux many times slower,
// and a wait that succeeds returns at once.
bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs = 30000);

// Runs the event loop for `milliseconds`.
void processEventsFor(int milliseconds);

} // namespace qm::test
