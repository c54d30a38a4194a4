/*
 * Chains a timer, a worker thread and a future watcher: the timer starts the detection, and the
 * watcher carries its result back to the context's thread, where the flag and the status are
 * weighed together. The flag is read only then, so a presentation recorded during the delay or the
 * detection still counts.
 */
#include "app/launch_setup_coordinator.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace qm::LaunchSetupCoordinator {

bool shouldPresent(const TmuxIntegrationStatus &status, bool hasPresentedSetup)
{
    if (!hasPresentedSetup)
        return true;
    switch (status.state) {
    case TmuxIntegrationStatus::State::legacyInstalled:
    case TmuxIntegrationStatus::State::partial:
        return true;
    case TmuxIntegrationStatus::State::installed:
        // Missing hooks matter only while a server runs; without one, an installed integration
        // stays quiet.
        return status.tmuxServerRunning && !status.hooksLoadedInServer;
    case TmuxIntegrationStatus::State::notInstalled:
    case TmuxIntegrationStatus::State::tmuxMissing:
        return false;
    }
    return false;
}

void schedulePresentationIfNeeded(QObject *context, std::function<void()> showSetup, std::chrono::milliseconds delay,
                                  UserDefaults userDefaults, std::function<TmuxIntegrationStatus()> detectTmuxStatus)
{
    if (!showSetup || !detectTmuxStatus)
        return;
    auto present = [context, showSetup = std::move(showSetup), userDefaults = std::move(userDefaults),
                    detect = std::move(detectTmuxStatus)]() mutable {
        // The context owns the watcher, so deleting the context mid-detection takes the watcher
        // along and the handler never runs.
        auto *watcher = new QFutureWatcher<TmuxIntegrationStatus>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                         [watcher, showSetup = std::move(showSetup), userDefaults = std::move(userDefaults)] {
                             // Deferred, because the watcher is still emitting this signal and its
                             // result is read next.
                             watcher->deleteLater();
                             const TmuxIntegrationStatus status = watcher->result();
                             if (!shouldPresent(status, userDefaults.boolean(hasPresentedSetupKey)))
                                 return;
                             userDefaults.setValue(hasPresentedSetupKey, true);
                             showSetup();
                         });
        // Set after connecting, so that even a detection that ends at once is reported.
        watcher->setFuture(QtConcurrent::run(std::move(detect)));
    };
    QTimer::singleShot(delay, context, std::move(present));
}

} // namespace qm::LaunchSetupCoordinator
