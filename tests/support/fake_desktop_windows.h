#pragma once

#include "platform/desktop_windows.h"

#include <utility>

namespace qm::test {

// Windows the test lays out (top of the stack first); a move changes the window's
// frame and is recorded.
class FakeDesktopWindows : public DesktopWindows {
public:
    bool trusted = true;
    QList<DesktopWindow> windows;
    QList<std::pair<quint32, QRect>> moves;
    mutable int reads = 0;

    bool canMoveWindows() const override { return trusted; }
    QList<DesktopWindow> windowsOnCurrentDesktop() const override
    {
        ++reads;
        return windows;
    }
    void setWindowFrame(quint32 window, const QRect &frame) override
    {
        moves.append({window, frame});
        for (DesktopWindow &w : windows) {
            if (w.id == window)
                w.frame = frame;
        }
    }

    QRect frame(quint32 window) const
    {
        for (const DesktopWindow &w : windows) {
            if (w.id == window)
                return w.frame;
        }
        return {};
    }
};

} // namespace qm::test
