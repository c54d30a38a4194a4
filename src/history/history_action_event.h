#pragma once

#include "base/date.h"
#include "models/json_coding.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// Which list of a focus span an action event came from. The raw value is the case name.
enum class HistoryActionKind { tool, file, commit, processStarted, processStopped, todo, goal };

QString rawValue(HistoryActionKind kind);
// Exact raw values only.
std::optional<HistoryActionKind> historyActionKindFromRawValue(QStringView raw);
QList<HistoryActionKind> allHistoryActionKinds();
// "Tool", "File", "Commit", "Process Started", "Process Stopped", "Todo", "Goal".
QString displayTitle(HistoryActionKind kind);
// The symbol name drawn beside an action row ("hammer", "doc.text", ...).
QString symbolName(HistoryActionKind kind);

// One action of one focus span: a tool call, changed file, commit, started or stopped
// process, todo highlight or goal, as the History window's action timeline lists it.
struct HistoryActionEvent {
    QString id; // kind prefix, "|", the span's upper-case UUID, "|", the item's key
    QString parentEntryID;
    QString projectName;
    std::optional<QString> projectPath;
    Date timestamp;
    bool hasExactTimestamp = false;
    HistoryActionKind kind = HistoryActionKind::tool;
    QString primaryText;
    std::optional<QString> secondaryText;
    std::optional<QString> detailText;
    QString sourceLine;
    std::optional<QString> focusContextLine;

    bool operator==(const HistoryActionEvent &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::Iso8601) const;
};

} // namespace qm
