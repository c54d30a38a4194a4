#pragma once

#include "base/date.h"
#include "models/json_coding.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// Focused time of one project (its id, or its path while no id is known) on one local
// calendar day.
struct DailyProjectActivityRecord {
    QString dayKey; // "2026-03-14"
    QString projectPath;
    std::optional<QString> projectID;
    double totalFocusedSeconds = 0;
    qint64 focusSpanCount = 0;
    std::optional<Date> lastFocusedAt;
    std::optional<Date> lastUnfocusedAt;
    std::optional<QString> lastSessionName;
    std::optional<QString> lastPaneID;

    // "<dayKey>|<projectID or projectPath>".
    QString id() const;

    bool operator==(const DailyProjectActivityRecord &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    // Appends the compact text of toJson() (dates in reference seconds) to `text`, byte
    // for byte as QJsonDocument writes it, without building the object: the daily file of
    // a long history holds tens of thousands of records.
    void appendCompactJson(QByteArray &text) const;
    static std::optional<DailyProjectActivityRecord> fromJson(const QJsonObject &object);
};

// One day's records, in display order (most focused first).
struct DailyProjectActivitySnapshot {
    QString dayKey;
    QList<DailyProjectActivityRecord> records;

    bool operator==(const DailyProjectActivitySnapshot &) const = default;
};

// The display order of a day's records: more focused time first, then the later
// `lastFocusedAt` (a record with one before one without), then the project folder
// name in file-manager order. Stable.
void sortDailyProjectActivityRecords(QList<DailyProjectActivityRecord> &records);

} // namespace qm
