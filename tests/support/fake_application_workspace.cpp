/*
 * Keeps a list of running applications and one frontmost application, and emits the workspace
 * signals as a test changes them. The state is updated before a signal goes out, so a slot that
 * asks the workspace sees the new situation.
 */
#include "support/fake_application_workspace.h"

#include "platform/application_aliases.h"

#include <algorithm>

namespace qm::test {

void FakeApplicationWorkspace::activate(const QString &applicationID)
{
    // Compares the id alone, so an application already in front under another process id is left
    // as it is.
    if (m_frontmost && m_frontmost->bundleIdentifier == applicationID)
        return;
    bringToFront(RunningApplication{applicationID, applicationName(applicationID), 0});
}

void FakeApplicationWorkspace::launch(const RunningApplication &application)
{
    if (!m_running.contains(application))
        m_running.append(application);
}

void FakeApplicationWorkspace::bringToFront(const std::optional<RunningApplication> &application)
{
    if (application == m_frontmost)
        return;
    // Copied before the overwrite, as the deactivation signal needs the old value.
    const std::optional<RunningApplication> previous = m_frontmost;
    m_frontmost = application;
    if (application)
        launch(*application);
    if (previous)
        emit didDeactivateApplication(*previous);
    if (application)
        emit didActivateApplication(*application);
}

void FakeApplicationWorkspace::terminate(const RunningApplication &application)
{
    // As on X11, where the client list loses the windows before the window manager
    // activates another one.
    m_running.removeAll(application);
    // Noted before the reset, which would make the comparison false.
    const bool wasFrontmost = m_frontmost == application;
    if (wasFrontmost)
        m_frontmost.reset();
    emit didTerminateApplication(application);
    if (wasFrontmost)
        emit didDeactivateApplication(application);
}

int FakeApplicationWorkspace::observerCount() const
{
    // The largest count, not the sum: an observer connected to all three signals counts once.
    return std::max({receivers(SIGNAL(didActivateApplication(qm::RunningApplication))),
                     receivers(SIGNAL(didDeactivateApplication(qm::RunningApplication))),
                     receivers(SIGNAL(didTerminateApplication(qm::RunningApplication)))});
}

RunningApplication runningApplication(const QString &id, qint64 pid)
{
    return RunningApplication{id, id, pid};
}

} // namespace qm::test
