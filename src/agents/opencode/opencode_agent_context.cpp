/*
 * Presents the newest OpenCode session of a project as agent context values. Loading opens the
 * store, has the session reader pick and assemble one record, and closes the store again before
 * converting. The conversion works from that record alone, so it needs no database and can be
 * called with a record from elsewhere. A missing record ends early with a context that holds only
 * a status text.
 */
#include "agents/opencode/opencode_agent_context.h"

#include "agents/opencode/opencode_database.h"
#include "agents/opencode/opencode_session_reader.h"
#include "agents/opencode/opencode_sqlite_store.h"

namespace qm::AgentContext {

OpenCodeAgentContext loadOpenCodeContext(const QString &projectPath)
{
    const OpenCodeDatabase database;
    // Declared outside the block because the record is used after the store is gone; it holds
    // plain values, not rows of the open connection.
    std::optional<OpenCodeSessionRecord> record;
    {
        // The connection lives only for this read.
        auto store = OpenCodeSQLiteStore::open(database.databaseURL());
        if (store)
            record = OpenCodeSessionReader(*store).latestSession(projectPath);
    }
    if (!record) {
        OpenCodeAgentContext empty;
        empty.statusText = QStringLiteral("No OpenCode session matched focused project.");
        return empty;
    }
    return openCodeContext(*record, OpenCodeDatabase::defaultDatabaseURL());
}

std::optional<AgentGoalContext> openCodeGoal(const OpenCodeSessionRecord &record)
{
    // Without a title there is no goal at all, and the goal history in the summary then stays
    // empty.
    if (!record.title)
        return std::nullopt;
    AgentGoalContext goal;
    goal.text = *record.title;
    goal.status = record.isArchived ? AgentGoalStatus::complete : AgentGoalStatus::active;
    goal.createdAt = record.startedAt;
    goal.updatedAt = record.updatedAt;
    // The record carries only an archived flag and no archive time, so the last update stands in
    // as the completion date.
    if (record.isArchived)
        goal.completedAt = record.updatedAt;
    return goal;
}

OpenCodeAgentContext openCodeContext(const OpenCodeSessionRecord &record, const QString &databasePath)
{
    AgentTranscriptSummary summary;
    summary.source = AgentSessionSource::openCode;
    summary.sessionID = record.sessionID;
    summary.cwd = record.cwd;
    summary.filePath = databasePath;
    summary.title = record.title;
    summary.lastPrompt = record.lastPrompt;
    summary.model = record.model;
    summary.permissionMode = record.mode;
    summary.goal = openCodeGoal(record);
    if (summary.goal)
        summary.goalHistory = {*summary.goal};
    summary.contextTokens = record.contextTokens;
    summary.sessionFileChangeCount = record.changedFileCount;
    summary.startedAt = record.startedAt;
    summary.updatedAt = record.updatedAt;
    summary.userMessageCount = record.userMessageCount;
    summary.assistantMessageCount = record.assistantMessageCount;
    summary.toolCallCount = record.toolCallCount;

    OpenCodeAgentContext context;
    context.summary = summary;
    for (const OpenCodeToolCallRecord &call : record.toolCalls) {
        ToolCallTimelineEntry entry;
        entry.source = AgentSessionSource::openCode;
        entry.sessionID = record.sessionID;
        entry.cwd = call.cwd;
        entry.timestamp = call.timestamp;
        entry.toolName = call.name;
        entry.detail = call.detail;
        entry.status = call.status;
        entry.toolCallID = call.id;
        context.toolCalls.append(entry);
    }
    for (const OpenCodeTodoRecord &todo : record.todos)
        context.todos.append({todo.text, todo.status, AgentSessionSource::openCode});
    // Uses the session's full count, not the length of the list: with 500 calls the text says 500
    // although the list stops at 120. Exactly 1 takes the singular, 0 the plural.
    context.statusText = QString::number(record.toolCallCount)
        + (record.toolCallCount == 1 ? QStringLiteral(" tool call") : QStringLiteral(" tool calls"))
        + QStringLiteral(" in latest OpenCode session.");
    return context;
}

} // namespace qm::AgentContext
