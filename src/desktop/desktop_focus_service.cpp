/*
 * Turns workspace signals and timer ticks into store updates about one desktop application. Each
 * signal of a change in front leads to handleFrontmostAppChange, which starts polling, ends it or
 * leaves things as they are. Reads run on a pool thread and come back through a watcher to
 * applyRefresh, where m_generation decides whether the result still counts. Writes to the store
 * pass through setResolverStatus and updateStore, which hold them back in demo mode.
 */
#include "desktop/desktop_focus_service.h"

#include "models/claude_desktop_window_context.h"
#include "models/t3_code_window_context.h"
#include "platform/application_aliases.h"
#include "platform/application_workspace.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QTimer>

namespace qm {

template <typename Context>
DesktopFocusService<Context>::DesktopFocusService(std::unique_ptr<DesktopFocusSink<Context>> sink,
                                                  ApplicationWorkspace &workspace, DesktopFocusProfile profile,
                                                  Reader read, QObject *parent)
    : QObject(parent), m_sink(std::move(sink)), m_workspace(&workspace), m_profile(std::move(profile)),
      m_read(std::move(read))
{
}

template <typename Context>
DesktopFocusService<Context>::~DesktopFocusService()
{
    stop();
}

template <typename Context>
void DesktopFocusService<Context>::start()
{
    // Drops the connections of an earlier start(); otherwise each signal would be handled twice.
    stop();
    setResolverStatus(m_profile.waitingStatusText);
    if (!m_workspace)
        return;
    m_workspaceObservers = {
        connect(m_workspace, &ApplicationWorkspace::didActivateApplication, this,
                [this] { handleFrontmostAppChange(); }),
        // Announced before the next activation; alone, it means nothing is in front now.
        connect(m_workspace, &ApplicationWorkspace::didDeactivateApplication, this,
                [this] {
                    // During a switch the activation signal does the work. When nothing comes to
                    // the front no activation follows, so this is the only notice, and the empty
                    // identifier ends the polling.
                    if (m_workspace && !m_workspace->frontmostApplication())
                        handleFrontmostAppChange();
                }),
        connect(m_workspace, &ApplicationWorkspace::didTerminateApplication, this,
                [this](const RunningApplication &application) { handleTermination(application); }),
    };
    // The application may already be in front, in which case no signal would announce it.
    handleFrontmostAppChange();
}

template <typename Context>
void DesktopFocusService<Context>::stop()
{
    // Deleted rather than paused, because a null m_refreshTimer is what isPolling() and
    // startObserving() take to mean that no polling is going on. m_readsInFlight is left alone:
    // reads still running count themselves down when they end.
    delete m_refreshTimer;
    m_refreshTimer = nullptr;
    ++m_generation; // a read still running ends unheard
    for (const QMetaObject::Connection &observer : std::as_const(m_workspaceObservers))
        disconnect(observer);
    m_workspaceObservers.clear();
}

template <typename Context>
void DesktopFocusService<Context>::handleFrontmostAppChange()
{
    const std::optional<RunningApplication> frontmost =
        m_workspace ? m_workspace->frontmostApplication() : std::nullopt;
    const QString id = frontmost ? frontmost->bundleIdentifier : QString();
    if (id == m_profile.applicationID) {
        // At once, with the context the store already holds; the read follows.
        updateStore(true, m_sink->focusedWindow(), m_profile.foregroundReason);
        startObserving();
        refreshCurrentFocus(m_profile.foregroundReason);
        return;
    }
    // While the application runs, the timer stays alive through such a visit, and its ticks end
    // early in refreshCurrentFocus.
    if (!id.isEmpty() && id == quillmarshApplicationID) {
        // A visit to our own windows keeps the application's focus while it runs.
        if (isApplicationRunning())
            return;
        setResolverStatus(m_profile.waitingStatusText);
        stopObserving(true, m_profile.notRunningReason);
        return;
    }
    setResolverStatus(m_profile.waitingStatusText);
    stopObserving(true, m_profile.backgroundedReason);
}

// Needed beside the frontmost handling: the application can quit while our own window is in front
// and its focus is being kept, and then nothing changes at the front.
template <typename Context>
void DesktopFocusService<Context>::handleTermination(const RunningApplication &application)
{
    if (application.bundleIdentifier == m_profile.applicationID)
        stopObserving(true, m_profile.terminatedReason);
}

template <typename Context>
void DesktopFocusService<Context>::startObserving()
{
    if (m_refreshTimer)
        return;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(m_profile.refreshInterval);
    // With a 1000 ms interval and a read that takes 2.5 s, the ticks at 1 s and 2 s are skipped
    // and the one at 3 s starts the next read.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        // A read still running (a slow disk) is not queued up behind.
        if (m_readsInFlight == 0)
            refreshCurrentFocus(m_profile.pollReason);
    });
    m_refreshTimer->start();
}

