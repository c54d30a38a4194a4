#pragma once

#include "models/focus_activity.h"

#include <QtCore/QStringList>

namespace qm {

// One earlier return to a project: a focus span (`id`) compared with the focus span of
// the same project before it.
struct SinceLastFocusHistoryEntry {
    QString id;
    std::optional<FocusSourceKind> focusSource;
    std::optional<QString> focusIdentifier;
    std::optional<QString> previousFocusTitle;
    std::optional<QString> currentFocusTitle;
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    std::optional<QString> paneID;
    Date focusedAt;
    std::optional<Date> previousUnfocusedAt;
    std::optional<QString> previousSessionName;
    std::optional<QString> previousWindowIndex;
    std::optional<QString> previousPaneIndex;
    std::optional<QString> currentSessionName;
    std::optional<QString> currentWindowIndex;
    std::optional<QString> currentPaneIndex;
    std::optional<QString> currentPath;
    std::optional<QString> currentCommand;
    QString enteredBecause;
    std::optional<double> timeAway;
    qint64 toolCallDelta = 0;
    qint64 agentTodoDelta = 0;
    qint64 gitStatusDelta = 0;
    qint64 commitDelta = 0;
    qint64 processChangeDelta = 0;
    QStringList toolHighlights;
    QStringList todoHighlights;
    QStringList gitHighlights;
    QList<FocusToolActivity> toolActivities;
    QList<FocusGitActivity> gitActivities;
    QList<FocusCommitActivity> commitActivities;
    QList<FocusProcessActivity> processStarted;
    QList<FocusProcessActivity> processStopped;

    bool operator==(const SinceLastFocusHistoryEntry &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<SinceLastFocusHistoryEntry> fromJson(const QJsonObject &object);
};

} // namespace qm
