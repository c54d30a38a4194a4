#include "agents/claude/claude_transcript_parser.h"

#include "agents/agent_goals.h"
#include "agents/cached_session_parse.h"
#include "agents/agent_input_discovery.h"
#include "agents/agent_todo_lists.h"
#include "agents/codex/codex_session_meta.h"
#include "agents/tool_call_display.h"
#include "models/json_coding.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QSet>

namespace qm::AgentContext {

namespace {

// Limits the timeline that is returned, not the counting: result() cuts the list, while the
// summary's toolCallCount covers every call that was read.
constexpr qsizetype keptToolCalls = 120;

// Text made only of spaces counts as non-empty here and is returned unchanged.
std::optional<QString> nonEmptyStringField(const QJsonObject &object, QLatin1StringView key)
{
    auto text = jsonString(object, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

// `message.content` when the message is an object and its content a list of objects only.
std::optional<QList<QJsonObject>> messageContent(const QJsonObject &record, QJsonObject *message)
{
    // `message` is filled as soon as the message is an object, even if the content is then
    // rejected, so callers should use it only when a list comes back.
    const QJsonValue messageValue = record.value(QLatin1StringView("message"));
    if (!messageValue.isObject())
        return std::nullopt;
    *message = messageValue.toObject();
    const QJsonValue content = message->value(QLatin1StringView("content"));
    // Content given as plain text ends here as well. Callers count the message before calling, so
    // such a message still shows in the totals.
    if (!content.isArray())
        return std::nullopt;
    QList<QJsonObject> elements;
    for (const QJsonValue &element : content.toArray()) {
        // One element that is not an object rejects the whole list, including the elements already
        // gathered.
        if (!element.isObject())
            return std::nullopt;
        elements.append(element.toObject());
    }
    return elements;
}

// Addition can only overflow when both operands have the same sign, so the sign of b alone tells
// which limit was crossed: the maximum plus 1 stays at the maximum.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// One instance serves one transcript. Records have to arrive in file order, because most fields
// simply keep the last value seen and a tool result is matched only to a call already recorded.
// The const accessors are meant for when the last record has been fed.
class ClaudeSessionParse {
public:
    // The file name without its last suffix serves as the session id until a record supplies one:
    // "abc.jsonl" starts as "abc".
    ClaudeSessionParse(const QString &filePath, const QString &projectPath)
        : m_filePath(filePath), m_projectPath(projectPath), m_sessionID(QFileInfo(filePath).completeBaseName())
    {
    }

    void handleRecord(const QJsonObject &record);

    bool belongsToProject() const { return m_belongsToProject; }
    QList<AgentTodoItem> todoItems() const;
    std::optional<Date> todoUpdatedAt() const { return m_todoUpdatedAt ? m_todoUpdatedAt : m_updatedAt; }
    ParsedSessionResult result() const;

private:
    void handleAssistant(const QJsonObject &record, const std::optional<QString> &cwd, bool isSidechain,
                         const std::optional<Date> &time);
    void handleUser(const QJsonObject &record);
    void handleTodoTool(const QString &name, const QJsonValue &input, const std::optional<QString> &toolUseID,
                        Date timestamp);
    void recordGoalCommand(const std::optional<QString> &text, const std::optional<Date> &time);
    void rememberTask(const QString &identifier, const AgentTodoItem &item, Date timestamp);

    const QString m_filePath;
    const QString m_projectPath;
    QString m_sessionID;
    std::optional<QString> m_title;
    std::optional<QString> m_lastPrompt;
    // The last model named outside sidechains. The fallback below also takes sidechain models and
    // is used only when this one is absent.
    std::optional<QString> m_mainModel;
    std::optional<QString> m_fallbackModel;
    std::optional<QString> m_permissionMode;
    std::optional<Date> m_startedAt;
    std::optional<Date> m_updatedAt;
    QHash<QString, qint64> m_cwdCounts;
    QStringList m_cwdOrder; // first-seen order, so ties go to the folder seen first
    bool m_belongsToProject = false;
    // The latest usable figure from a main-session message, not a running sum.
    std::optional<qint64> m_contextTokens;
    // A set, so a file edited several times counts once.
    QSet<QString> m_changedFiles;
    qint64 m_userCount = 0;
    qint64 m_assistantCount = 0;
    qint64 m_toolCallCount = 0;
    QList<ToolCallTimelineEntry> m_toolCalls;
    // Maps a tool use id to a position in m_toolCalls. The positions stay valid because that list
    // is only appended to while parsing; trimming happens on a copy in result().
    QHash<QString, qsizetype> m_toolIndexByID;
    GoalRecorder m_goals;
    QList<AgentTodoItem> m_todoList;
    QHash<QString, AgentTodoItem> m_tasks;
    // The position at which each task was first seen, needed because m_tasks is a hash and keeps
    // no order.
    QHash<QString, qint64> m_taskOrder;
    qint64 m_nextTaskPosition = 0;
    std::optional<Date> m_todoUpdatedAt;
};

// The session id and times are updated before the dispatch on "type", because handleAssistant
// stamps its entries with m_sessionID and falls back to m_updatedAt. Records without a type still
// contribute their folder, time, id and permission mode.
void ClaudeSessionParse::handleRecord(const QJsonObject &record)
{
    if (auto sessionID = nonEmptyStringField(record, QLatin1StringView("sessionId")))
        m_sessionID = *sessionID;
    if (auto mode = nonEmptyStringField(record, QLatin1StringView("permissionMode")))
        m_permissionMode = *mode;
    const std::optional<Date> time = parseISODate(jsonString(record, QLatin1StringView("timestamp")));
    const QJsonValue sidechain = record.value(QLatin1StringView("isSidechain"));
    const bool isSidechain = sidechain.isBool() && sidechain.toBool();
    const std::optional<QString> cwd = jsonString(record, QLatin1StringView("cwd"));
    if (cwd) {
        auto count = m_cwdCounts.find(*cwd);
        if (count == m_cwdCounts.end()) {
            m_cwdCounts.insert(*cwd, 1);
            m_cwdOrder.append(*cwd);
        } else {
            ++*count;
        }
        // One related folder is enough and the flag is never reset, so a session that later moves
        // elsewhere still belongs to the project.
        if (!m_belongsToProject && pathsAreRelated(cwd, m_projectPath))
            m_belongsToProject = true;
    }
    if (time) {
        // Comparing in both directions keeps the range right even when timestamps are not in file
        // order.
        if (!m_startedAt || *m_startedAt > *time)
            m_startedAt = time;
        if (!m_updatedAt || *m_updatedAt < *time)
            m_updatedAt = time;
    }

    const auto type = jsonString(record, QLatin1StringView("type"));
    if (!type)
        return;
    if (*type == QLatin1StringView("ai-title")) {
        if (auto title = trimmedNonEmpty(jsonString(record, QLatin1StringView("aiTitle"))))
            m_title = title;
    } else if (*type == QLatin1StringView("last-prompt")) {
        const auto prompt = jsonString(record, QLatin1StringView("lastPrompt"));
        if (auto trimmed = trimmedNonEmpty(prompt))
            m_lastPrompt = trimmed;
        // The goal parser gets the prompt as written, not the trimmed copy. Goal commands can also
        // arrive through queue operations and queued attachments, handled below.
        recordGoalCommand(prompt, time);
    } else if (*type == QLatin1StringView("queue-operation")) {
        recordGoalCommand(jsonString(record, QLatin1StringView("content")), time);
    } else if (*type == QLatin1StringView("attachment")) {
        const QJsonValue attachment = record.value(QLatin1StringView("attachment"));
        if (attachment.isObject()
            && attachment.toObject().value(QLatin1StringView("type")).toString() == QLatin1StringView("queued_command"))
            recordGoalCommand(jsonString(attachment.toObject(), QLatin1StringView("prompt")), time);
    } else if (*type == QLatin1StringView("assistant")) {
        handleAssistant(record, cwd, isSidechain, time);
    } else if (*type == QLatin1StringView("user")) {
        handleUser(record);
    }
}

void ClaudeSessionParse::recordGoalCommand(const std::optional<QString> &text, const std::optional<Date> &time)
{
    if (!text)
        return;
    if (auto goal = parseGoalCommand(*text, time))
        m_goals.record(*goal);
}

void ClaudeSessionParse::handleAssistant(const QJsonObject &record, const std::optional<QString> &cwd,
                                         bool isSidechain, const std::optional<Date> &time)
{
    ++m_assistantCount;
    QJsonObject message;
    const auto content = messageContent(record, &message);
    if (!content)
        return;
    // Both fields are overwritten by each later message, so the summary shows the model in use at
    // the end.
    if (auto model = trimmedNonEmpty(jsonString(message, QLatin1StringView("model")))) {
        m_fallbackModel = model;
        if (!isSidechain)
            m_mainModel = model;
    }
    // Sidechains are subagents: their context is not the session's.
    if (!isSidechain) {
        const QJsonValue usage = message.value(QLatin1StringView("usage"));
        if (usage.isObject()) {
            // A usage block that adds up to nothing gives nullopt and leaves the previous figure
            // in place.
            if (auto tokens = claudeContextTokenCount(usage.toObject()))
                m_contextTokens = tokens;
        }
    }
    for (const QJsonObject &element : *content) {
        if (element.value(QLatin1StringView("type")).toString() != QLatin1StringView("tool_use"))
            continue;
        ++m_toolCallCount;
        const QString name = jsonString(element, QLatin1StringView("name")).value_or(QStringLiteral("tool"));
        const std::optional<QString> toolUseID = jsonString(element, QLatin1StringView("id"));
        const QJsonValue input = element.value(QLatin1StringView("input"));
        ToolCallTimelineEntry entry;
        entry.source = AgentSessionSource::claudeCode;
        entry.sessionID = m_sessionID;
        entry.cwd = cwd;
        // A record without its own time takes the latest time seen so far, or the distant past
        // when there is none yet.
        entry.timestamp = time ? *time : m_updatedAt.value_or(distantPast());
        entry.toolName = displayToolName(name, input);
        entry.detail = summarizeToolInput(input);
        entry.status = ToolCallStatus::unknown;
        entry.toolCallID = toolUseID;
        m_toolCalls.append(entry);
        // If an id occurs twice, the later entry takes over the mapping and receives the result.
        if (toolUseID)
            m_toolIndexByID.insert(*toolUseID, m_toolCalls.size() - 1);
        handleTodoTool(name, input, toolUseID, entry.timestamp);
    }
}

void ClaudeSessionParse::handleTodoTool(const QString &name, const QJsonValue &input,
                                        const std::optional<QString> &toolUseID, Date timestamp)
{
    if (name == QLatin1StringView("TodoWrite")) {
        if (auto items = parseClaudeTodoWriteItems(input)) {
            m_todoList = *items;
            m_tasks.clear();
            m_taskOrder.clear();
            m_nextTaskPosition = 0;
            m_todoUpdatedAt = timestamp;
        }
        return;
    }
    const bool creates = name == QLatin1StringView("TaskCreate");
    if ((!creates && name != QLatin1StringView("TaskUpdate")) || !input.isObject())
        return;
    const QJsonObject fields = input.toObject();
    // The tool use id is the fallback, so a task created without an id of its own can still be
    // stored.
    const auto identifier = extractTaskIdentifier(fields, toolUseID);
    if (!identifier)
        return;
    // The iterator is only good until the hash changes, so both branches below copy what they need
    // from it before rememberTask inserts.
    const auto earlier = m_tasks.constFind(*identifier);
    if (creates) {
        std::optional<QString> text;
        // The first key that is present decides, even if its text is blank; the remaining keys are
        // then not tried.
        for (const char *key : {"subject", "title", "content"}) {
            const auto it = fields.constFind(QLatin1StringView(key));
            if (it != fields.constEnd()) {
                text = trimmedNonEmpty(textRepresentation(*it));
                break;
            }
        }
        if (!text)
            return;
        // Creating a task under a known identifier renews its text but keeps the status it had
        // reached.
        const AgentTodoStatus status = earlier != m_tasks.cend() ? earlier->status : AgentTodoStatus::pending;
        rememberTask(*identifier, AgentTodoItem{*text, status, AgentSessionSource::claudeCode}, timestamp);
        return;
    }
    // An update whose status is missing or not recognised is ignored, so it cannot wipe out a
    // known status.
    const AgentTodoStatus status =
        parseAgentTodoStatus(fields.value(QLatin1StringView("status")), AgentTodoStatus::unknown);
    if (status == AgentTodoStatus::unknown)
        return;
    // An update for a task created before the tail that was read still shows up.
    const AgentTodoItem item = earlier != m_tasks.cend()
        ? AgentTodoItem{earlier->text, status, earlier->source}
        : AgentTodoItem{QStringLiteral("Task ") + *identifier, status, AgentSessionSource::claudeCode};
    rememberTask(*identifier, item, timestamp);
}

void ClaudeSessionParse::rememberTask(const QString &identifier, const AgentTodoItem &item, Date timestamp)
{
    m_tasks.insert(identifier, item);
    // Only a new identifier takes a position. If tasks 1, 2 and 3 exist, updating task 1 leaves it
    // in front.
    if (!m_taskOrder.contains(identifier))
        m_taskOrder.insert(identifier, m_nextTaskPosition++);
    m_todoUpdatedAt = timestamp;
}

void ClaudeSessionParse::handleUser(const QJsonObject &record)
{
    ++m_userCount;
    const QJsonValue toolUseResult = record.value(QLatin1StringView("toolUseResult"));
    // A file path in the structured tool result marks that file as changed. This runs before the
    // content check, so it works whatever form the message content has.
    if (toolUseResult.isObject()) {
        if (auto path = trimmedNonEmpty(jsonString(toolUseResult.toObject(), QLatin1StringView("filePath"))))
            m_changedFiles.insert(*path);
    }
    QJsonObject message;
    const auto content = messageContent(record, &message);
    if (!content)
        return;
    for (const QJsonObject &element : *content) {
        if (element.value(QLatin1StringView("type")).toString() != QLatin1StringView("tool_result"))
            continue;
        const auto toolUseID = jsonString(element, QLatin1StringView("tool_use_id"));
        if (!toolUseID)
            continue;
        // A result whose call lies before the tail that was read has no entry to update.
        const auto position = m_toolIndexByID.constFind(*toolUseID);
        if (position == m_toolIndexByID.cend())
            continue;
        const QJsonValue isError = element.value(QLatin1StringView("is_error"));
        // A missing "is_error", or one that is not a boolean, counts as success. Calls for which
        // no result arrives keep the status unknown.
        m_toolCalls[*position].status =
            isError.isBool() && isError.toBool() ? ToolCallStatus::failed : ToolCallStatus::succeeded;
    }
}

QList<AgentTodoItem> ClaudeSessionParse::todoItems() const
{
    if (!m_todoList.isEmpty())
        return m_todoList;
    // The keys of a QHash come in no dependable order, so they are sorted by first appearance.
    QList<QString> identifiers = m_tasks.keys();
    std::sort(identifiers.begin(), identifiers.end(),
              [this](const QString &a, const QString &b) { return m_taskOrder.value(a) < m_taskOrder.value(b); });
    QList<AgentTodoItem> items;
    for (const QString &identifier : identifiers)
        items.append(m_tasks.value(identifier));
    return items;
}

ParsedSessionResult ClaudeSessionParse::result() const
{
    AgentTranscriptSummary summary;
    summary.source = AgentSessionSource::claudeCode;
    summary.sessionID = m_sessionID;
    qint64 highest = 0;
    for (const QString &cwd : m_cwdOrder) {
        const qint64 count = m_cwdCounts.value(cwd);
        // The strict comparison gives a tie to the folder seen first: with counts A 2, B 2, A is
        // kept. If no record named a folder, cwd stays unset.
        if (count > highest) {
            highest = count;
            summary.cwd = cwd;
        }
    }
    summary.filePath = m_filePath;
    summary.title = m_title;
    summary.lastPrompt = m_lastPrompt;
    summary.model = m_mainModel ? m_mainModel : m_fallbackModel;
    summary.permissionMode = m_permissionMode;
    summary.goal = m_goals.current();
    summary.goalHistory = m_goals.recentHistory();
    summary.contextTokens = m_contextTokens;
    if (!m_changedFiles.isEmpty())
        summary.sessionFileChangeCount = m_changedFiles.size();
    summary.startedAt = m_startedAt;
    summary.updatedAt = m_updatedAt;
    summary.userMessageCount = m_userCount;
    summary.assistantMessageCount = m_assistantCount;
    summary.toolCallCount = m_toolCallCount;

    ParsedSessionResult result;
    result.summary = summary;
    // Keeps the newest end of the timeline: of 150 calls the first 30 are dropped, while 100 calls
    // are all returned because the start is held at 0.
    result.toolCalls = m_toolCalls.mid(std::max<qsizetype>(0, m_toolCalls.size() - keptToolCalls));
    return result;
}

} // namespace

// A transcript that cannot be read or belongs to another project comes back without a summary,
// which is what the loader tests to skip it.
ParsedSessionResult parseClaudeSession(const QString &filePath, const QString &projectPath)
{
    return parseSessionCached<ClaudeSessionParse>(ParsedSessionCache::claude, TodoSessionCache::claude, filePath,
                                                  projectPath);
}

std::optional<qint64> claudeContextTokenCount(const QJsonObject &usage)
{
    qint64 sum = 0;
    // A missing or unusable count adds 0. Input 10, cache creation 200 and cache read 3000 give
    // 3210, since cached tokens occupy the context too.
    for (const char *key : {"input_tokens", "cache_creation_input_tokens", "cache_read_input_tokens"})
        sum = saturatingAdd(sum, intValue(usage.value(QLatin1StringView(key))).value_or(0));
    if (sum < 1)
        return std::nullopt;
    return sum;
}

} // namespace qm::AgentContext
