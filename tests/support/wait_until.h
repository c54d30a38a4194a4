#pragma once

#include <functional>

namespace qm::test {

// Polls `condition` every 20 ms until it holds or `timeoutMs` passes; its last answer.
// For waiting on child processes and servers, never on our own timers.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace qm::test
