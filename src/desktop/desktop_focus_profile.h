#pragma once

#include <QtCore/QString>
#include <chrono>

namespace qm {

// What sets one desktop focus service apart from another: the application it follows,
// the status texts it shows, the reasons it hands to the store and how often it polls.
struct DesktopFocusProfile {
    QString applicationID;
    QString waitingStatusText;  // while the application is not in front
    QString readyStatusText;    // after a poll that found a context
    QString notFoundStatusText; // after a poll that found none
    QString foregroundReason;
    QString pollReason;
    QString backgroundedReason;
    QString notRunningReason;
    QString terminatedReason;
    std::chrono::milliseconds refreshInterval{1000};
};

} // namespace qm
