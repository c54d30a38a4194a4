/*
 * Builds a session's summary and its latest tool calls by feeding JSON records one at a time into
 * a CodexSessionParse. handleRecord updates the time range and passes the payload to a handler by
 * record type, and the handlers share the object's fields until result() copies them out. Records
 * have to come in file order: an output finds its call through an index filled earlier, a goal
 * update changes the current goal, and each tool call takes the session ID and folder known at
 * that moment. The free functions below read tool calls quoted in message text and derive a status
 * from output text.
 */
#include "agents/codex/codex_rollout_parser.h"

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
#include <QtCore/QRegularExpression>

namespace qm::AgentContext {

namespace {

// Limits the returned list, not the count: after 150 calls the summary says 150 and the list holds
// the last 120.
constexpr qsizetype keptToolCalls = 120;

class CodexSessionParse {
public:
    // The metadata parsed from the file seeds the ID and folder before a record is handled, so
    // both can be known even when the records fed in begin later in the file. Without an ID the
    // file name minus its last suffix stands in.
    CodexSessionParse(const QString &filePath, const QString &projectPath) : m_filePath(filePath), m_projectPath(projectPath)
    {
        const auto meta = parseCodexSessionMeta(filePath);
        m_sessionID = meta && meta->sessionID ? *meta->sessionID : QFileInfo(filePath).completeBaseName();
        if (meta)
            m_cwd = meta->cwd;
        m_related = pathsAreRelated(m_cwd, projectPath);
    }

    void handleRecord(const QJsonObject &record);

    bool belongsToProject() const { return m_related; }
    const QList<AgentTodoItem> &todoItems() const { return m_planItems; }
    // With no plan, or a plan recorded while no time was known, the latest record time is used.
    std::optional<Date> todoUpdatedAt() const { return m_planTime ? m_planTime : m_updatedAt; }
    ParsedSessionResult result() const;

private:
    void handleEvent(const QJsonObject &payload, const std::optional<Date> &time);
    void handleTurnContext(const QJsonObject &payload);
    void handleSessionMeta(const QJsonObject &payload);
    void handleResponseItem(const QJsonObject &payload, const std::optional<Date> &time);
    void handleToolCall(const QJsonObject &payload, bool isFunctionCall, const std::optional<Date> &time);
    void handleToolOutput(const QJsonObject &payload, const std::optional<Date> &time);
    void takeTokenCount(const QJsonObject &payload);
    // An entry needs a definite date: the record's own time, else the latest seen so far, else the
    // distant past.
    Date entryTime(const std::optional<Date> &time) const { return time ? *time : m_updatedAt.value_or(distantPast()); }

