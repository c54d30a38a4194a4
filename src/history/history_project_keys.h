#pragma once

#include "models/history_timeline_entry.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace qm {

// Which project of the History window a span belongs to. A span recorded before its
// repository's project id was known carries only the path; it belongs to the project
// whose spans carry an id at that same path, so a project is listed once.
class HistoryProjectKeys {
public:
    // A path used with several ids goes with the one of the earliest span in `entries`
    // (the newest, in the order the window loads them).
    explicit HistoryProjectKeys(const QList<HistoryTimelineEntry> &entries);

    // The span's project id, else the id that spans of its path carry.
    std::optional<QString> projectID(const HistoryTimelineEntry &entry) const;
    // That id, else the path, else "Unknown Project".
    QString key(const HistoryTimelineEntry &entry) const;

private:
    QHash<QString, QString> m_projectIDByPath;
};

} // namespace qm
