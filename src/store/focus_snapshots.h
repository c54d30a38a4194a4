#pragma once

// The description of the active focus that the focus history records (a
// FocusSnapshot), and the short identity text that tells two foci apart: "none", or
// the source's raw value, "|" and the focus identifier (else the project path).

#include "models/focus_snapshot.h"
#include "store/active_focus_computation.h"
#include "store/sidebar_store_state.h"

#include <functional>

namespace qm {

// What the caller of activeFocusSnapshot supplies: counts and bounded lists.
struct FocusSnapshotInputs {
    qint64 toolCallCount = 0;
    qint64 agentTodoCount = 0;
    qint64 gitStatusCount = 0;
    QStringList recentToolNames;
    QStringList openTodoTitles;
    QStringList changedGitFiles;
    QList<FocusToolActivity> toolActivities;
    QList<FocusGitActivity> gitActivities;
    QList<FocusCommitActivity> commitActivities;
    QList<FocusProcessActivity> processActivities;
};

// How many tool names, open todo titles and changed files a snapshot lists: fewer for
// telling foci apart than for the since-last-focus comparison.
struct FocusListLimits {
    qsizetype toolNames;
    qsizetype todoTitles;
    qsizetype gitFiles;
};
inline constexpr FocusListLimits identityFocusListLimits{8, 8, 8};
inline constexpr FocusListLimits sinceLastFocusListLimits{12, 12, 20};

FocusSnapshotInputs focusSnapshotInputs(const SidebarStoreState &state, FocusListLimits limits);

// None when a frontmost desktop application has no window context, or when no pane is
// focused and `projectPath` is absent.
std::optional<FocusSnapshot> activeFocusSnapshot(const SidebarStoreState &state,
                                                 const std::optional<QString> &projectPath,
                                                 const FocusSnapshotInputs &inputs, const ProjectIDLookup &projectID);

ActiveFocusComputation computeActiveFocusState(const SidebarStoreState &state, const ProjectIDLookup &projectID);

QString focusIdentity(const std::optional<FocusSnapshot> &snapshot);
// The identity computeActiveFocusState would give, without building a snapshot.
QString currentActiveFocusIdentityProbe(const SidebarStoreState &state);

} // namespace qm
