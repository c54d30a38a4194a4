#pragma once

#include "platform/user_idle_time.h"

namespace qm::test {

// Idle time set by the test.
class FakeUserIdleTime : public UserIdleTime {
public:
    double seconds = 0;
    double secondsSinceLastInput() override { return seconds; }
};

} // namespace qm::test
