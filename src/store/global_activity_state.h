#pragma once

// The activity across projects: live session summaries, daily focus records, the
// repositories' git activity over the chosen range and the project rows built from them.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "models/daily_project_activity_record.h"
#include "models/global_git_activity.h"
#include "models/global_project_activity_summary.h"
#include "models/session_focus_summary.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct GlobalActivityState {
    QList<SessionFocusSummary> globalSessionFocusSummaries;
    QList<GlobalGitProjectActivity> globalGitActivityProjects;
    QList<GlobalGitCommitActivity> globalGitRecentCommits;
    QList<DailyProjectActivityRecord> globalDailyProjectActivities;
    QList<GlobalProjectActivitySummary> globalProjectActivities;
    QString globalGitStatusText = QStringLiteral("Waiting for repositories...");
    bool globalGitIsRefreshing = false;
    std::optional<Date> globalGitLastUpdatedAt;
    GlobalGitActivityDateRange globalGitActivityDateRange; // today, set at construction
    QString globalGitActivityDateRangeLabel = QStringLiteral("today");
    QSet<QString> hiddenGlobalProjectActivityPaths; // standardised paths
};

#define QM_GLOBALACTIVITYSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(GlobalActivityState, name, member)
QM_GLOBAL_ACTIVITY_FIELDS(QM_GLOBALACTIVITYSTATE_FIELD_TRAITS)
#undef QM_GLOBALACTIVITYSTATE_FIELD_TRAITS

} // namespace qm
