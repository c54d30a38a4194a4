/*
 * Defines a plain value record that is filled field by field, compared as a whole and carried to
 * and from JSON by its own pair of functions.
 */
#pragma once

#include "models/focus_activity.h"

#include <QtCore/QStringList>

namespace qm {

// One recorded focus span as the History window lists and exports it, with what had
// changed in its project since the project's previous span.
struct HistoryTimelineEntry {
    QString id;
    Date startedAt;
    std::optional<Date> endedAt;
    // The default gives a new entry a definite source until fromJson or another caller sets one.
    FocusSourceKind focusSource = FocusSourceKind::tmux;
    std::optional<QString> focusIdentifier;
    std::optional<QString> appBundleID;
    std::optional<QString> focusTitle;
    std::optional<QString> previousFocusTitle;
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    std::optional<QString> paneID;
    std::optional<QString> sessionName;
    // Kept as text, like paneIndex, so sorting these directly puts "10" before "2".
    std::optional<QString> windowIndex;
    std::optional<QString> paneIndex;
    std::optional<QString> currentPath;
    std::optional<QString> currentCommand;
    QString enteredBecause;
    std::optional<QString> endedBecause;
    QList<FocusToolActivity> toolActivities;
    QList<FocusGitActivity> gitActivities;
    QList<FocusCommitActivity> commitActivities;
    QList<FocusProcessActivity> processStarted;
    QList<FocusProcessActivity> processStopped;
    QList<FocusGoalActivity> goalActivities;
    QStringList todoHighlights;
    QStringList toolHighlights;
    QStringList gitHighlights;
    // The deltas start at 0, so an entry that is not filled in holds no indeterminate numbers.
    qint64 toolCallDelta = 0;
    qint64 agentTodoDelta = 0;
    qint64 gitStatusDelta = 0;
    qint64 commitDelta = 0;
    qint64 processChangeDelta = 0;
    qint64 goalDelta = 0;

    // Derived from endedAt alone; setting an end is what makes a span inactive.
    bool isActive() const { return !endedAt.has_value(); }

    // Compares every field, so two entries with the same id but different deltas are unequal.
    bool operator==(const HistoryTimelineEntry &) const = default;
    // Defaults to ISO 8601, unlike dateToJson, whose default is seconds since 2001.
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::Iso8601) const;
    static std::optional<HistoryTimelineEntry> fromJson(const QJsonObject &object);
};

} // namespace qm
