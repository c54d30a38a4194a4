#pragma once

#include "base/background_work.h"
#include "base/date.h"
#include "models/global_git_activity.h"
#include "models/global_git_activity_refresh_source.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

class GlobalGitActivityService;

// Holds unforced calls back to one per interval. A stamp in the future (the clock was
// set back) counts as expired, or the throttle would hold until the clock caught up.
class Throttle {
public:
    // True, and stamped, when `interval` seconds have passed since the last admission.
    bool admit(Date now, double interval);
    void stamp(Date now) { m_last = now; }
    const std::optional<Date> &last() const { return m_last; }

private:
    std::optional<Date> m_last;
};

// The machinery behind the store's cross-project activity, kept out of its observed
// state: the throttles of the three refreshes, the repository scan that runs in the
// background (one at a time, cancelled with its git runs when the store goes), and the
// request that waits while a scan runs. The store keeps the operations and the fields.
class GlobalActivityRefresh : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::optional<GlobalGitActivityDateRange> dateRange;
        QString dateRangeLabel;
        bool forceRefresh = false;
        GlobalGitActivityRefreshSource source = GlobalGitActivityRefreshSource::manual;
    };
    using ScanFinished = std::function<void(const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel)>;

    // `service`: the shared one when null; it must outlive this object.
    GlobalActivityRefresh(GlobalGitActivityService *service, ScanFinished finished, QObject *parent = nullptr);

    Throttle gitActivityRequests;
    Throttle sessionFocusSummarySyncs;
    Throttle projectActivityRecomputes;

    bool isScanning() const { return m_scanning; }
    // Scans the repositories behind `paths` in the background; `finished` runs on this
    // object's thread when the scan ends. Once the process quits, nothing: no scan
    // begins, and `finished` does not run.
    void startScan(const QStringList &paths, const GlobalGitActivityDateRange &range, Date requestedAt,
                   const QString &dateRangeLabel, bool forceRefresh);

    // The request that runs when the scan ends; a newer one replaces it.
    void setPendingRequest(Request request) { m_pending = std::move(request); }
    std::optional<Request> takePendingRequest() { return std::exchange(m_pending, std::nullopt); }
    bool hasPendingRequest() const { return m_pending.has_value(); }
    const std::optional<Request> &pendingRequest() const { return m_pending; }

private:
    GlobalGitActivityService *m_service;
    ScanFinished m_finished;
    BackgroundWork m_work;
    bool m_scanning = false;
    std::optional<Request> m_pending;
};

} // namespace qm
