#include "support/event_loop_wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

namespace qm::test {

namespace {

// Sleeps in the event loop, so queued results and timers are delivered meanwhile.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        runEventLoop(10);
    }
    return true;
}

void processEventsFor(int milliseconds)
{
    runEventLoop(milliseconds);
}

} // namespace qm::test