// Unlike stop(), this keeps the workspace connections, so the next activation can start polling
// again.
template <typename Context>
void DesktopFocusService<Context>::stopObserving(bool clearFocus, const QString &reason)
{
    delete m_refreshTimer;
    m_refreshTimer = nullptr;
    ++m_generation;
    if (clearFocus)
        updateStore(false, std::nullopt, reason);
}

template <typename Context>
void DesktopFocusService<Context>::refreshCurrentFocus(const QString &reason)
{
    // Our own window in front: the ticks change nothing until the application is back.
    if (!isApplicationFrontmost())
        return;
    // The read carries its own number. If read 5 is still running when the application is
    // activated again, read 6 starts, and 5 is dropped on arrival because m_generation is then 6.
    const quint64 generation = ++m_generation;
    ++m_readsInFlight;
    auto *watcher = new QFutureWatcher<std::optional<Context>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, reason] {
        watcher->deleteLater();
        // Counted down before the result is judged, so that a dropped read does not hold up
        // polling.
        --m_readsInFlight;
        applyRefresh(generation, reason, watcher->result());
    });
    // Set after the connection is made, so the finished signal cannot be missed. The task gets its
    // own copy of the reader and does not touch the service, which may be destroyed while the read
    // runs.
    watcher->setFuture(QtConcurrent::run([read = m_read] { return read(); }));
}

template <typename Context>
void DesktopFocusService<Context>::applyRefresh(quint64 generation, const QString &reason,
                                                const std::optional<Context> &context)
{
    // A newer read started, or the application left the front, while the files were read.
    if (generation != m_generation || !isApplicationFrontmost())
        return;
    // An empty context is a result too: the store hears that the application is in front with
    // nothing found, which replaces the earlier context.
    setResolverStatus(context ? m_profile.readyStatusText : m_profile.notFoundStatusText);
    updateStore(true, context, reason);
}

template <typename Context>
bool DesktopFocusService<Context>::isApplicationFrontmost() const
{
    const std::optional<RunningApplication> frontmost =
        m_workspace ? m_workspace->frontmostApplication() : std::nullopt;
    return frontmost && frontmost->bundleIdentifier == m_profile.applicationID;
}

template <typename Context>
bool DesktopFocusService<Context>::isApplicationRunning() const
{
    if (!m_workspace)
        return false;
    const QList<RunningApplication> running = m_workspace->runningApplications();
    return std::any_of(running.begin(), running.end(), [this](const RunningApplication &application) {
        return application.bundleIdentifier == m_profile.applicationID;
    });
}

template <typename Context>
bool DesktopFocusService<Context>::writesToStore() const
{
    // Asked again at each write, so a switch of demo mode takes effect without a restart; polling
    // itself goes on meanwhile.
    return !m_sink->isDemoModeEnabled();
}

template <typename Context>
void DesktopFocusService<Context>::setResolverStatus(const QString &text)
{
    if (writesToStore())
        m_sink->setResolverStatusText(text);
}

template <typename Context>
void DesktopFocusService<Context>::updateStore(bool frontmost, const std::optional<Context> &context,
                                               const QString &reason)
{
    if (writesToStore())
        m_sink->updateDesktopState(frontmost, context, reason);
}

// The member definitions are visible only in this source file, so each further context type needs
// its own instantiation here.
template class DesktopFocusService<ClaudeDesktopWindowContext>;
template class DesktopFocusService<T3CodeWindowContext>;

} // namespace qm
