/*
 * Follows Codex on the desktop and feeds the sink with what its window shows. Activations, clicks,
 * accessibility notifications and a repeating poll lead to refreshCurrentFocus, which drops,
 * queues or starts a read. startRefresh gathers the request and hands it to a one-thread pool;
 * applyRefresh turns the outcome into status text, store updates and retries. Observation begins
 * when a read has found the accessibility application, not at the activation itself.
 * stopObservingCodex is the common reset: it cancels both timers, forgets the process and raises
 * m_generation, so that a read still under way is ignored when it returns.
 */
#include "desktop/codex/codex_focus_service.h"

#include "base/background_work.h"
#include "base/timer_scheduler.h"
#include "desktop/codex/codex_database.h"
#include "desktop/codex/codex_focus_refresh.h"
#include "desktop/codex/codex_global_state.h"
#include "platform/application_aliases.h"
#include "platform/application_workspace.h"
#include "platform/atspi_application_accessibility.h"
#include "platform/desktop_pointer.h"
#include "platform/desktop_windows.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QThreadPool>

#include <algorithm>

namespace qm {

namespace {

const QString waitingStatus = QStringLiteral("Waiting for Codex foreground");
const QString readingStatus = QStringLiteral("Codex detected; reading focused window");

// Marks the reasons that stem from the user. They are retried after a failed read, and in the
// queue they take precedence over polls and notifications.
bool isRetriedReason(const QString &reason)
{
    return reason == u"codex_click" || reason == u"codex_foreground";
}

} // namespace

CodexFocusService::CodexFocusService(std::unique_ptr<CodexFocusSink> sink, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_sink(std::move(sink)), m_dependencies(std::move(dependencies)),
      m_workspace(m_dependencies.workspace), m_pointer(m_dependencies.pointer),
      m_pool(std::make_unique<QThreadPool>())
{
    // Empty dependencies are filled in place, so later code uses the database, scheduler and
    // accessibility without null checks. workspace and pointer may stay null, and their uses are
    // guarded.
    Dependencies &d = m_dependencies;
    if (!d.database)
        d.database = std::make_shared<const CodexDatabase>();
    if (!d.scheduler)
        d.scheduler = std::make_shared<TimerScheduler>();
    if (d.globalStatePath.isEmpty())
        d.globalStatePath = CodexGlobalState::defaultPath();
    if (d.homeDirectory.isEmpty())
        d.homeDirectory = QDir::homePath();
    if (d.ownApplicationID.isEmpty())
        d.ownApplicationID = quillmarshApplicationID;
    // The pixel scale comes from the pointer; without one, a pixel counts as a point.
    if (!d.accessibility)
        d.accessibility = std::make_shared<AtspiApplicationAccessibility>(m_pointer ? m_pointer->pixelsPerPoint() : 1);
    // Both works share this single thread, so the trust check and a window read do not run side by
    // side.
    m_pool->setMaxThreadCount(1);
    m_refreshWork = std::make_unique<BackgroundWork>(m_pool.get());
    m_trustWork = std::make_unique<BackgroundWork>(m_pool.get());
}

CodexFocusService::~CodexFocusService()
{
    // Timers and observers go first, so none of them can start a read while the works are torn
    // down. The works then go before the pool they were built on.
    stop();
    m_trustWork.reset();
    m_refreshWork.reset();
}

void CodexFocusService::start()
{
    // Makes a second call start afresh: without it, each observer would be connected twice and one
    // click would be handled two times.
    stop();
    setResolverStatus(waitingStatus);
    if (m_pointer)
        m_clickObserver = connect(m_pointer, &DesktopPointer::leftMouseDown, this,
                                  [this](const std::optional<QPoint> &location) { handleClick(location); });
    if (m_workspace) {
        m_workspaceObservers = {
            connect(m_workspace, &ApplicationWorkspace::didActivateApplication, this,
                    [this] { handleFrontmostAppChange(); }),
            // Announced before the next activation; alone, it means nothing is in front now.
            connect(m_workspace, &ApplicationWorkspace::didDeactivateApplication, this,
                    [this] {
                        // If an application is still reported in front, the switch is left to the
                        // activation handler, and Codex is not dropped on the strength of this
                        // signal alone.
                        if (!frontmostApplication())
                            handleFrontmostAppChange();
                    }),
            connect(m_workspace, &ApplicationWorkspace::didTerminateApplication, this,
                    [this](const RunningApplication &application) { handleTermination(application); }),
        };
    }
    probeTrust();
    // Treats whatever is in front now as a change, so a Codex that was already there is picked up
    // without waiting for an activation.
    handleFrontmostAppChange();
}

void CodexFocusService::stop()
{
    stopObservingCodex(false, QStringLiteral("service_stopped"));
    disconnect(m_clickObserver);
    m_clickObserver = {};
    for (const QMetaObject::Connection &observer : std::as_const(m_workspaceObservers))
        disconnect(observer);
    m_workspaceObservers.clear();
}

void CodexFocusService::probeTrust()
{
    // The trust goes with every status text; until a refresh asks again, a quick look.
    m_trustWork->run([accessibility = m_dependencies.accessibility] { return accessibility->isProcessTrusted(); },
                     [this](bool trusted) {
                         // The last status text is sent again just to carry the changed flag. If a
                         // refresh has already brought the same answer, nothing is sent.
                         if (trusted == m_accessibilityTrusted)
                             return;
                         m_accessibilityTrusted = trusted;
                         setResolverStatus(m_resolverStatusText);
                     });
}

// Sorts the frontmost application into three cases: Codex is read at once, our own window leaves
// things as they are while Codex runs, and anything else, including no application, ends
// observation and clears the focus.
void CodexFocusService::handleFrontmostAppChange()
{
    const std::optional<RunningApplication> frontmost = frontmostApplication();
    const QString id = frontmost ? frontmost->bundleIdentifier : QString();
    if (id == applicationID) {
        // At once, with the context the store already holds; the read follows.
        updateStore(true, m_sink->focusedWindow(), QStringLiteral("codex_foreground"));
        // Must come before the refresh: for a new process it resets the queue and raises the
        // generation, which would discard a refresh started ahead of it.
        startObservingCodex(*frontmost);
        refreshCurrentFocus(QStringLiteral("codex_foreground"), retriesPerRefresh);
        return;
    }
    // Returning here without a stop keeps the observer and the poll alive, so the context goes on
    // being updated while our window is in front.
    if (!id.isEmpty() && (id == quillmarshApplicationID || id == m_dependencies.ownApplicationID)) {
        // The user clicked into our own window: Codex stays the focus while it runs.
        if (isCodexApplicationRunning())
            return;
        setResolverStatus(waitingStatus);
        stopObservingCodex(true, QStringLiteral("codex_not_running"));
        return;
    }
    setResolverStatus(waitingStatus);
    stopObservingCodex(true, QStringLiteral("codex_backgrounded"));
}

void CodexFocusService::handleTermination(const RunningApplication &application)
{
    if (application.bundleIdentifier == applicationID)
        stopObservingCodex(true, QStringLiteral("codex_terminated"));
}

// Checks whether the observation in place still fits the activated process. It does not begin one:
// with no observed application, startRefresh asks for a lookup and applyRefresh passes the find to
// observeApplication.
void CodexFocusService::startObservingCodex(const RunningApplication &application)
{
    if (!m_observedApplication)
        return; // the refresh looks the application up
    if (m_observedApplication->processIdentifier == application.processIdentifier) {
        setResolverStatus(readingStatus);
        return;
    }
    // Another Codex process: the refresh looks it up afresh.
    stopObservingCodex(false, QStringLiteral("codex_restart"));
}

void CodexFocusService::observeApplication(const AccessibilityApplication &application)
{
    if (m_observedApplication && m_observedApplication->processIdentifier != application.processIdentifier)
        stopObservingCodex(false, QStringLiteral("codex_restart"));
    // Set before observe() and kept if that fails, so later refreshes hand this application on
    // instead of looking it up again.
    m_observedApplication = application;
    const int error = m_dependencies.accessibility->observe(application);
    if (error != AccessibilityError::success) {
        // The window is still read on clicks and foreground changes, but nothing else drives it.
        setResolverStatus(QStringLiteral("Codex detected; AX observer unavailable (") + accessibilityErrorLabel(error)
                          + u')');
        return;
    }
    // Connected after observe() succeeded; stopObservingCodex takes the connection down again, so
    // one observed application has one connection.
    m_notificationObserver = connect(m_dependencies.accessibility.get(), &ApplicationAccessibility::notificationReceived,
                                     this, [this] { requestRefresh(QStringLiteral("codex_ax")); });
    scheduleFallbackPoll();
    setResolverStatus(readingStatus);
}

// With clearFocus the store is told that Codex is not in front and has no window. Without it, as
// on a restart or a service stop, the store keeps what it shows.
void CodexFocusService::stopObservingCodex(bool clearFocus, const QString &reason)
{
    Scheduler &scheduler = *m_dependencies.scheduler;
    scheduler.cancel(m_pendingRefresh);
    // The handles are zeroed because 0 means no timer; hasFallbackTimer relies on that.
    m_pendingRefresh = 0;
    scheduler.cancel(m_fallbackPoll);
    m_fallbackPoll = 0;
    if (m_notificationObserver) {
        disconnect(m_notificationObserver);
        m_notificationObserver = {};
    }
    if (m_observedApplication)
        m_dependencies.accessibility->stopObserving();
    m_observedApplication.reset();
    m_pendingPointerLocation.reset();
    // Forgetting the last start lets the first notification or poll of the next observation
    // through the throttle.
    m_lastRefreshStartedAt.reset();
    m_queuedRefresh.reset();
    // A read under way cannot be recalled, so m_refreshInFlight stays set until it returns. Its
    // result then carries an older generation and is not applied, while a request made after this
    // point waits in the queue and still runs.
    ++m_generation;
    if (clearFocus)
        updateStore(false, std::nullopt, reason);
}

void CodexFocusService::handleClick(const std::optional<QPoint> &location)
{
    // The first shown window that holds the point decides: ours, Codex's or another's.
    const std::optional<DesktopWindow> window = location ? windowAt(*location) : std::nullopt;
    // A press on our own windows is no click in another application.
    if (window && window->processIdentifier == QCoreApplication::applicationPid())
        return;
    // With Codex in front, a click counts wherever it lands outside our own windows, even without
    // a location. Otherwise it needs a location inside an ordinary Codex window.
    bool wanted = isCodexFrontmost();
    if (!wanted && location && (m_observedApplication || isCodexApplicationRunning()))
        wanted = isCodexWindow(window);
    if (!wanted)
        return;
    // Held until the next read that is not a poll, as the pointer may have moved on when the
    // debounce ends.
    m_pendingPointerLocation = location;
    requestRefresh(QStringLiteral("codex_click"));
}

// Debounces through the timer slot that retries use too: a new request cancels whatever waits
// there and starts the 80 ms again. Requests at 0, 50 and 100 ms give one refresh at 180 ms, with
// the last reason.
void CodexFocusService::requestRefresh(const QString &reason)
{
    Scheduler &scheduler = *m_dependencies.scheduler;
    scheduler.cancel(m_pendingRefresh);
    m_pendingRefresh = scheduler.callAfter(debounce, [this, reason] {
        m_pendingRefresh = 0;
        refreshCurrentFocus(reason, retriesPerRefresh);
    });
}

// Retries failures to read the window, not a window that was read but matched no context. With 8
// retries left the wait is 50 * (9 - 8) = 50 ms, with 5 left 200 ms, and from 4 down the cap of
// 250 ms holds; all eight waits add up to 1.5 s.
void CodexFocusService::scheduleRefreshRetry(const QString &reason, int retriesRemaining, const QString &failureReason)
{
    if (failureReason == CodexFocusRefresh::contextUnresolved || !isRetriedReason(reason) || retriesRemaining < 1)
        return;
    Scheduler &scheduler = *m_dependencies.scheduler;
    scheduler.cancel(m_pendingRefresh);
    // 0.05 s, 0.10, 0.15, 0.20, then 0.25 s.
    const auto delay = std::chrono::milliseconds(std::min(250, 50 * std::max(1, 9 - retriesRemaining)));
    m_pendingRefresh = scheduler.callAfter(delay, [this, reason, retriesRemaining] {
        m_pendingRefresh = 0;
        // Asked again when the timer fires, since Codex may have left the front during the wait;
        // the chain of retries then ends.
        if (isCodexFrontmost())
            refreshCurrentFocus(reason, retriesRemaining - 1);
    });
}

void CodexFocusService::scheduleFallbackPoll()
{
    m_fallbackPoll = m_dependencies.scheduler->callAfter(fallbackPollInterval, [this] {
        // Armed again before the refresh, so the poll goes on even when this round is throttled or
        // queued, and m_fallbackPoll names the timer that a stop has to cancel.
        scheduleFallbackPoll();
        refreshCurrentFocus(QStringLiteral("codex_poll"), retriesPerRefresh);
    });
}

void CodexFocusService::refreshCurrentFocus(const QString &reason, int retriesRemaining)
{
    const double now = m_dependencies.scheduler->now();
    // Clicks, foreground changes and their retries have no least gap. The gap runs from the start
    // of the last read: after one at 10.0 s, a notification at 10.5 s is dropped, not postponed,
    // and a later trigger picks up the change.
    const double leastGap = reason == u"codex_ax" ? notificationThrottle : reason == u"codex_poll" ? pollThrottle : 0;
    if (leastGap > 0 && m_lastRefreshStartedAt && now - *m_lastRefreshStartedAt < leastGap)
        return;
    // There is one waiting place. A queued poll gives way to any newcomer, a queued click stays
    // when a notification arrives, and a later foreground change replaces that click.
    if (m_refreshInFlight) {
        // Runs once the read under way is back; a click or foreground change is not
        // pushed out by a poll or a notification.
        if (!m_queuedRefresh || !isRetriedReason(m_queuedRefresh->reason) || isRetriedReason(reason))
            m_queuedRefresh = QueuedRefresh{reason, retriesRemaining};
        return;
    }
    startRefresh(reason, retriesRemaining);
}

// Collects everything the read needs into a request that the worker gets as a copy, so the worker
// does not touch this object's members. It applies no throttle; callers have done so, or run a
// queued request that had already passed it.
void CodexFocusService::startRefresh(const QString &reason, int retriesRemaining)
{
    m_lastRefreshStartedAt = m_dependencies.scheduler->now();
    const Dependencies &d = m_dependencies;

    CodexFocusRefreshRequest request;
    request.reason = reason;
    request.application = m_observedApplication;
    // Stays 0 when no Codex process is observed or in front; codexWindowNumber then gives no
    // window.
    qint64 processIdentifier = m_observedApplication ? m_observedApplication->processIdentifier : 0;
    if (!m_observedApplication) {
        const std::optional<RunningApplication> frontmost = frontmostApplication();
        if (frontmost && frontmost->bundleIdentifier == applicationID) {
            request.looksUpApplication = true;
            request.lookUpProcessIdentifier = frontmost->processIdentifier;
            processIdentifier = frontmost->processIdentifier;
        }
    }
    request.windowNumber = codexWindowNumber(processIdentifier);
    // A poll leaves a waiting click location for the next other read. Taking it empties the field,
    // so a retry of that click uses the pointer's current position.
    if (reason != u"codex_poll") {
        std::optional<QPoint> location = std::exchange(m_pendingPointerLocation, std::nullopt);
        if (!location && m_pointer)
            location = m_pointer->location();
        if (location)
            request.pointerLocation = m_pointer ? m_pointer->pointFromLocation(*location) : QPointF(*location);
    }
    request.globalStatePath = d.globalStatePath;
    request.homeDirectory = d.homeDirectory;
    request.diagnosticsFolder = d.diagnosticsFolder;
    request.readBudget = d.readBudget;

    m_refreshInFlight = true;
    ++m_refreshCount;
    // Captured at the start, to be compared with m_generation when the result arrives.
    const quint64 generation = m_generation;
    m_refreshWork->run(
        [request, accessibility = d.accessibility, database = d.database] {
            return CodexFocusRefresh::run(request, *accessibility, *database);
        },
        [this, generation, reason, retriesRemaining](const CodexFocusRefreshResult &result) {
            m_refreshInFlight = false;
            // Codex left the front (or the service stopped) while the window was read.
            if (generation == m_generation)
                applyRefresh(result, reason, retriesRemaining);
            // Taken even if the result above was dropped: when Codex leaves and returns during a
            // read, the queued foreground refresh is the one that fills the store.
            if (std::optional<QueuedRefresh> queued = std::exchange(m_queuedRefresh, std::nullopt))
                startRefresh(queued->reason, queued->retriesRemaining);
        });
}

void CodexFocusService::applyRefresh(const CodexFocusRefreshResult &result, const QString &reason, int retriesRemaining)
{
    using Outcome = CodexFocusRefreshResult::Outcome;
    // Stored ahead of any status text, because setResolverStatus sends this flag along.
    m_accessibilityTrusted = result.accessibilityTrusted;
    if (result.lookedUpApplication) {
        if (!result.accessibilityTrusted) {
            setResolverStatus(QStringLiteral("Accessibility permission missing for ") + m_dependencies.ownApplicationID);
            // The context is cleared, but the frontmost flag stays as the store has it: missing
            // permission says nothing about which application is in front.
            updateStore(m_sink->isFrontmost(), std::nullopt, QStringLiteral("codex_ax_unavailable"));
        } else if (result.foundApplication) {
            observeApplication(*result.foundApplication);
        }
    }

    setResolverStatus(result.resolverStatusText);
    switch (result.outcome) {
    case Outcome::applicationUnavailable:
        return;
    // Both mean the window could not be pinned down, often for a moment after activation, so they
    // share one retry rule and leave the store's context alone.
    case Outcome::focusUnavailable:
    case Outcome::windowIDUnavailable:
        scheduleRefreshRetry(reason, retriesRemaining, CodexFocusRefresh::focusUnavailable);
        return;
    case Outcome::resolved:
        updateStore(true, result.context, reason);
        return;
    case Outcome::unresolved: {
        // A context resolved earlier for this window stays on screen.
        const std::optional<CodexWindowContext> shown = m_sink->focusedWindow();
        // If window 7 is shown and 7 comes back unresolved, its context stays; if 9 comes back,
        // the context of 7 would be wrong and is cleared, with Codex still in front.
        if (!shown || shown->windowID != result.windowID)
            updateStore(true, std::nullopt, reason);
        scheduleRefreshRetry(reason, retriesRemaining, CodexFocusRefresh::contextUnresolved);
        return;
    }
    }
}

// Debounce, retry and poll timers that have not fired do not count, so false does not mean that no
// refresh is due.
bool CodexFocusService::isReading() const
{
    return m_refreshInFlight || m_trustWork->pendingCount() > 0;
}

std::optional<RunningApplication> CodexFocusService::frontmostApplication() const
{
    return m_workspace ? m_workspace->frontmostApplication() : std::nullopt;
}

bool CodexFocusService::isCodexFrontmost() const
{
    const std::optional<RunningApplication> frontmost = frontmostApplication();
    return frontmost && frontmost->bundleIdentifier == applicationID;
}

bool CodexFocusService::isCodexApplicationRunning() const
{
    if (!m_workspace)
        return false;
    const QList<RunningApplication> running = m_workspace->runningApplications();
    return std::any_of(running.begin(), running.end(),
                       [](const RunningApplication &application) { return application.bundleIdentifier == applicationID; });
}

std::optional<DesktopWindow> CodexFocusService::windowAt(const QPoint &point) const
{
    DesktopWindows *windows = m_workspace ? m_workspace->desktopWindows() : nullptr;
    if (!windows)
        return std::nullopt;
    for (const DesktopWindow &window : windows->windowsOnCurrentDesktop()) {
        if (window.isViewable && window.frame.contains(point))
            return window;
    }
    return std::nullopt;
}

bool CodexFocusService::isCodexWindow(const std::optional<DesktopWindow> &window) const
{
    // Codex's menus and panels are no click into its window, nor is a window over it.
    if (!window || !window->isNormal || !m_workspace)
        return false;
    const QList<RunningApplication> running = m_workspace->runningApplications();
    // A process identifier of 0 is ruled out, or an application without a known process would
    // match a window that has none either.
    return std::any_of(running.begin(), running.end(), [&](const RunningApplication &application) {
        return application.bundleIdentifier == applicationID && application.processIdentifier != 0
            && application.processIdentifier == window->processIdentifier;
    });
}

std::optional<quint32> CodexFocusService::codexWindowNumber(qint64 processIdentifier) const
{
    if (!m_workspace || processIdentifier == 0)
        return std::nullopt;
    // The workspace's active window is preferred while this process is in front. If our window is
    // in front, or no active one is reported, the first ordinary viewable window of the process is
    // taken in the order listed.
    const std::optional<RunningApplication> frontmost = frontmostApplication();
    if (frontmost && frontmost->bundleIdentifier == applicationID && frontmost->processIdentifier == processIdentifier) {
        if (const std::optional<quint32> active = m_workspace->frontmostWindowID())
            return active;
    }
    DesktopWindows *windows = m_workspace->desktopWindows();
    if (!windows)
        return std::nullopt;
    for (const DesktopWindow &window : windows->windowsOnCurrentDesktop()) {
        if (window.processIdentifier == processIdentifier && window.isViewable && window.isNormal)
            return window.id;
    }
    return std::nullopt;
}

bool CodexFocusService::writesToStore() const
{
    return !m_sink->isDemoModeEnabled();
}

// Keeps the text so that probeTrust can send it again when the trust changes.
void CodexFocusService::setResolverStatus(const QString &text)
{
    m_resolverStatusText = text;
    // The store itself ignores status texts in demo mode.
    m_sink->updateDiagnostics(m_accessibilityTrusted, text);
}

void CodexFocusService::updateStore(bool frontmost, const std::optional<CodexWindowContext> &context,
                                    const QString &reason)
{
    if (writesToStore())
        m_sink->updateDesktopState(frontmost, context, reason);
}

} // namespace qm
