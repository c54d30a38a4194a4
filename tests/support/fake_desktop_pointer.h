/*
 * Stands in for the mouse with plain fields that a test sets and the overrides read back.
 */
#pragma once

#include "platform/desktop_pointer.h"

namespace qm::test {

// A pointer the test moves and clicks with.
class FakeDesktopPointer : public DesktopPointer {
public:
    std::optional<QPoint> position;
    double scale = 1;

    bool isMonitoring() const override { return true; }
    std::optional<QPoint> location() const override { return position; }
    double pixelsPerPoint() const override { return scale; }

    void click(const std::optional<QPoint> &at)
    {
        // Set before the signal, so a slot asking location() gets the click's point.
        position = at;
        emit leftMouseDown(at);
    }
};

} // namespace qm::test
