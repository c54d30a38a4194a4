#pragma once

#include "base/date.h"
#include "models/detected_binary.h"

#include <QtCore/QStringList>
#include <optional>

namespace qm {

// One tmux pane with its latest focus span and the changes counted when the user last
// returned to the pane's project. Computed on demand; never stored.
struct SessionFocusSummary {
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString currentPath;
    QString currentCommand;
    DetectedBinary detectedBinary = DetectedBinary::unknown;
    std::optional<Date> lastFocusedAt;
    std::optional<Date> lastUnfocusedAt;
    std::optional<double> timeAway;
    qint64 toolCallDelta = 0;
    qint64 agentTodoDelta = 0;
    qint64 gitStatusDelta = 0;
    qint64 processChangeDelta = 0;
    QStringList toolHighlights;
    QStringList todoHighlights;
    QStringList gitHighlights;

    QString id() const { return paneID; }
    bool operator==(const SessionFocusSummary &) const = default;
};

} // namespace qm
