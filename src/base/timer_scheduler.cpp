/*
 * Runs delayed calls on Qt timers, with a map from id to waiting timer that firing, cancelling and
 * destruction all empty.
 */
#include "base/timer_scheduler.h"

#include <QtCore/QTimer>

namespace qm {

Scheduler::~Scheduler() = default;

TimerScheduler::TimerScheduler(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

TimerScheduler::~TimerScheduler()
{
    qDeleteAll(m_timers);
}

double TimerScheduler::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

Scheduler::CallID TimerScheduler::callAfter(std::chrono::milliseconds delay, std::function<void()> call)
{
    const CallID id = ++m_lastID;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The timer owns this running lambda, so it is deleted later, not here.
    connect(timer, &QTimer::timeout, this, [this, id, call = std::move(call)] {
        // Forgotten before the call, which may schedule or cancel others.
        if (QTimer *done = m_timers.take(id))
            done->deleteLater();
        call();
    });
    m_timers.insert(id, timer);
    timer->start(delay);
    return id;
}

void TimerScheduler::cancel(CallID id)
{
    // A call that has begun is already out of the map, so cancelling it does nothing.
    if (QTimer *timer = m_timers.take(id))
        delete timer;
}

} // namespace qm
