#pragma once

#include "models/focus_activity.h"
#include "models/json_coding.h"

#include <QtCore/QStringList>

namespace qm {

class StrictJsonReader;

// What changed in a project between two focus spans: the time away, the counts and
// the activity lists. Shared by the since-last-focus summary and its history entries,
// which add who and when around it.
struct FocusActivityDeltas {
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

    bool operator==(const FocusActivityDeltas &) const = default;

    // Adds these fields' keys to a record's JSON object.
    void insertDeltasInto(QJsonObject &object, JsonDateStyle style) const;
    // Reads these fields' keys; a missing or mistyped key fails the reader.
    void readDeltasFrom(StrictJsonReader &read);
};

} // namespace qm
