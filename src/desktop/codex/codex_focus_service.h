#pragma once

#include "base/suspendable_monitor.h"
#include "platform/application_accessibility.h"
#include "store/desktop_focus_sink.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <chrono>
#include <memory>
#include <optional>

class QThreadPool;

namespace qm {

class ApplicationWorkspace;
class BackgroundWork;
class CodexDatabase;
class DesktopPointer;
class Scheduler;
struct CodexFocusRefreshResult;
struct DesktopWindow;
struct RunningApplication;

// Codex Desktop as a focus source. While Codex is frontmost, its window is read
// through the accessibility interface on every notification of the Codex process
// (window activated or created, focus, selection and children changes; "codex_ax",
// debounced by 0.08 s and at most every 0.85 s), every left click into it
// ("codex_click", debounced; also while our own window is in front, when the click
// lands on a Codex window), every 2 s as a fallback ("codex_poll", at most 0.2 s after
// the last refresh), and at once when it comes to the front ("codex_foreground"). What
// the window shows goes to the store with the reason (codex_focus_refresh.h); a click
// or foreground refresh that cannot read the window is retried up to 8 times (after
// 0.05, 0.10, 0.15, 0.20, then 0.25 s) while Codex stays in front.
//
// Reads run on a worker of their own, one at a time; a request that comes meanwhile
// runs after it. Results that come back after Codex left the front are dropped.
// Nothing is written to the store in demo mode, except status texts, which the store
// ignores then. Lives on the main thread.
class CodexFocusService : public QObject, public SuspendableMonitor {
    Q_OBJECT
public:
    static inline const QString applicationID = QStringLiteral("com.openai.codex");
    static constexpr std::chrono::milliseconds debounce{80};
    static constexpr std::chrono::milliseconds fallbackPollInterval{2000};
    static constexpr double notificationThrottle = 0.85;
    static constexpr double pollThrottle = 0.2;
    static constexpr int retriesPerRefresh = 8;

    struct Dependencies {
        // The frontmost application and the windows on the desktop.
        ApplicationWorkspace *workspace = nullptr;
        // AT-SPI when null.
        std::shared_ptr<ApplicationAccessibility> accessibility;
        // Clicks; none are followed without it.
        DesktopPointer *pointer = nullptr;
        // Codex's threads database at its default path when null.
        std::shared_ptr<const CodexDatabase> database;
        // Timers and the clock; QTimers and a monotonic clock when null.
        std::shared_ptr<Scheduler> scheduler;
        // Codex's global state file, at its default path when empty.
        QString globalStatePath;
        // The home folder (for ~/repos and ~/workdays) when empty.
        QString homeDirectory;
        // ~/.quillmarsh when empty.
        QString diagnosticsFolder;
        // Named in the missing-permission text.
        QString ownApplicationID;
        std::chrono::milliseconds readBudget{1500};
    };

    CodexFocusService(std::unique_ptr<CodexFocusSink> sink, Dependencies dependencies, QObject *parent = nullptr);
    ~CodexFocusService() override;

    // Observes the workspace and the clicks and looks at the frontmost application at
    // once; a second call starts afresh.
    void start() override;
    // Stops everything; leaves the store as it is.
    void stop() override;

    // For tests and the shell's checks.
    bool isObservingWorkspace() const { return !m_workspaceObservers.isEmpty(); }
    bool isFollowingClicks() const { return bool(m_clickObserver); }
    std::optional<AccessibilityApplication> observedApplication() const { return m_observedApplication; }
    bool hasFallbackTimer() const { return m_fallbackPoll != 0; }
    // A refresh or the trust check is under way on the worker.
    bool isReading() const;
    // Refreshes that passed the throttle and went to the worker.
    int refreshCount() const { return m_refreshCount; }

private:
    struct QueuedRefresh {
        QString reason;
        int retriesRemaining = 0;
    };

    void handleFrontmostAppChange();
    void handleTermination(const RunningApplication &application);
    void handleClick(const std::optional<QPoint> &location);
    void startObservingCodex(const RunningApplication &application);
    void observeApplication(const AccessibilityApplication &application);
    void stopObservingCodex(bool clearFocus, const QString &reason);
    void requestRefresh(const QString &reason);
    void scheduleRefreshRetry(const QString &reason, int retriesRemaining, const QString &failureReason);
    void refreshCurrentFocus(const QString &reason, int retriesRemaining);
    void startRefresh(const QString &reason, int retriesRemaining);
    void applyRefresh(const CodexFocusRefreshResult &result, const QString &reason, int retriesRemaining);
    void scheduleFallbackPoll();
    void probeTrust();

    std::optional<RunningApplication> frontmostApplication() const;
    bool isCodexFrontmost() const;
    bool isCodexApplicationRunning() const;
    // The topmost shown window containing the point (desktop pixels).
    std::optional<DesktopWindow> windowAt(const QPoint &point) const;
    // An ordinary window of a running Codex process.
    bool isCodexWindow(const std::optional<DesktopWindow> &window) const;
    std::optional<quint32> codexWindowNumber(qint64 processIdentifier) const;

    bool writesToStore() const;
    void setResolverStatus(const QString &text);
    void updateStore(bool frontmost, const std::optional<CodexWindowContext> &context, const QString &reason);

    const std::unique_ptr<CodexFocusSink> m_sink;
    Dependencies m_dependencies;
    QPointer<ApplicationWorkspace> m_workspace;
    QPointer<DesktopPointer> m_pointer;
    // One thread: reads never overlap. Declared before the work, which waits for it.
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<BackgroundWork> m_refreshWork;
    std::unique_ptr<BackgroundWork> m_trustWork;

    QList<QMetaObject::Connection> m_workspaceObservers;
    QMetaObject::Connection m_clickObserver;
    QMetaObject::Connection m_notificationObserver;
    quint64 m_fallbackPoll = 0;
    std::optional<AccessibilityApplication> m_observedApplication;
    quint64 m_pendingRefresh = 0;
    std::optional<QPoint> m_pendingPointerLocation;
    std::optional<double> m_lastRefreshStartedAt;

    bool m_refreshInFlight = false;
    std::optional<QueuedRefresh> m_queuedRefresh;
    // Bumped whenever observation ends: results of refreshes started before are dropped.
    quint64 m_generation = 0;
    int m_refreshCount = 0;
    bool m_accessibilityTrusted = false;
    QString m_resolverStatusText;
};

} // namespace qm
