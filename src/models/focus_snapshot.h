#pragma once

#include "models/focus_activity.h"

#include <QtCore/QStringList>

namespace qm {

// What the active focus looked like at one moment. Stored inside focus spans, always
// in its boundedForHistoryStorage() form; equality compares every field.
struct FocusSnapshot {
    FocusSourceKind focusSource = FocusSourceKind::tmux;
    std::optional<QString> focusIdentifier;
    std::optional<QString> appBundleID;
    std::optional<QString> focusTitle;
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    std::optional<QString> paneID;
    std::optional<QString> sessionName;
    std::optional<QString> windowIndex;
    std::optional<QString> paneIndex;
    std::optional<QString> currentPath;
    std::optional<QString> currentCommand;
    qint64 toolCallCount = 0;
    qint64 agentTodoCount = 0;
    qint64 gitStatusCount = 0;
    std::optional<QStringList> recentToolNames;
    std::optional<QStringList> openTodoTitles;
    std::optional<QStringList> changedGitFiles;
    std::optional<QList<FocusToolActivity>> toolActivities;
    std::optional<QList<FocusGitActivity>> gitActivities;
    std::optional<QList<FocusCommitActivity>> commitActivities;
    std::optional<QList<FocusProcessActivity>> processActivities;
    std::optional<QList<FocusGoalActivity>> goalActivities;

    bool operator==(const FocusSnapshot &) const = default;

    // A copy with long texts cut to "<first N-3 characters>..." and long lists cut to
    // their leading items, so that every stored span stays small.
    FocusSnapshot boundedForHistoryStorage() const;

    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusSnapshot> fromJson(const QJsonObject &object);
};

// The text rule of the bounding: at most `limit` user-perceived characters.
QString boundedHistoryText(const QString &text, qsizetype limit);

} // namespace qm
