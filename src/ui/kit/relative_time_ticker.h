#pragma once

// RelativeTimeTicker: the beat that keeps a panel's "… ago" texts current. A view that
// shows such a text follows it and is called once a minute while it is shown; a view
// whose texts count seconds asks for a quicker beat until its next call. Nothing waits
// while no follower is shown, and a follower shown again after missing its beat is
// called at once. Views follow it through ViewObservation::ticks().

#include "base/scheduler.h"

#include <QtCore/QObject>
#include <chrono>
#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class RelativeTimeTicker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds interval{60};
    static constexpr std::chrono::seconds secondsInterval{15};

    explicit RelativeTimeTicker(Scheduler &scheduler, QObject *parent = nullptr);
    ~RelativeTimeTicker() override;

    // Calls `beat` for `view` from now on, until `view` is destroyed.
    void follow(QWidget *view, std::function<void()> beat);
    // `view` shows a text in seconds: its next beat comes within `secondsInterval`.
    void hurry(const QWidget *view);
    // A beat is waiting: some follower is shown.
    bool isRunning() const { return m_call != 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Follower {
        QWidget *view;
        std::function<void()> beat;
        // Scheduler seconds.
        double due;
    };

    void forget(const QObject *view);
    void reschedule();
    void beat();

    Scheduler &m_scheduler;
    std::vector<Follower> m_followers;
    Scheduler::CallID m_call = 0;
    double m_callDue = 0;
};

} // namespace qm
