#pragma once

#include <functional>

namespace qm::test {

// Runs the event loop of the calling thread until `condition` holds or `timeoutMs`
// passes; its last answer. For code that hands results back through queued signals
// and timers.
bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs the event loop for `milliseconds`.
void processEventsFor(int milliseconds);

} // namespace qm::test
