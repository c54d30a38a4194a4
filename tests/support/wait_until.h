#pragma once

#include <functional>

namespace qm::test {

// Polls `condition` every 20 ms until it holds or `timeoutMs` passes; its last answer.
// For waiting on child processes and servers, never on our own timers.
// The time-out is generous: a loaded CI machine can run git and tmux many times slower,
// and a wait that succeeds returns at once.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000);

} // namespace qm::test