    const QString m_filePath;
    const QString m_projectPath;
    QString m_sessionID;
    std::optional<QString> m_cwd;
    // Goes from false to true and never back, so one related folder is enough, and the answer is
    // final only after the last record.
    bool m_related = false;
    std::optional<Date> m_startedAt;
    std::optional<Date> m_updatedAt;
    std::optional<QString> m_model;
    std::optional<QString> m_permissionMode;
    std::optional<qint64> m_contextTokens;
    std::optional<qint64> m_contextWindow;
    GoalRecorder m_goals;
    // Grows only at its end and is not trimmed before result(), because m_callIndex holds
    // positions in it. Removing or inserting entries earlier would send statuses to the wrong
    // calls.
    QList<ToolCallTimelineEntry> m_toolCalls;
    QHash<QString, qsizetype> m_callIndex;
    // Lives as long as the session, so a numbered line quoted again in a later user message is
    // neither listed nor counted twice.
    QSet<QString> m_seenTranscriptIDs;
    // Calls whose output is also read as a goal, since the output record itself is matched by its
    // ID alone.
    QSet<QString> m_goalCallIDs;
    // A set, so a file patched several times counts once.
    QSet<QString> m_changedFiles;
    QList<AgentTodoItem> m_planItems;
    std::optional<Date> m_planTime;
    qint64 m_userCount = 0;
    qint64 m_assistantCount = 0;
    qint64 m_toolCallCount = 0;
};

void CodexSessionParse::handleRecord(const QJsonObject &record)
{
    // The time range is widened before the type is checked, so records of other types, or without
    // an object payload, count too. It also means that m_updatedAt already covers the current
    // record when a handler runs.
    const std::optional<Date> time = parseISODate(jsonString(record, QLatin1StringView("timestamp")));
    if (time) {
        // Keeps the minimum and maximum instead of the first and last, so records out of time
        // order still give a correct range.
        if (!m_startedAt || *time < *m_startedAt)
            m_startedAt = time;
        if (!m_updatedAt || *time > *m_updatedAt)
            m_updatedAt = time;
    }
    const auto type = jsonString(record, QLatin1StringView("type"));
    const QJsonValue payloadValue = record.value(QLatin1StringView("payload"));
    if (!type || !payloadValue.isObject())
        return;
    const QJsonObject payload = payloadValue.toObject();
    if (*type == QLatin1StringView("event_msg"))
        handleEvent(payload, time);
    else if (*type == QLatin1StringView("turn_context"))
        handleTurnContext(payload);
    else if (*type == QLatin1StringView("session_meta"))
        handleSessionMeta(payload);
    else if (*type == QLatin1StringView("response_item"))
        handleResponseItem(payload, time);
}

void CodexSessionParse::takeTokenCount(const QJsonObject &payload)
{
    // Both values are replaced together: a count without a window clears the window.
    if (const auto count = parseCodexTokenCount(payload)) {
        m_contextTokens = count->tokens;
        m_contextWindow = count->window;
    }
}

void CodexSessionParse::handleEvent(const QJsonObject &payload, const std::optional<Date> &time)
{
    const QString payloadType = payload.value(QLatin1StringView("type")).toString();
    if (payloadType == QLatin1StringView("thread_goal_updated")) {
        const QJsonValue goal = payload.value(QLatin1StringView("goal"));
        if (goal.isObject()) {
            if (auto context = parseCodexGoalDictionary(goal.toObject(), time))
                m_goals.record(*context);
        }
    }
    // Tried for each event whatever its type. A payload from which no count can be parsed leaves
    // the earlier figures alone.
    takeTokenCount(payload);
    if (payloadType == QLatin1StringView("patch_apply_end")) {
        const QJsonValue changes = payload.value(QLatin1StringView("changes"));
        if (changes.isObject()) {
            // The changed paths are the keys of the object. Trimming comes before the insert, so
            // the same path with stray spaces counts once and a blank one not at all.
            for (const QString &path : changes.toObject().keys()) {
                if (auto trimmed = trimmedNonEmpty(path))
                    m_changedFiles.insert(*trimmed);
            }
        }
    }
}

void CodexSessionParse::handleTurnContext(const QJsonObject &payload)
{
    std::optional<QString> sandboxType;
    const QJsonValue sandbox = payload.value(QLatin1StringView("sandbox_policy"));
    if (sandbox.isObject())
        sandboxType = jsonString(sandbox.toObject(), QLatin1StringView("type"));
    // Mode and model follow the latest turn that gives them, and a turn without one keeps the
    // earlier value.
    if (auto mode = codexPermissionMode(jsonString(payload, QLatin1StringView("approval_policy")), sandboxType))
        m_permissionMode = mode;
    if (auto model = trimmedNonEmpty(jsonString(payload, QLatin1StringView("model"))))
        m_model = model;
    // A turn's folder is just a fallback. Once a folder is known, a later turn in another folder
    // neither replaces it nor affects whether the session belongs to the project.
    if (!m_cwd) {
        if (auto cwd = jsonString(payload, QLatin1StringView("cwd"))) {
            m_cwd = cwd;
            m_related = m_related || pathsAreRelated(cwd, m_projectPath);
        }
    }
}

void CodexSessionParse::handleSessionMeta(const QJsonObject &payload)
{
    if (auto id = jsonString(payload, QLatin1StringView("id")); id && !id->isEmpty())
        m_sessionID = *id;
    // Unlike a turn's folder, this one replaces the known folder. Tool calls added before keep the
    // session ID and folder they were given.
    if (auto cwd = jsonString(payload, QLatin1StringView("cwd"))) {
        m_cwd = cwd;
        m_related = m_related || pathsAreRelated(cwd, m_projectPath);
    }
    // Used while no record, this one included, has had a readable time of its own.
    if (!m_startedAt)
        m_startedAt = parseISODate(jsonString(payload, QLatin1StringView("timestamp")));
}

void CodexSessionParse::handleResponseItem(const QJsonObject &payload, const std::optional<Date> &time)
{
    const QString payloadType = payload.value(QLatin1StringView("type")).toString();
    if (payloadType == QLatin1StringView("message")) {
        const QString role = payload.value(QLatin1StringView("role")).toString();
        if (role == QLatin1StringView("user")) {
            ++m_userCount;
            // Tool calls quoted in the message text join the same list and count. They are not
            // entered in m_callIndex, so no later output can change their unknown status.
            const auto embedded = parseEmbeddedCodexTranscriptToolCalls(payload, m_sessionID, m_cwd, entryTime(time),
                                                                        m_seenTranscriptIDs);
            m_toolCalls += embedded;
            m_toolCallCount += embedded.size();
        } else if (role == QLatin1StringView("assistant")) {
            ++m_assistantCount;
        } else if (role == QLatin1StringView("developer")) {
            const auto objective = parseCodexDeveloperGoalObjective(payload);
            // The developer message supplies just the objective, so the goal is recorded as
            // active, and its time stays unset if the record has none.
            if (objective && !objective->isEmpty()) {
                AgentGoalContext goal;
                goal.text = *objective;
                goal.status = AgentGoalStatus::active;
                goal.updatedAt = time;
                m_goals.record(goal);
            }
        }
    } else if (payloadType == QLatin1StringView("token_count")) {
        takeTokenCount(payload);
    } else if (payloadType == QLatin1StringView("function_call")) {
        // The flag selects the field that holds the input, "arguments" here and "input" for custom
        // calls, and lets only function calls go on to the goal and plan handling.
        handleToolCall(payload, true, time);
    } else if (payloadType == QLatin1StringView("custom_tool_call")) {
        handleToolCall(payload, false, time);
    } else if (payloadType == QLatin1StringView("function_call_output")
               || payloadType == QLatin1StringView("custom_tool_call_output")) {
        handleToolOutput(payload, time);
    }
}

void CodexSessionParse::handleToolCall(const QJsonObject &payload, bool isFunctionCall, const std::optional<Date> &time)
{
    ++m_toolCallCount;
    const QString name = jsonString(payload, QLatin1StringView("name")).value_or(QStringLiteral("tool"));
    const std::optional<QString> callID = jsonString(payload, QLatin1StringView("call_id"));
    const QJsonValue input = payload.value(isFunctionCall ? QLatin1StringView("arguments") : QLatin1StringView("input"));

    ToolCallTimelineEntry entry;
    entry.source = AgentSessionSource::codex;
    entry.sessionID = m_sessionID;
    entry.cwd = m_cwd;
    entry.timestamp = entryTime(time);
    entry.toolName = displayToolName(name, input);
    entry.detail = summarizeToolInput(input);
    entry.status = ToolCallStatus::unknown;
    entry.toolCallID = callID;
    m_toolCalls.append(entry);
    // Has to follow the append: the third entry gets position 2. If an ID occurs again, the later
    // call takes over and receives the output.
    if (callID)
        m_callIndex.insert(*callID, m_toolCalls.size() - 1);
    if (!isFunctionCall)
        return;

    // All three goal calls are remembered for their output. For get_goal that is the sole source,
    // as its arguments are not read for a goal.
    const bool isGoalCall = name == QLatin1StringView("create_goal") || name == QLatin1StringView("get_goal")
        || name == QLatin1StringView("update_goal");
    if (isGoalCall && callID)
        m_goalCallIDs.insert(*callID);
    if (name == QLatin1StringView("create_goal")) {
        if (auto goal = parseCodexGoalArguments(input, time))
            m_goals.record(*goal);
    } else if (name == QLatin1StringView("update_goal") && m_goals.current()) {
        // Works on a copy of the current goal, so the text carries over while status and time
        // change. Without a current goal or a readable status nothing is recorded.
        if (const auto status = parseCodexGoalUpdateStatus(input)) {
            AgentGoalContext goal = *m_goals.current();
            goal.status = *status;
            goal.updatedAt = time;
            if (*status == AgentGoalStatus::complete)
                goal.completedAt = time;
            m_goals.record(goal);
        }
    } else if (name == QLatin1StringView("update_plan")) {
        // A plan update replaces the whole list. One that cannot be parsed leaves the previous
        // items and their time in place.
        if (auto items = parseCodexUpdatePlanItems(input)) {
            m_planItems = *items;
            m_planTime = time ? time : m_updatedAt;
        }
    }
}

void CodexSessionParse::handleToolOutput(const QJsonObject &payload, const std::optional<Date> &time)
{
    const auto callID = jsonString(payload, QLatin1StringView("call_id"));
    if (!callID)
        return;
    // An output whose call lies before the tail that was read has nothing to update.
    const auto position = m_callIndex.constFind(*callID);
    if (position == m_callIndex.cend())
        return;
    const std::optional<QString> output = jsonString(payload, QLatin1StringView("output"));
    if (m_goalCallIDs.contains(*callID)) {
        if (auto goal = parseCodexGoalOutput(output, time ? time : m_updatedAt))
            m_goals.record(*goal);
    }
    // The status starts as unknown and is set here, so a further output for the same call
    // overwrites it.
    m_toolCalls[*position].status = codexToolStatus(output);
}

// Fills the summary even for a session unrelated to the project, which belongsToProject() reports
// separately.
ParsedSessionResult CodexSessionParse::result() const
{
    AgentTranscriptSummary summary;
    summary.source = AgentSessionSource::codex;
    summary.sessionID = m_sessionID;
    summary.cwd = m_cwd;
    summary.filePath = m_filePath;
    summary.model = m_model;
    summary.permissionMode = m_permissionMode;
    summary.goal = m_goals.current();
    summary.goalHistory = m_goals.recentHistory();
    summary.contextTokens = m_contextTokens;
    summary.contextWindow = m_contextWindow;
    // With no changed file seen, the count is left unset instead of being reported as 0.
    if (!m_changedFiles.isEmpty())
        summary.sessionFileChangeCount = m_changedFiles.size();
    summary.startedAt = m_startedAt;
    summary.updatedAt = m_updatedAt;
    summary.userMessageCount = m_userCount;
    summary.assistantMessageCount = m_assistantCount;
    summary.toolCallCount = m_toolCallCount;

    ParsedSessionResult result;
    result.summary = summary;
    // With 150 calls the slice starts at 30, and with 50 the subtraction gives -70, which is
    // raised to 0 so the whole list is returned. The order stays oldest first.
    result.toolCalls = m_toolCalls.mid(std::max<qsizetype>(0, m_toolCalls.size() - keptToolCalls));
    return result;
}

} // namespace

ParsedSessionResult parseCodexSession(const QString &filePath, const QString &projectPath)
{
    return parseSessionCached<CodexSessionParse>(ParsedSessionCache::codex, TodoSessionCache::codex, filePath,
                                                 projectPath);
}

QList<ToolCallTimelineEntry> parseEmbeddedCodexTranscriptToolCalls(const QJsonObject &payload,
                                                                   const QString &sessionID,
                                                                   const std::optional<QString> &cwd, Date timestamp,
                                                                   QSet<QString> &seenIDs)
{
    const QJsonValue content = payload.value(QLatin1StringView("content"));
    if (!content.isArray())
        return {};
    const QJsonArray items = content.toArray();
    // One item that is not an object rejects the whole message. Checking this in a pass of its own
    // means that no ID has been marked as seen by then.
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return {};
    }
    QList<ToolCallTimelineEntry> entries;
    for (const QJsonValue &item : items) {
        const QJsonValue text = item.toObject().value(QLatin1StringView("text"));
        if (!text.isString())
            continue;
        const QString body = text.toString();
        for (QStringView line : splitTranscriptLines(body)) {
            const auto call = parseEmbeddedCodexTranscriptToolCallLine(line);
            if (!call)
                continue;
            // A line numbered [7] becomes transcript-7, which serves both for spotting repeats and
            // as the entry's call ID. The entries of one message share its timestamp.
            const QString id = QStringLiteral("transcript-") + call->index;
            if (seenIDs.contains(id))
                continue;
            seenIDs.insert(id);
            entries.append(ToolCallTimelineEntry{AgentSessionSource::codex, sessionID, cwd, timestamp,
                                                 displayToolName(call->rawToolName, call->input),
                                                 summarizeToolInput(call->input), ToolCallStatus::unknown, id});
        }
    }
    return entries;
}

