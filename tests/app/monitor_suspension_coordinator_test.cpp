/*
 * Checks how screen and session events stop and restart a group of monitors. A fake source feeds
 * the coordinator, which acts on an event from the event loop and calls the recording monitors;
 * these write to one shared log that shows the order and number of calls. The coordinator listens
 * only between activate() and deactivate(), so most tests activate it first. Fixture ties the
 * parts together, and its post() lets one event take effect before the next is sent.
 */
#include "app/monitor_suspension_coordinator.h"

#include "support/fake_workspace_session_events.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Event = test::FakeWorkspaceSessionEvents::Event;

class RecordingMonitor : public SuspendableMonitor {
public:
    RecordingMonitor(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    void start() override { m_log.append(m_name + QStringLiteral(".start")); }
    void stop() override { m_log.append(m_name + QStringLiteral(".stop")); }

private:
    QString m_name;
    // Refers to the fixture's list, which both monitors share, so their calls form one sequence.
    // The list has to outlive the monitors.
    QStringList &m_log;
};

// The order of the members matters: the log and the event source are built before the coordinator
// and destroyed after it, as the coordinator and its monitors refer to them.
struct Fixture {
    QStringList log;
    test::FakeWorkspaceSessionEvents events;
    // Held by pointer so that a test can destroy it alone, while the events and the log live on.
    std::unique_ptr<MonitorSuspensionCoordinator> coordinator = std::make_unique<MonitorSuspensionCoordinator>(
        std::vector<std::shared_ptr<SuspendableMonitor>>{std::make_shared<RecordingMonitor>(QStringLiteral("tmux"), log),
                                                         std::make_shared<RecordingMonitor>(QStringLiteral("agents"), log)},
        &events);

    void post(std::initializer_list<Event> sequence)
    {
        for (Event event : sequence) {
            events.post(event);
            // Delivers the queued reaction right away. Without it the coordinator would not have
            // acted on one event before the next was posted.
            QCoreApplication::sendPostedEvents();
        }
    }
};

// Joined, so that a failure prints readable text.
std::string calls(const QStringList &log)
{
    return log.join(QStringLiteral(", ")).toStdString();
}

// Monitors are called in the order in which the coordinator got them, and starting does not
// reverse it.
const QStringList kStopAll{QStringLiteral("tmux.stop"), QStringLiteral("agents.stop")};
const QStringList kStartAll{QStringLiteral("tmux.start"), QStringLiteral("agents.start")};

TEST(MonitorSuspensionCoordinator, SuspendsOnceAndResumesOnEitherWakeEvent)
{
    struct Case {
        const char *name;
        std::initializer_list<Event> events;
        QStringList calls;
        bool suspended;
        std::optional<QString> reason;
    };
    const QString sleep = QStringLiteral("screens_sleep");
    const QString inactive = QStringLiteral("session_inactive");
    // The first suspending event stops the monitors and gives the reason; a second one changes
    // neither. Either resume event starts them again, whichever event suspended them, and clears
    // the reason. In sleep, wake, become active, the wake has already resumed, so the last event
    // finds nothing suspended and the log holds one stop and one start per monitor.
    const Case cases[] = {
        {"sleep", {Event::screensDidSleep}, kStopAll, true, sleep},
        {"resign", {Event::sessionDidResignActive}, kStopAll, true, inactive},
        {"sleep then resign keeps the first reason", {Event::screensDidSleep, Event::sessionDidResignActive}, kStopAll, true, sleep},
        {"sleep twice", {Event::screensDidSleep, Event::screensDidSleep}, kStopAll, true, sleep},
        {"resign then only wake", {Event::sessionDidResignActive, Event::screensDidWake}, kStopAll + kStartAll, false, std::nullopt},
        {"sleep then become active", {Event::screensDidSleep, Event::sessionDidBecomeActive}, kStopAll + kStartAll, false, std::nullopt},
        {"both resume events start once", {Event::screensDidSleep, Event::screensDidWake, Event::sessionDidBecomeActive},
         kStopAll + kStartAll, false, std::nullopt},
        {"resume without suspension", {Event::screensDidWake, Event::sessionDidBecomeActive}, {}, false, std::nullopt},
        {"two cycles", {Event::screensDidSleep, Event::screensDidWake, Event::sessionDidResignActive, Event::sessionDidBecomeActive},
         kStopAll + kStartAll + kStopAll + kStartAll, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so that no suspension or log entry carries over from the
        // one before.
        Fixture f;
        f.coordinator->activate();
        f.post(c.events);
        EXPECT_EQ(calls(f.log), calls(c.calls)) << c.name;
        EXPECT_EQ(f.coordinator->isSuspended(), c.suspended) << c.name;
        EXPECT_EQ(f.coordinator->lastSuspensionReason().value_or(QStringLiteral("<none>")).toStdString(),
                  c.reason.value_or(QStringLiteral("<none>")).toStdString())
            << c.name;
    }
}

TEST(MonitorSuspensionCoordinator, ActsFromTheEventLoopNotInsideTheDelivery)
{
    Fixture f;
    f.coordinator->activate();
    // Posted on the source directly, because the fixture's post() would deliver the queued
    // reaction at once and hide the moment checked here.
    f.events.post(Event::screensDidSleep);
    EXPECT_EQ(calls(f.log), "");
    EXPECT_FALSE(f.coordinator->isSuspended());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls(f.log), calls(kStopAll));
}

TEST(MonitorSuspensionCoordinator, ListensOnlyWhileActiveAndNeverTwice)
{
    Fixture f;
    f.post({Event::screensDidSleep});
    EXPECT_EQ(calls(f.log), "") << "an inactive coordinator must not react";
    EXPECT_EQ(f.events.observerCount(), 0);

    f.coordinator->activate();
    f.coordinator->activate();
    // One observer for each of the four events. Had the second activate() connected again there
    // would be eight, and a single sleep would be handled twice.
    EXPECT_EQ(f.events.observerCount(), 4);

    f.coordinator->deactivate();
    EXPECT_EQ(f.events.observerCount(), 0);
}

TEST(MonitorSuspensionCoordinator, DeactivatingWhileSuspendedLeavesMonitorsStopped)
{
    Fixture f;
    f.coordinator->activate();
    f.post({Event::sessionDidResignActive});
    // Deactivating is not a resume: it starts nothing and keeps both the suspended state and its
    // reason. The two resume events that follow find no listener, so the log still ends with the
    // stops.
    f.coordinator->deactivate();
    f.post({Event::screensDidWake, Event::sessionDidBecomeActive});
    EXPECT_EQ(calls(f.log), calls(kStopAll));
    EXPECT_TRUE(f.coordinator->isSuspended());
    EXPECT_EQ(f.coordinator->lastSuspensionReason().value_or(QString()).toStdString(), "session_inactive");
}

TEST(MonitorSuspensionCoordinator, EventPendingWhenTheCoordinatorGoesDoesNothing)
{
    Fixture f;
    f.coordinator->activate();
    f.events.post(Event::screensDidSleep);
    // The reaction is queued but has not run yet. It has to vanish with the coordinator, or it
    // would run on a destroyed object; the log is still there to show a stray call.
    f.coordinator.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls(f.log), "");
}

} // namespace
} // namespace qm
