#pragma once

// Opens the Settings window on its Setup page shortly after launch: on the first
// launch, and whenever the tmux integration needs the user (a legacy or partial
// install, or hooks missing from a running server). The flag that records the first
// presentation is set before the window is asked to show itself.

#include "platform/user_defaults.h"
#include "tmux/tmux_integration_status.h"

#include <QtCore/QObject>

#include <chrono>
#include <functional>

namespace qm {

namespace LaunchSetupCoordinator {

inline const QString hasPresentedSetupKey = QStringLiteral("quillmarsh.onboarding.hasPresentedSetup");
inline constexpr std::chrono::milliseconds launchDelay{800};

// Whether launch presents Setup.
bool shouldPresent(const TmuxIntegrationStatus &status, bool hasPresentedSetup);

// After `delay`, detects the integration's status on a worker thread (its tmux calls
// may take seconds), then, on `context`'s thread, reads the flag and presents when
// `shouldPresent` says so: sets the flag, then calls `showSetup`. Returns at once. An
// empty `showSetup` (no Settings window to show) does nothing at all; once `context`
// is gone nothing more happens.
void schedulePresentationIfNeeded(QObject *context, std::function<void()> showSetup, std::chrono::milliseconds delay,
                                  UserDefaults userDefaults, std::function<TmuxIntegrationStatus()> detectTmuxStatus);

} // namespace LaunchSetupCoordinator

} // namespace qm
