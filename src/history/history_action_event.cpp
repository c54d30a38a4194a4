/*
 * Turns an action's kind into text and a whole action into JSON. A kind has a stored name, a shown
 * title and a symbol name, each from its own switch. Reading a stored name back walks the list of
 * kinds and compares with the very names that writing uses, so the two directions cannot drift
 * apart. A new kind therefore has to be added to the three switches and to the list.
 */
#include "history/history_action_event.h"

namespace qm {

// The switch has no default, so a compiler that checks enum coverage can point out a kind without
// a case; the return after it is reached only by a value outside the enum. These texts go into the
// JSON, so changing one changes the stored format.
QString rawValue(HistoryActionKind kind)
{
    switch (kind) {
    case HistoryActionKind::tool: return QStringLiteral("tool");
    case HistoryActionKind::file: return QStringLiteral("file");
    case HistoryActionKind::commit: return QStringLiteral("commit");
    case HistoryActionKind::processStarted: return QStringLiteral("processStarted");
    case HistoryActionKind::processStopped: return QStringLiteral("processStopped");
    case HistoryActionKind::todo: return QStringLiteral("todo");
    case HistoryActionKind::goal: return QStringLiteral("goal");
    }
    return QStringLiteral("tool");
}

std::optional<HistoryActionKind> historyActionKindFromRawValue(QStringView raw)
{
    // The comparison is exact: "file" gives the file kind, while "File" or an empty text gives
    // none.
    for (HistoryActionKind kind : allHistoryActionKinds()) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// A kind left out here could still be written by rawValue() but no longer read back.
QList<HistoryActionKind> allHistoryActionKinds()
{
    return {HistoryActionKind::tool,           HistoryActionKind::file, HistoryActionKind::commit,
            HistoryActionKind::processStarted, HistoryActionKind::processStopped, HistoryActionKind::todo,
            HistoryActionKind::goal};
}

QString displayTitle(HistoryActionKind kind)
{
    switch (kind) {
    case HistoryActionKind::tool: return QStringLiteral("Tool");
    case HistoryActionKind::file: return QStringLiteral("File");
    case HistoryActionKind::commit: return QStringLiteral("Commit");
    case HistoryActionKind::processStarted: return QStringLiteral("Process Started");
    case HistoryActionKind::processStopped: return QStringLiteral("Process Stopped");
    case HistoryActionKind::todo: return QStringLiteral("Todo");
    case HistoryActionKind::goal: return QStringLiteral("Goal");
    }
    return QString();
}

QString symbolName(HistoryActionKind kind)
{
    switch (kind) {
    case HistoryActionKind::tool: return QStringLiteral("hammer");
    case HistoryActionKind::file: return QStringLiteral("doc.text");
    case HistoryActionKind::commit: return QStringLiteral("arrow.triangle.branch");
    case HistoryActionKind::processStarted: return QStringLiteral("play.rectangle");
    case HistoryActionKind::processStopped: return QStringLiteral("stop.circle");
    case HistoryActionKind::todo: return QStringLiteral("checklist");
    case HistoryActionKind::goal: return QStringLiteral("target");
    }
    return QString();
}

QJsonObject HistoryActionEvent::toJson(JsonDateStyle style) const
{
    QJsonObject o{{QLatin1String("id"), id},
                  {QLatin1String("parentEntryID"), parentEntryID},
                  {QLatin1String("projectName"), projectName},
                  {QLatin1String("timestamp"), dateToJson(timestamp, style)},
                  {QLatin1String("hasExactTimestamp"), hasExactTimestamp},
                  {QLatin1String("kind"), rawValue(kind)},
                  {QLatin1String("primaryText"), primaryText},
                  {QLatin1String("sourceLine"), sourceLine}};
    // The optional fields are added apart from the required ones, whose keys are present even when
    // their text is empty.
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("secondaryText"), secondaryText);
    insertOptional(o, QLatin1String("detailText"), detailText);
    insertOptional(o, QLatin1String("focusContextLine"), focusContextLine);
    return o;
}

} // namespace qm
