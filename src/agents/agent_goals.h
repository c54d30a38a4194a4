#pragma once

// Goals of the coding agents: a "/goal" command typed into a Claude Code prompt, Codex's
// goal tool calls, goal events and developer reminders, and the merge of several
// sessions' goals into one history. Pure functions.

#include "models/agent_context_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm::AgentContext {

// "/goal <text>" sets a goal; "/goal done" or "/goal complete ..." completes one, "/goal
// clear" or "/goal cancel ..." cancels one. Text before the command stands in for a
// missing argument.
std::optional<AgentGoalContext> parseGoalCommand(const QString &text, const std::optional<Date> &timestamp);
QString removeLeadingGoalStatusWord(const QString &text, const QStringList &words);

// A status word ("in progress", "done", "canceled", ...) of any value, trimmed and
// lower-cased; nullopt for other words (never `unknown`).
std::optional<AgentGoalStatus> parseAgentGoalStatus(const QJsonValue &value);

std::optional<AgentGoalContext> parseCodexGoalDictionary(const QJsonObject &goal,
                                                         const std::optional<Date> &fallbackTimestamp);
std::optional<AgentGoalContext> parseCodexGoalArguments(const QJsonValue &arguments,
                                                        const std::optional<Date> &timestamp);
std::optional<AgentGoalContext> parseCodexGoalOutput(const std::optional<QString> &output,
                                                     const std::optional<Date> &fallbackTimestamp);
std::optional<AgentGoalStatus> parseCodexGoalUpdateStatus(const QJsonValue &arguments);
std::optional<QString> parseCodexDeveloperGoalObjective(const QJsonObject &payload);
// The goal between the first "<objective>" (or "<untrusted_objective>") and the first
// closing tag after it whose text, blanks around it aside, keeps to one line: the
// tags inside removed, trimmed. Nothing when no pair qualifies. Linear in the text's
// length, however many tags are left open.
std::optional<QString> objectiveBetweenTags(QStringView text);

// At most 12 goals of the summaries, newest first, one per text ignoring case and
// surrounding blanks.
QList<AgentGoalContext> mergedGoalContexts(const QList<AgentTranscriptSummary> &summaries);

} // namespace qm::AgentContext
