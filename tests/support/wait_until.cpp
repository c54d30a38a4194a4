/*
 * Blocks the calling thread without running its event loop, and asks once more after the time-out
 * before giving up.
 */
#include "support/wait_until.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

namespace qm::test {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QThread::msleep(20);
    }
    return true;
}

} // namespace qm::test
