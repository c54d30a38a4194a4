#pragma once

// Demo mode's focus history and cross-project activity: the since-last-focus summary
// with its earlier returns, one session summary per seed, and the repositories' git
// activity with its summary line. Pure functions of their arguments, apart from new
// random ids where a record has one.

#include "base/date.h"
#include "demo/demo_project_seed.h"
#include "models/daily_project_activity_record.h"
#include "models/global_git_activity.h"
#include "models/global_project_activity_summary.h"
#include "models/session_focus_summary.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"

#include <QtCore/QList>

namespace qm {

struct DemoFocusActivities {
    SinceLastFocusSummary summary;
    // Four returns, newest first.
    QList<SinceLastFocusHistoryEntry> history;
};

struct DemoGlobalActivity {
    QList<GlobalGitProjectActivity> gitProjects;
    QList<GlobalGitCommitActivity> commits;
    QList<DailyProjectActivityRecord> daily;
    QList<GlobalProjectActivitySummary> summaries;
};

// The same in every data set: it names the launch projects.
DemoFocusActivities demoFocusActivities(Date now);
// One per seed, in seed order.
QList<SessionFocusSummary> demoSessionSummaries(Date now, const QList<DemoProjectSeed> &projects);
// `projectPath` stands in for the first seed's path.
DemoGlobalActivity demoGlobalActivity(Date now, const QString &projectPath, const QList<DemoProjectSeed> &projects);
// "12 commits today across 6 projects • +1052 / -156 • 5 dirty".
QString demoGlobalGitStatusText(const QList<DemoProjectSeed> &projects);

// The number inside demo commit hashes: the 32-bit FNV-1a hash of the name's UTF-8 bytes.
quint32 demoCommitNameHash(QStringView repoName);

} // namespace qm
