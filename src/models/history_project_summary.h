#pragma once

#include "base/date.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// One project of the History window's loaded spans, with their summed focus time.
struct HistoryProjectSummary {
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    QString projectName;
    double totalFocusedSeconds = 0;
    qint64 entryCount = 0;
    std::optional<Date> lastFocusedAt;

    // The project id, else the path, else the name.
    QString id() const { return projectID ? *projectID : projectPath ? *projectPath : projectName; }
    bool operator==(const HistoryProjectSummary &) const = default;
};

} // namespace qm
