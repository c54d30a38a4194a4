#pragma once

#include "agents/transcript_reading.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

// One Codex rollout read for one project: the session's summary and its last 120 tool
// calls, each with the status its output reports. Goals come from goal events, goal tool
// calls and developer reminders; the latest update_plan goes to the todo session cache.
// Only the last 250,000 bytes are read, the session's id and folder come from the head
// metadata, and an unchanged file is served from the parse cache.
ParsedSessionResult parseCodexSession(const QString &filePath, const QString &projectPath);

// Tool calls that a user message carries as plain-text transcript lines
// ("[12] tool exec_command call: {...}"), each id ("transcript-12") listed once per parse.
QList<ToolCallTimelineEntry> parseEmbeddedCodexTranscriptToolCalls(const QJsonObject &payload,
                                                                   const QString &sessionID,
                                                                   const std::optional<QString> &cwd, Date timestamp,
                                                                   QSet<QString> &seenIDs);

struct EmbeddedToolCallLine {
    QString index;
    QString rawToolName;
    QJsonValue input;
};
std::optional<EmbeddedToolCallLine> parseEmbeddedCodexTranscriptToolCallLine(QStringView line);

// Succeeded for an exit code of 0 ("exit_code": 0, or "Process exited with code 0"), failed
// for another code, unknown otherwise.
ToolCallStatus codexToolStatus(const std::optional<QString> &output);

} // namespace qm::AgentContext
