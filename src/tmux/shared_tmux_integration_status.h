#pragma once

// SharedTmuxIntegrationStatus: the one detected state of the managed tmux integration,
// drawn by both the panel's setup screen and the Settings window. Either view runs its
// detections and actions through TmuxIntegrationManager off the main thread and hands
// each detected status here; both redraw from it, so an install from one shows in the
// other at once, without a Verify. Each view keeps its own message line and busy flag.
//
// Detections overlap (a Verify, a page coming on screen, the check after an action), so
// each takes a ticket when it starts: a status whose detection started before the one
// applied last is dropped, and an older look at tmux never replaces a newer one.
//
// Lives on the main thread.

#include "tmux/tmux_integration_status.h"

#include <QtCore/QObject>

namespace qm {

class SharedTmuxIntegrationStatus : public QObject {
    Q_OBJECT
public:
    using Ticket = quint64;

    explicit SharedTmuxIntegrationStatus(QObject *parent = nullptr);

    // The placeholder `TmuxIntegrationStatus::unknown()` until a status is applied.
    const TmuxIntegrationStatus &status() const { return m_status; }
    // Whether any detection's status has been applied.
    bool hasLoaded() const { return m_hasLoaded; }

    // A detection starts now; its status goes to apply() with this ticket.
    Ticket beginDetection() { return ++m_lastTicket; }
    // The status found by the detection begun with `ticket`. False, and nothing changes,
    // when a detection begun later has applied its status already.
    bool apply(Ticket ticket, const TmuxIntegrationStatus &status);

signals:
    // The status or the loaded flag changed.
    void changed();
    // Each applied status, also one equal to the last.
    void applied(const qm::TmuxIntegrationStatus &status);

private:
    TmuxIntegrationStatus m_status = TmuxIntegrationStatus::unknown();
    bool m_hasLoaded = false;
    Ticket m_lastTicket = 0;
    Ticket m_appliedTicket = 0;
};

} // namespace qm
