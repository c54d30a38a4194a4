#pragma once

// The todo list an agent keeps for the project: Claude Code's TodoWrite and task tools,
// Codex's update_plan, and the checklist lines of the project's todo Markdown files when
// neither agent has a list. The parsers store each session's latest list in the
// process-wide session caches below; the snapshot asks for the one list to show.

#include "base/date.h"
#include "models/agent_context_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

constexpr qsizetype agentTodoItemLimit = 40;

struct ParsedTodoSessionCacheEntry {
    Date modifiedAt;                // the transcript's modification date when parsed
    std::optional<Date> updatedAt;  // when the session last changed its list
    QList<AgentTodoItem> items;
    bool operator==(const ParsedTodoSessionCacheEntry &) const = default;
};

// "done", "in progress", "not-started", ... after trimming and lower-casing; any other
// value gives the default.
AgentTodoStatus parseAgentTodoStatus(const QJsonValue &value, AgentTodoStatus defaultStatus);

// nullopt when the input holds no "todos" list at all; an empty list is a real (empty) list.
std::optional<QList<AgentTodoItem>> parseClaudeTodoWriteItems(const QJsonValue &input);
// The "plan" of update_plan arguments given as JSON text; nullopt without a plan.
std::optional<QList<AgentTodoItem>> parseCodexUpdatePlanItems(const QJsonValue &arguments);
// The list a todo-writing tool call sets: its "todos" (Claude Code's TodoWrite, OpenCode's
// todowrite) or else its "plan" (Codex's update_plan); nullopt for any other input.
std::optional<QList<AgentTodoItem>> writtenTodoItems(const QJsonObject &input);
// The first non-blank of "taskId", "taskID", "task_id", "id", then the fallback.
std::optional<QString> extractTaskIdentifier(const QJsonObject &input, const std::optional<QString> &fallback);

enum class TodoSessionCache { claude, codex };
// Keyed like the parse cache ("<project path>|<transcript path>"). A per-agent cache that
// grows past 300 sessions is emptied with its by-project map and the latest-items cache;
// the other agent's caches stay.
void storeTodoSessionItems(TodoSessionCache cache, const QList<AgentTodoItem> &items,
                           const std::optional<Date> &updatedAt, const QString &sessionKey,
                           const QString &projectPath, Date modifiedAt);
// The session's entry while the file's modification date is unchanged; a stale entry is
// removed from the session cache.
std::optional<ParsedTodoSessionCacheEntry> cachedTodoSessionItems(TodoSessionCache cache, const QString &sessionKey,
                                                                  Date modifiedAt);
qsizetype todoSessionCacheCount(TodoSessionCache cache);

// Among entries with items, the most recently updated (a missing time counts as the
// distant past; ties go to the first in key order).
std::optional<ParsedTodoSessionCacheEntry>
latestTodoSessionEntry(const QMap<QString, ParsedTodoSessionCacheEntry> *entries);

// Claude Code's latest session list, then Codex's, repeats of source and text dropped.
QList<AgentTodoItem> latestCachedTodoItems(const QString &projectPath);

// The agents' lists, or the Markdown checklists when they have none; at most 40 items.
QList<AgentTodoItem> loadAgentTodoItems(const QString &projectPath, const std::optional<qint64> &markdownFingerprint);

qint64 computeMarkdownTodoFingerprint(const QString &projectPath);
// "- [ ] text" (pending) and "- [x] text" (completed) lines.
QList<AgentTodoItem> parseTodoMarkdown(const QString &text, AgentSessionSource source);
// The first readable of .claude/todo.md, todo.md, TODO.md for Claude Code, then
// .codex/todo.md for Codex; cached per project while the fingerprint is unchanged.
QList<AgentTodoItem> loadMarkdownTodoItems(const QString &projectPath, const std::optional<qint64> &fingerprint);

} // namespace qm::AgentContext
