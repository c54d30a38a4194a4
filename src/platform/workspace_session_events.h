#pragma once

#include <QtCore/QObject>

namespace qm {

// The desktop session's comings and goings that background work reacts to: the
// machine going to sleep and waking, and the user's session becoming inactive (locked,
// switched away from) and active again. Listeners connect to the four signals; the
// signals carry no state, and one kind may arrive several times in a row.
class WorkspaceSessionEvents : public QObject {
    Q_OBJECT
public:
    ~WorkspaceSessionEvents() override;

    // The process-wide source, read from logind on the system bus. Created on first
    // use on the main thread; silent where there is no system bus or no logind.
    static WorkspaceSessionEvents *shared();

signals:
    void screensDidSleep();
    void screensDidWake();
    void sessionDidResignActive();
    void sessionDidBecomeActive();

protected:
    explicit WorkspaceSessionEvents(QObject *parent = nullptr);
};

} // namespace qm
