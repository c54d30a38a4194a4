/*
 * Stores the newest detection's status and signals its listeners, changed() before applied().
 */
#include "tmux/shared_tmux_integration_status.h"

namespace qm {

SharedTmuxIntegrationStatus::SharedTmuxIntegrationStatus(QObject *parent) : QObject(parent) {}

bool SharedTmuxIntegrationStatus::apply(Ticket ticket, const TmuxIntegrationStatus &status)
{
    // Equality is refused too, so one ticket applies at most once.
    if (ticket <= m_appliedTicket)
        return false;
    m_appliedTicket = ticket;
    const bool differs = !m_hasLoaded || status != m_status;
    m_status = status;
    m_hasLoaded = true;
    if (differs)
        emit changed();
    emit applied(status);
    return true;
}

} // namespace qm
