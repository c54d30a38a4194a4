#pragma once

// The pure half of the store's cross-project activity: which paths a git refresh
// scans, the status line of a scan, the daily focus records folded over a range, and
// the join of git activity, focus time and live sessions into one row per project.
// The store feeds them its fields; they read no clock, file or process.

#include "store/sidebar_store_state.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

// The folders a git refresh hands to the scan: the current project and the tmux roots,
// the focused desktop agent windows' projects, the focused pane, every live pane, every
// session summary and every project with focus time in the range. Trimmed, without
// empty or repeated entries, in first-seen order.
QStringList globalGitActivityCandidatePaths(const SidebarStoreState &state,
                                            const std::optional<QString> &currentProjectPath);

// "12 commits today across 3 projects • +340 / -120 • 2 dirty", or
// "No git repositories detected." when the scan found no repository.
QString globalGitActivityStatusText(const GlobalGitActivitySnapshot &snapshot, const QString &dateRangeLabel);

// The later of the summary's focus and unfocus times; absent without either.
std::optional<Date> latestGlobalActivityDate(const std::optional<SessionFocusSummary> &summary);

// One record per project path over several days (each day's records as the focus
// history gives them): times and span counts added, the latest focus (with its
// session and pane) and unfocus kept; the first day's key and project id stay. Most
// focused first, then by folder name.
QList<DailyProjectActivityRecord>
combineDailyProjectActivityRecords(const QList<QList<DailyProjectActivityRecord>> &days);

// A project's most recent focus periods, newest first, at most `limit`.
using RecentProjectFocuses = std::function<QList<SinceLastFocusHistoryEntry>(const QString &projectPath, int limit)>;

inline constexpr qsizetype globalProjectRecentCommitLimit = 12;
inline constexpr int globalProjectRecentFocusLimit = 4;
inline constexpr qsizetype globalProjectRecentFileChangeLimit = 16;

// The project rows of the state's git activity, daily records and session summaries.
// Focus time in a folder inside a scanned repository counts for the repository; a
// session belongs to the row whose path contains it or lies inside it. Ordered by focus
// time, then the latest focus, then commits, then name.
QList<GlobalProjectActivitySummary> buildGlobalProjectActivities(const SidebarStoreState &state,
                                                                 const RecentProjectFocuses &recentFocuses);

} // namespace qm
