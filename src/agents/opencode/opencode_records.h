#pragma once

// The values the OpenCode database readers hand to each other: one session row, the
// aggregate over a session's messages, tool calls, todos, and the assembled session.

#include "base/date.h"
#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// One row of the session query; id and folder are trimmed and never empty.
struct OpenCodeSessionCandidate {
    QString sessionID;
    QString cwd;
    std::optional<QString> title;
    std::optional<QString> model;      // plain text or the text of a JSON object, as stored
    std::optional<QString> permission; // as stored
    std::optional<QString> agent;
    std::optional<qint64> changedFileCount; // only when 1 or more
    std::optional<Date> startedAt;
    std::optional<Date> updatedAt;
    bool isArchived = false;
    bool operator==(const OpenCodeSessionCandidate &) const = default;
};

struct OpenCodeMessageSummary {
    qint64 userCount = 0;
    qint64 assistantCount = 0;
    std::optional<QString> lastPrompt;
    std::optional<QString> model;
    std::optional<QString> mode;
    std::optional<qint64> contextTokens;
    bool operator==(const OpenCodeMessageSummary &) const = default;
};

struct OpenCodeToolCallRecord {
    std::optional<QString> id; // the agent's call id
    QString name;
    QString detail;
    ToolCallStatus status = ToolCallStatus::unknown;
    Date timestamp;
    std::optional<QString> cwd;
    bool operator==(const OpenCodeToolCallRecord &) const = default;
};

struct OpenCodeTodoRecord {
    QString text;
    AgentTodoStatus status = AgentTodoStatus::unknown;
    bool operator==(const OpenCodeTodoRecord &) const = default;
};

struct OpenCodeToolCallResult {
    QList<OpenCodeToolCallRecord> calls; // newest first, at most 120
    qint64 totalCount = 0;               // every tool call of the session
    bool operator==(const OpenCodeToolCallResult &) const = default;
};

struct OpenCodeSessionRecord {
    QString sessionID;
    QString cwd;
    std::optional<QString> title;
    std::optional<QString> model;
    std::optional<QString> mode;
    std::optional<QString> lastPrompt;
    std::optional<qint64> contextTokens;
    std::optional<qint64> changedFileCount;
    std::optional<Date> startedAt;
    std::optional<Date> updatedAt;
    bool isArchived = false;
    qint64 userMessageCount = 0;
    qint64 assistantMessageCount = 0;
    qint64 toolCallCount = 0;
    QList<OpenCodeToolCallRecord> toolCalls;
    QList<OpenCodeTodoRecord> todos;
    bool operator==(const OpenCodeSessionRecord &) const = default;
};

} // namespace qm
