#pragma once

#include "models/focus_activity_deltas.h"

#include <QtCore/QStringList>

namespace qm {

// What changed in a project between an earlier focus span (the baseline) and the
// current focus. The counts are the lengths of the lists they name.
struct SinceLastFocusSummary : FocusActivityDeltas {
    std::optional<FocusSourceKind> focusSource;
    std::optional<QString> focusIdentifier;
    std::optional<QString> currentFocusTitle;
    std::optional<QString> previousFocusTitle;
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    std::optional<QString> paneID;
    std::optional<Date> currentFocusedAt;
    Date lastFocusedAt;
    std::optional<Date> lastUnfocusedAt;
    std::optional<QString> previousSessionName;
    std::optional<QString> previousWindowIndex;
    std::optional<QString> previousPaneIndex;

    bool operator==(const SinceLastFocusSummary &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<SinceLastFocusSummary> fromJson(const QJsonObject &object);
};

} // namespace qm
