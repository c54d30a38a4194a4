/*
 * Keeps the state the Settings pages share and runs the tmux and service operations off the main
 * thread. A setter emits `changed` only when its value differs. An operation copies the callables
 * it needs out of the services, passes them to `runInBackground` and stores the result through a
 * `QPointer`, since the model may be gone by then. A tmux action is followed by a separate
 * detection, while a service action reads the new status within the same job.
 */
#include "ui/settings/settings_view_model.h"

#include "history/focus_history_store.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

namespace qm {

namespace {

// tmux and systemctl runs wait on child processes for seconds: they get threads of
// their own instead of starving the global pool.
QThreadPool *settingsWorkPool()
{
    // The pool belongs to the application object and dies with it; the `QPointer` then reads null,
    // so a later call makes a new pool instead of using a dangling one. The test takes no lock, so
    // calls must come from one thread.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(4);
    }
    return pool;
}

// Runs `work` on the pool and `deliver(result)` on the main thread afterwards, also
// when the model that started it is gone (the delivery checks for that itself).
template <typename Work, typename Deliver>
void runInBackground(Work work, Deliver deliver)
{
    using Result = std::invoke_result_t<Work &>;
    auto *watcher = new QFutureWatcher<Result>(QCoreApplication::instance());
    // Connected before `setFuture`, so that a job that ends at once cannot finish unnoticed. The
    // watcher belongs to the application object, which is why a delivery does not depend on the
    // model's life.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         deliver(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(settingsWorkPool(), std::move(work)));
}

// Detects the tmux integration for the shared status, then runs `then` on the main
// thread, whether the status was taken or a newer one was there already. An action's
// detection runs to its end also when the view's own status is gone with the view.
void detectTmuxIntegration(const SettingsServices &services, std::function<void()> then)
{
    const QPointer<SharedTmuxIntegrationStatus> shared = services.tmuxIntegrationStatus;
    // Without a detector `then` still has to run, here before the function returns: a tmux action
    // clears its busy flag in it.
    if (!services.detectTmuxStatus) {
        if (then)
            then();
        return;
    }
    // The ticket is taken before the job is queued, so it marks when this detection began, not
    // when it ended. Without a shared status the 0 goes unused, as `apply` is skipped.
    const SharedTmuxIntegrationStatus::Ticket ticket = shared ? shared->beginDetection() : 0;
    runInBackground(services.detectTmuxStatus,
                    [shared, ticket, then = std::move(then)](const TmuxIntegrationStatus &status) {
                        if (shared)
                            shared->apply(ticket, status);
                        if (then)
                            then();
                    });
}

} // namespace

