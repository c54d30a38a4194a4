/*
 * Declares plain value types that turn into JSON and back and that a reader can compare to see
 * whether a fresh read changed anything. The enums carry their JSON texts through the rawValue
 * overloads and the matching FromRawValue functions. Where a type has an id(), it joins some of
 * its fields with a bar, so that a row can be followed while its other fields change; two unequal
 * values may therefore share an id. Equality, where declared, is defaulted and takes in a new
 * field by itself, while toJson and fromJson have to be extended by hand.
 */
#pragma once

// The records in which the agent context hands over what it read of the coding
// agents' files: session summaries, tool calls, todos, goals, configuration and
// skills, gathered into one AgentContextSnapshot per poll. Plain values; equality
// over every stored field, lists element by element in order.

#include "base/date.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

enum class AgentSessionSource { claudeCode, codex, openCode };
enum class ToolCallStatus { succeeded, failed, unknown };
enum class AgentTodoStatus { pending, inProgress, completed, unknown };
enum class AgentGoalStatus { active, paused, complete, cancelled, unknown };

// Raw values are exact and case-sensitive ("in_progress" builds inProgress, "inProgress"
// builds nothing); there is no fallback to `unknown` here.
QString rawValue(AgentSessionSource source);
QString rawValue(ToolCallStatus status);
QString rawValue(AgentTodoStatus status);
QString rawValue(AgentGoalStatus status);
// An empty result leaves the choice to the caller. The three enums below have an `unknown` to fall
// back on; AgentSessionSource has none, so an unrecognised source can only be refused or replaced
// by a real one.
std::optional<AgentSessionSource> agentSessionSourceFromRawValue(QStringView raw);
std::optional<ToolCallStatus> toolCallStatusFromRawValue(QStringView raw);
std::optional<AgentTodoStatus> agentTodoStatusFromRawValue(QStringView raw);
std::optional<AgentGoalStatus> agentGoalStatusFromRawValue(QStringView raw);

struct AgentGoalContext {
    QString text;
    AgentGoalStatus status = AgentGoalStatus::unknown;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::optional<Date> completedAt;
    // None and zero are different values here and compare unequal, so a goal without a count must
    // not be filled with 0.
    std::optional<qint64> tokensUsed;
    std::optional<qint64> timeUsedSeconds;

    bool operator==(const AgentGoalContext &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentGoalContext> fromJson(const QJsonObject &object);
};

struct AgentTranscriptSummary {
    // Every source field of this enum type starts as claudeCode. Code that builds an entry for
    // another agent has to set it, or the entry counts as Claude Code's, in its id as well where
    // the id includes the source.
    AgentSessionSource source = AgentSessionSource::claudeCode;
    QString sessionID;
    std::optional<QString> cwd;
    QString filePath;
    std::optional<QString> title;
    std::optional<QString> lastPrompt;
    std::optional<QString> model;
    std::optional<QString> permissionMode;
    // Nothing in the type ties `goal` to `goalHistory`; whoever fills the summary has to keep the
    // two in step.
    std::optional<AgentGoalContext> goal;
    QList<AgentGoalContext> goalHistory;
    // These three can say "not known", whereas the message and tool call counts further down start
    // at 0 and cannot tell unknown from none.
    std::optional<qint64> contextTokens;
    std::optional<qint64> contextWindow;
    std::optional<qint64> sessionFileChangeCount;
    std::optional<Date> startedAt;
    std::optional<Date> updatedAt;
    qint64 userMessageCount = 0;
    qint64 assistantMessageCount = 0;
    qint64 toolCallCount = 0;

    bool operator==(const AgentTranscriptSummary &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentTranscriptSummary> fromJson(const QJsonObject &object);
};

struct ToolCallTimelineEntry {
    AgentSessionSource source = AgentSessionSource::claudeCode;
    QString sessionID;
    std::optional<QString> cwd;
    Date timestamp;
    QString toolName;
    QString detail;
    ToolCallStatus status = ToolCallStatus::unknown;
    // When this is none the id carries no-id in its place, and only the timestamp still separates
    // two such calls of one session.
    std::optional<QString> toolCallID;

    // "<source>|<session>|<call id or no-id>|<seconds since 1970, shortest, with a fraction>";
    // rows and the inspector are keyed by it.
    QString id() const;
    bool operator==(const ToolCallTimelineEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<ToolCallTimelineEntry> fromJson(const QJsonObject &object);
};

struct AgentTodoItem {
    QString text;
    AgentTodoStatus status = AgentTodoStatus::unknown;
    AgentSessionSource source = AgentSessionSource::claudeCode;

