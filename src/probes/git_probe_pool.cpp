#include "probes/git_probe_pool.h"

#include <QtCore/QThreadPool>

namespace qm {

QThreadPool &gitProbePool()
{
    // Never destroyed: a probe may still be running on it while the process exits.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(8);
        created->setObjectName(QStringLiteral("git probes"));
        return created;
    }();
    return *pool;
}

} // namespace qm
