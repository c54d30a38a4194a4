#pragma once

#include "models/focus_activity.h"

#include <QtCore/QStringList>

namespace qm {

struct FocusActivityDeltas;
struct FocusSnapshot;
struct HistoryTimelineEntry;

// What appeared in a project between a baseline (the last state of its previous focus
// span) and a later state of it. Since Last Focus, the recent focuses built on it and
// History's timeline all take their lists from here, so that one return to a project
// lists the same changes in each.
struct FocusSnapshotDelta {
    // The most of each list that a record keeps.
    static constexpr int toolLimit = 12;
    static constexpr int fileLimit = 16;
    static constexpr int commitLimit = 12;
    static constexpr int processLimit = 8;
    static constexpr int goalLimit = 8;
    static constexpr int highlightLimit = 3;

    QList<FocusToolActivity> toolActivities;
    // New files, and files listed at both times whose line counts moved (with the moves).
    QList<FocusGitActivity> gitActivities;
    QList<FocusCommitActivity> commitActivities;
    QList<FocusProcessActivity> processStarted;
    QList<FocusProcessActivity> processStopped;
    QList<FocusGoalActivity> goalActivities; // only the timeline shows goals
    QStringList todoHighlights;
    QStringList toolHighlights;
    QStringList gitHighlights;

    static FocusSnapshotDelta between(const FocusSnapshot &current, const FocusSnapshot &baseline);

    // Moves the lists into a record and sets the counts of them that it carries.
    void moveInto(FocusActivityDeltas &record) &&;
    void moveInto(HistoryTimelineEntry &entry) &&;
};

} // namespace qm
