#pragma once

#include "base/suspendable_monitor.h"
#include "desktop/desktop_focus_profile.h"
#include "store/desktop_focus_sink.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace qm {

class ApplicationWorkspace;
struct RunningApplication;

// Makes a desktop agent application a focus source beside tmux. While the application
// is frontmost, its own files are read when it comes to the front and then on every
// tick of the refresh timer, and the context they give (which session, thread or
// project its window shows) goes to the store with a reason; when another application
// comes to the front, or the application quits or is not running, the store is told
// it is no longer frontmost. Our own windows coming to the front do not count as
// leaving it while it runs.
//
// The reading runs off the main thread; a result comes back only while the
// application is still in front and no newer read was started since (coming to the
// front again starts one while a tick's read may still run).
// Nothing is written to the store in demo mode. Lives on the main thread.
template <typename Context>
class DesktopFocusService : public QObject, public SuspendableMonitor {
public:
    // Safe to call on any thread; called on one at a time per service.
    using Reader = std::function<std::optional<Context>()>;

    DesktopFocusService(std::unique_ptr<DesktopFocusSink<Context>> sink, ApplicationWorkspace &workspace,
                        DesktopFocusProfile profile, Reader read, QObject *parent = nullptr);
    ~DesktopFocusService() override;

    // Observes the workspace and looks at the frontmost application at once; a second
    // call starts afresh.
    void start() override;
    // Stops observing and polling; leaves the store as it is.
    void stop() override;

    const DesktopFocusProfile &profile() const { return m_profile; }
    bool isObservingWorkspace() const { return !m_workspaceObservers.isEmpty(); }
    bool isPolling() const { return m_refreshTimer != nullptr; }

private:
    void handleFrontmostAppChange();
    void handleTermination(const RunningApplication &application);
    void startObserving();
    void stopObserving(bool clearFocus, const QString &reason);
    void refreshCurrentFocus(const QString &reason);
    void applyRefresh(quint64 generation, const QString &reason, const std::optional<Context> &context);

    bool isApplicationFrontmost() const;
    bool isApplicationRunning() const;
    bool writesToStore() const;
    void setResolverStatus(const QString &text);
    void updateStore(bool frontmost, const std::optional<Context> &context, const QString &reason);

    const std::unique_ptr<DesktopFocusSink<Context>> m_sink;
    QPointer<ApplicationWorkspace> m_workspace;
    const DesktopFocusProfile m_profile;
    const Reader m_read;
    QList<QMetaObject::Connection> m_workspaceObservers;
    QTimer *m_refreshTimer = nullptr;
    // Bumped by every read that starts and whenever the application leaves the front:
    // only the newest read started applies its context; older ones are dropped when
    // they end, whichever finishes last.
    quint64 m_generation = 0;
    int m_readsInFlight = 0;
};

} // namespace qm
