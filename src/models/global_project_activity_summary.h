#pragma once

#include "models/focus_activity.h"
#include "models/global_git_activity.h"
#include "models/since_last_focus_history_entry.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// One project row of the cross-project activity: its git work, focus time and live
// sessions over the chosen range. Rows are identified by their project path.
struct GlobalProjectActivitySummary {
    QString projectPath;
    QString projectName;
    std::optional<QString> branchName;
    qint64 dirtyFileCount = 0;
    double focusSecondsToday = 0;
    qint64 focusSpanCount = 0;
    std::optional<Date> lastFocusedAt;
    qint64 liveSessionCount = 0;
    std::optional<QString> latestSessionLabel;
    qint64 commitsToday = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    QList<Date> commitTimestamps;
    std::optional<QString> githubRepo;
    QList<GlobalGitCommitActivity> recentCommits;
    QList<FocusGitActivity> recentFileChanges;
    QList<SinceLastFocusHistoryEntry> recentFocuses;

    QString id() const { return projectPath; }
    bool operator==(const GlobalProjectActivitySummary &) const = default;
};

} // namespace qm
