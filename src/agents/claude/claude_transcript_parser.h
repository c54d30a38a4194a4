#pragma once

#include "agents/transcript_reading.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

// One Claude Code transcript read for one project: the session's summary and its last
// 120 tool calls, each with the status of its matching tool result. The session's todo
// list (TodoWrite, or else the TaskCreate / TaskUpdate tasks) goes to the todo session
// cache. Only the last 250,000 bytes are read, and an unchanged file is served from the
// parse cache. A transcript none of whose records ran in the project gives the empty result.
ParsedSessionResult parseClaudeSession(const QString &filePath, const QString &projectPath);

// Input plus cache-creation plus cache-read tokens of an assistant message's usage;
// nullopt unless at least 1, so a message without figures keeps the earlier count.
std::optional<qint64> claudeContextTokenCount(const QJsonObject &usage);

} // namespace qm::AgentContext
