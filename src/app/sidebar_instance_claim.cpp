#include "app/sidebar_instance_claim.h"

namespace qm {

SidebarInstanceClaim::SidebarInstanceClaim(const QString &lockPath, const QString &channelName) : m_lock(lockPath)
{
    switch (m_lock.state()) {
    case RunningInstanceLock::State::held:
        // A name still served by someone without the lock (a build from before it) is
        // theirs: that instance is the sidebar. Otherwise a failed listen only costs
        // later launches their hand-over; the lock still keeps them from running.
        m_primary = m_channel.listen(channelName) || !RunningInstanceChannel::notifyRunningInstance(channelName);
        return;
    case RunningInstanceLock::State::heldElsewhere:
        // The holder may still be starting: it listens a moment from now.
        RunningInstanceChannel::handOverToRunningInstance(channelName);
        m_primary = false;
        return;
    case RunningInstanceLock::State::unavailable:
        m_primary = claimWithoutLock(channelName);
        return;
    }
}

// Without a lock file (a read-only home, say) the channel alone decides, as well as it can.
bool SidebarInstanceClaim::claimWithoutLock(const QString &channelName)
{
    if (RunningInstanceChannel::notifyRunningInstance(channelName))
        return false;
    return m_channel.listen(channelName) || !RunningInstanceChannel::notifyRunningInstance(channelName);
}

} // namespace qm
