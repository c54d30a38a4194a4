/*
 * Holds repeated refreshes back by elapsed time and runs a repository scan on background work,
 * whose completion clears the scanning flag before the owner's callback gets the snapshot.
 */
#include "store/global_activity_refresh.h"

#include "base/process_quit.h"
#include "history/global_git_activity_service.h"

namespace qm {

bool Throttle::admit(Date now, double interval)
{
    if (m_last) {
        const double elapsed = now.secondsSince(*m_last);
        // With an interval of 60, 59 seconds is refused and exactly 60 passes; a refusal leaves
        // the stamp alone, so retries do not lengthen the wait.
        if (elapsed >= 0 && elapsed < interval)
            return false;
    }
    m_last = now;
    return true;
}

GlobalActivityRefresh::GlobalActivityRefresh(GlobalGitActivityService *service, ScanFinished finished,
                                             QObject *parent)
    : QObject(parent),
      m_service(service ? service : &GlobalGitActivityService::shared()),
      m_finished(std::move(finished))
{
}

void GlobalActivityRefresh::startScan(const QStringList &paths, const GlobalGitActivityDateRange &range,
                                      Date requestedAt, const QString &dateRangeLabel, bool forceRefresh)
{
    // Once the process quits, no scan begins: the quit would wait for its git runs.
    if (ProcessQuit::hasBegun())
        return;
    m_scanning = true;
    m_work.run([service = m_service, paths, range, requestedAt,
                forceRefresh] { return service->snapshot(paths, range, requestedAt, forceRefresh); },
               [this, dateRangeLabel](GlobalGitActivitySnapshot snapshot) {
                   // Cleared first, so the callback already sees isScanning() as false.
                   m_scanning = false;
                   m_finished(snapshot, dateRangeLabel);
               });
}

} // namespace qm
