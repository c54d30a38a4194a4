#pragma once

// Decides, at launch, whether this process is the sidebar application of its user and
// home folder. The one that takes the instance lock listens on the instance channel
// and runs; any other launch hands over to it (asks it to show its sidebar) and ends.
// The lock settles launches at the same instant; the channel carries the request.
// Needs the application object (the channel is a local server); done before anything
// else starts.

#include "app/running_instance_channel.h"
#include "app/running_instance_lock.h"

#include <QtCore/QString>

namespace qm {

class SidebarInstanceClaim {
public:
    SidebarInstanceClaim(const QString &lockPath, const QString &channelName);

    // False: another instance runs (it was asked to show itself); this launch ends.
    bool isPrimary() const { return m_primary; }
    // Where later launches' requests arrive (listening only in the primary).
    RunningInstanceChannel &channel() { return m_channel; }

private:
    bool claimWithoutLock(const QString &channelName);

    RunningInstanceLock m_lock;
    RunningInstanceChannel m_channel;
    bool m_primary = false;
};

} // namespace qm
