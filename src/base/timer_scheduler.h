#pragma once

#include "base/scheduler.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QObject>

class QTimer;

namespace qm {

// The scheduler of the program: QElapsedTimer's monotonic clock and single-shot
// QTimers on the thread it lives on; destroying it cancels what is still waiting.
class TimerScheduler : public QObject, public Scheduler {
public:
    explicit TimerScheduler(QObject *parent = nullptr);
    ~TimerScheduler() override;

    double now() const override;
    CallID callAfter(std::chrono::milliseconds delay, std::function<void()> call) override;
    void cancel(CallID id) override;

    int pendingCount() const { return int(m_timers.size()); }

private:
    QElapsedTimer m_clock;
    CallID m_lastID = 0;
    QHash<CallID, QTimer *> m_timers;
};

} // namespace qm