// Accepts lines such as [12] tool shell call: {"command":"ls"}, which gives index 12, name shell
// and the decoded text after the call marker as input. A line that departs from this shape gives
// nullopt.
std::optional<EmbeddedToolCallLine> parseEmbeddedCodexTranscriptToolCallLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // For "[]" the bracket is found at 1, which makes the index empty and is rejected below.
    const qsizetype close = trimmed.indexOf(u']', 1);
    if (close < 0)
        return std::nullopt;
    const QStringView index = trimmed.sliced(1, close - 1);
    if (index.isEmpty())
        return std::nullopt;
    for (QChar c : index) {
        if (!c.isDigit())
            return std::nullopt;
    }
    const QStringView rest = trimmed.sliced(close + 1);
    const QLatin1StringView toolMarker(" tool ");
    const QLatin1StringView callMarker(" call: ");
    if (!rest.startsWith(toolMarker))
        return std::nullopt;
    const qsizetype call = rest.indexOf(callMarker);
    // Covers a missing marker (-1) and one that shares its space with the tool marker: in " tool
    // call: x" it is found at 5, below the marker's length of 6, and the name's length would be
    // -1. The first match counts, so a further " call: " stays in the input.
    if (call < toolMarker.size())
        return std::nullopt;
    const QString name = rest.sliced(toolMarker.size(), call - toolMarker.size()).trimmed().toString();
    if (name.isEmpty())
        return std::nullopt;
    const QString inputText = rest.sliced(call + callMarker.size()).trimmed().toString();
    return EmbeddedToolCallLine{index.toString(), name, decodedStructuredInput(QJsonValue(inputText))};
}

ToolCallStatus codexToolStatus(const std::optional<QString> &output)
{
    if (!output || output->isEmpty())
        return ToolCallStatus::unknown;
    static const QRegularExpression exitZero(QStringLiteral("\"exit_code\"\\s*:\\s*0"));
    static const QRegularExpression exitNonZero(QStringLiteral("\"exit_code\"\\s*:\\s*[1-9][0-9]*"));
    static const QRegularExpression processNonZero(QStringLiteral("Process exited with code [1-9][0-9]*"));
    // The JSON field is tried before the plain sentence, and zero before non-zero, so an output
    // holding both codes counts as succeeded. "exit_code": 2 fails the first pattern, matches the
    // second and gives failed. Output with none of these forms stays unknown.
    if (exitZero.match(*output).hasMatch())
        return ToolCallStatus::succeeded;
    if (exitNonZero.match(*output).hasMatch())
        return ToolCallStatus::failed;
    if (output->contains(QLatin1StringView("Process exited with code 0")))
        return ToolCallStatus::succeeded;
    if (processNonZero.match(*output).hasMatch())
        return ToolCallStatus::failed;
    return ToolCallStatus::unknown;
}

} // namespace qm::AgentContext
