#pragma once

#include "base/date.h"

namespace qm {

// A closed stretch of time from `start` to `end`.
struct DateInterval {
    Date start;
    Date end;

    double duration() const { return end.secondsSince(start); }
    bool operator==(const DateInterval &) const = default;
};

} // namespace qm