SettingsViewModel::SettingsViewModel(SettingsServices services, SettingsPage initialPage, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_selectedPage(initialPage),
      m_historyRetentionPolicy(FocusHistoryStore::loadRetentionPolicy(UserDefaults::standard()))
{
    // `tmuxIntegrationStatus()` and the connection below use the pointer unchecked, so a missing
    // shared status is replaced by one that the model owns.
    if (!m_services.tmuxIntegrationStatus)
        m_services.tmuxIntegrationStatus = new SharedTmuxIntegrationStatus(this);
    connect(m_services.tmuxIntegrationStatus, &SharedTmuxIntegrationStatus::changed, this,
            [this] { emit changed(Field::tmuxIntegrationStatus); });
}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::setSelectedPage(SettingsPage page)
{
    if (page == m_selectedPage)
        return;
    m_selectedPage = page;
    emit changed(Field::selectedPage);
}

void SettingsViewModel::setHistoryRetentionPolicy(FocusHistoryRetentionPolicy policy)
{
    if (policy == m_historyRetentionPolicy)
        return;
    m_historyRetentionPolicy = policy;
    emit changed(Field::historyRetentionPolicy);
}

void SettingsViewModel::setShowingAppPicker(bool showing)
{
    if (showing == m_showingAppPicker)
        return;
    m_showingAppPicker = showing;
    emit changed(Field::showingAppPicker);
}

void SettingsViewModel::refreshTmuxIntegrationStatus()
{
    detectTmuxIntegration(m_services, {});
}

void SettingsViewModel::runTmuxIntegrationAction(TmuxIntegrationAction action)
{
    if (m_isRunningTmuxIntegrationAction)
        return;
    // Set here and cleared in the last callback below, the flag covers both the action and the
    // detection after it.
    setRunningTmuxIntegrationAction(true);
    setTmuxIntegrationMessage(std::nullopt);
    auto perform = action == TmuxIntegrationAction::uninstall ? m_services.uninstallTmux : m_services.installTmux;
    // A missing operation yields a default result and still goes on to the detection, so that the
    // busy flag is cleared in that case too.
    auto work = [perform] { return perform ? perform() : TmuxIntegrationActionResult{}; };
    runInBackground(std::move(work), [services = m_services, model = QPointer(this)](
                                         const TmuxIntegrationActionResult &result) {
        // The detection starts only once the action has returned: a detection begun
        // meanwhile, here or in a panel, cannot hide what the action did.
        detectTmuxIntegration(services, [model, message = result.message] {
            if (!model)
                return;
            // The detection's result has already been offered to the shared status, so a listener
            // that reacts to the cleared flag finds status and message in place.
            model->setTmuxIntegrationMessage(message);
            model->setRunningTmuxIntegrationAction(false);
        });
    });
}

void SettingsViewModel::refreshCompilerAPIServiceStatus()
{
    if (!m_services.serviceStatus)
        return;
    // The context is asked for here, on the calling thread; the worker gets copies and does not
    // touch the model.
    const auto context = m_services.serviceInstallContext ? m_services.serviceInstallContext() : std::nullopt;
    runInBackground([status = m_services.serviceStatus, context] { return status(context); },
                    [model = QPointer(this)](const std::optional<CompilerAPIServiceInstallStatus> &status) {
                        if (model)
                            model->setCompilerAPIServiceStatus(status);
                    });
}

// An uninstall starts its job at once. An install goes through three steps: release the listener,
// wait `portReleaseDelay`, then start the job. The busy flag is set before the first step, so a
// second click during the wait does nothing.
void SettingsViewModel::runCompilerAPIServiceAction(CompilerAPIServiceAction action)
{
    if (m_isRunningCompilerAPIServiceAction)
        return;
    setRunningCompilerAPIServiceAction(true);
    setCompilerAPIServiceMessage(std::nullopt);
    if (action == CompilerAPIServiceAction::uninstall) {
        performCompilerAPIServiceAction(m_services, action, this);
        return;
    }
    if (m_services.releaseCompilerAPIFallbackForInstall)
        m_services.releaseCompilerAPIFallbackForInstall();
    // The install goes on when the model goes meanwhile: the listener is already released.
    QTimer::singleShot(m_services.portReleaseDelay, QCoreApplication::instance(),
                       [services = m_services, model = QPointer(this)] {
                           performCompilerAPIServiceAction(services, CompilerAPIServiceAction::install, model);
                       });
}

// Static, with the services and a guarded pointer passed in, because an install gets here from a
// timer that may fire after the model is deleted.
void SettingsViewModel::performCompilerAPIServiceAction(const SettingsServices &services,
                                                        CompilerAPIServiceAction action,
                                                        QPointer<SettingsViewModel> model)
{
    const bool install = action == CompilerAPIServiceAction::install;
    auto perform = install ? services.installService : services.uninstallService;
    const auto context = services.serviceInstallContext ? services.serviceInstallContext() : std::nullopt;
    auto work = [perform, status = services.serviceStatus, context] {
        // The action has a statement of its own because C++ does not fix the order in which a
        // call's arguments are evaluated. The status must be read after the action, or a finished
        // install could be reported with the state from before it.
        const CompilerAPIServiceInstallResult result = perform ? perform(context) : CompilerAPIServiceInstallResult{};
        return std::pair(status ? status(context) : std::nullopt, result);
    };
    using Done = std::pair<std::optional<CompilerAPIServiceInstallStatus>, CompilerAPIServiceInstallResult>;
    // The listener is restarted before `model` is tested, so that this also happens with the
    // window's content gone. A failed uninstall restarts nothing, since only the install path
    // released the listener.
    runInBackground(std::move(work), [model, install,
                                      restartListener = services.startCompilerAPIListenerUnlessDedicatedServiceOwnsPort](
                                         const Done &done) {
        // Whoever serves the API must not stay stopped because the window changed.
        if (install && !done.second.success && restartListener)
            restartListener();
        if (!model)
            return;
        model->setCompilerAPIServiceStatus(done.first);
        model->setCompilerAPIServiceMessage(done.second.message);
        model->setRunningCompilerAPIServiceAction(false);
    });
}

void SettingsViewModel::grantAccessibility()
{
    if (m_services.grantAccessibility)
        m_services.grantAccessibility();
}

void SettingsViewModel::setTmuxIntegrationMessage(const std::optional<QString> &message)
{
    // Two empty optionals are equal, so clearing a message that is already empty emits nothing.
    if (message == m_tmuxIntegrationMessage)
        return;
    m_tmuxIntegrationMessage = message;
    emit changed(Field::tmuxIntegrationMessage);
}

void SettingsViewModel::setRunningTmuxIntegrationAction(bool running)
{
    if (running == m_isRunningTmuxIntegrationAction)
        return;
    m_isRunningTmuxIntegrationAction = running;
    emit changed(Field::isRunningTmuxIntegrationAction);
}

void SettingsViewModel::setCompilerAPIServiceStatus(const std::optional<CompilerAPIServiceInstallStatus> &status)
{
    if (status == m_compilerAPIServiceStatus)
        return;
    m_compilerAPIServiceStatus = status;
    emit changed(Field::compilerAPIServiceStatus);
}

void SettingsViewModel::setCompilerAPIServiceMessage(const std::optional<QString> &message)
{
    if (message == m_compilerAPIServiceMessage)
        return;
    m_compilerAPIServiceMessage = message;
    emit changed(Field::compilerAPIServiceMessage);
}

void SettingsViewModel::setRunningCompilerAPIServiceAction(bool running)
{
    if (running == m_isRunningCompilerAPIServiceAction)
        return;
    m_isRunningCompilerAPIServiceAction = running;
    emit changed(Field::isRunningCompilerAPIServiceAction);
}

} // namespace qm