    // The status takes no part: the same task keeps its row as it progresses.
    QString id() const { return rawValue(source) + u'|' + text; }
    bool operator==(const AgentTodoItem &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentTodoItem> fromJson(const QJsonObject &object);
};

struct AgentSkillEntry {
    QString source; // the folder family ("agents", "claude", "codex"), not an AgentSessionSource
    QString name;
    QString path;
    bool hasSkillFile = false;

    // The path takes part, so skills of one name in two folders of the same family stay apart:
    // claude|notes|/a and claude|notes|/b.
    QString id() const { return source + u'|' + name + u'|' + path; }
    bool operator==(const AgentSkillEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentSkillEntry> fromJson(const QJsonObject &object);
};

struct AgentConfigDetailEntry {
    QString label;
    QString value;
    std::optional<QString> configPath;

    // The config path is left out: the same label and value read from two files give one id,
    // though == tells them apart.
    QString id() const { return label + u'|' + value; }
    bool operator==(const AgentConfigDetailEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentConfigDetailEntry> fromJson(const QJsonObject &object);
};

struct AgentMCPServerEntry {
    QString name;
    QString command;
    QString source;
    std::optional<QString> configPath;
    std::optional<QString> resourcePath;
    std::optional<QString> readmePath;

    // A changed command or path keeps the id, so the server stays the same row and only == shows
    // the edit.
    QString id() const { return source + u'|' + name; }
    bool operator==(const AgentMCPServerEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentMCPServerEntry> fromJson(const QJsonObject &object);
};

struct AgentHookEntry {
    QString event;
    std::optional<QString> matcher;
    QString command;
    std::optional<QString> configPath;

    // The matcher takes no part, so hooks that differ only in it have equal ids and are told apart
    // by ==.
    QString id() const { return event + u'|' + command; }
    bool operator==(const AgentHookEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentHookEntry> fromJson(const QJsonObject &object);
};

struct AgentPermissionEntry {
    QString rule;
    QString source;
    bool isDeny = false;
    std::optional<QString> configPath;

    // Turning a rule from allow to deny changes equality but not the id.
    QString id() const { return source + u'|' + rule; }
    bool operator==(const AgentPermissionEntry &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentPermissionEntry> fromJson(const QJsonObject &object);
};

// Compared field by field like the others, but never hashed.
struct AgentCLIConfig {
    AgentSessionSource source = AgentSessionSource::claudeCode;
    QStringList configPaths;
    QList<AgentConfigDetailEntry> details;
    QList<AgentMCPServerEntry> mcpServers;
    QList<AgentHookEntry> hooks;
    QList<AgentPermissionEntry> permissions;
    std::optional<QString> defaultMode;
    std::optional<QString> activePermissionMode;

    bool operator==(const AgentCLIConfig &) const = default;
    QJsonObject toJson() const;
    static std::optional<AgentCLIConfig> fromJson(const QJsonObject &object);
};

// One poll's result. No equality: the store compares and replaces it part by part.
struct AgentContextSnapshot {
    QList<AgentSkillEntry> skills;
    // An unset summary means there is none to show; it is not equal to a default-built one, which
    // would claim to be a Claude Code session with zero messages.
    std::optional<AgentTranscriptSummary> claudeSummary;
    std::optional<AgentTranscriptSummary> codexSummary;
    std::optional<AgentTranscriptSummary> openCodeSummary;
    QList<ToolCallTimelineEntry> toolTimeline; // newest first, at most 120
    QList<AgentTodoItem> agentTodoItems;
    std::optional<AgentCLIConfig> cliConfig;
    QString skillsStatusText;
    QString claudeStatusText;
    QString codexStatusText;
    QString openCodeStatusText;
    QString toolTimelineStatusText;
    QString agentTodoStatusText;
    Date updatedAt;

    QJsonObject toJson() const;
    static std::optional<AgentContextSnapshot> fromJson(const QJsonObject &object);
};

// Found through the namespace when these types are keys of QHash or QSet. Values equal under ==
// must hash alike, so a hash may skip a field but must not add anything that == does not compare.
size_t qHash(const AgentGoalContext &goal, size_t seed = 0);
size_t qHash(const AgentTranscriptSummary &summary, size_t seed = 0);
size_t qHash(const ToolCallTimelineEntry &entry, size_t seed = 0);
size_t qHash(const AgentTodoItem &item, size_t seed = 0);
size_t qHash(const AgentSkillEntry &entry, size_t seed = 0);
size_t qHash(const AgentConfigDetailEntry &entry, size_t seed = 0);
size_t qHash(const AgentMCPServerEntry &entry, size_t seed = 0);
size_t qHash(const AgentHookEntry &entry, size_t seed = 0);
size_t qHash(const AgentPermissionEntry &entry, size_t seed = 0);

} // namespace qm
