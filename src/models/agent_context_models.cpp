/*
 * Converts the agent context records to JSON and back, and hashes most of them for use as keys. A
 * snapshot is the outermost record: writing descends through its lists and nested records, and
 * reading rebuilds them the same way. Enumerations pass through one set of raw texts, shared by
 * writing, reading, hashing and the timeline id. A required field that cannot be read makes its
 * record fail, and that failure climbs through the enclosing lists and records up to the snapshot.
 * Optional plain fields do not fail a record; they are just left empty.
 */
#include "models/agent_context_models.h"

#include "base/number_text.h"
#include "models/json_coding.h"

#include "base/hash_optional.h"

#include <QtCore/QHashFunctions>

namespace qm {

namespace {

// Finds the enumerator by comparing with the text that rawValue writes for each candidate, so the
// two directions cannot drift apart. The comparison is exact and case-sensitive: "Failed" does not
// match "failed". An enumerator left out of `cases` could be written but not read back.
template <typename Enum, size_t N>
std::optional<Enum> enumFromRaw(QStringView raw, const Enum (&cases)[N])
{
    for (Enum value : cases) {
        if (raw == rawValue(value))
            return value;
    }
    return std::nullopt;
}

// An enumeration stored under `key`; a missing key or a text that is no raw value is
// a data error.
template <typename Enum>
std::optional<Enum> enumField(const QJsonObject &object, QLatin1StringView key,
                              std::optional<Enum> (*fromRaw)(QStringView))
{
    const auto raw = jsonString(object, key);
    if (!raw)
        return std::nullopt;
    // Two failures end alike here: no usable text under the key, and a text that matches no
    // enumerator. Callers cannot tell them apart and reject the record in both cases.
    return fromRaw(*raw);
}

// Fixes the value type to an optional qint64 before passing it on to insertOptional.
void insertOptionalInteger(QJsonObject &object, QLatin1StringView key, const std::optional<qint64> &value)
{
    insertOptional(object, key, value);
}

// Keeps the order of the list. An empty list gives an empty array, so the callers below still
// write the key.
template <typename Record>
QJsonArray arrayOf(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

// Every element must decode; one bad element makes the whole list a data error.
template <typename Record>
std::optional<QList<Record>> listOf(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // A missing key reads as an empty list, but an explicit null is a value that is no array and
    // fails the next test.
    if (value.isUndefined())
        return QList<Record>();
    if (!value.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        // Nested lists and records are decoded inside this call, so a failure deep down also
        // surfaces here.
        auto record = Record::fromJson(element.toObject());
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// An optional nested record: absent when the key is missing, a data error when present
// but not decodable.
template <typename Record>
bool optionalRecord(const QJsonObject &object, QLatin1StringView key, std::optional<Record> &out)
{
    const QJsonValue value = object.value(key);
    // Null is accepted like a missing key here, unlike in listOf. `out` is left as the caller
    // passed it, which is empty for the freshly made records below.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject())
        return false;
    // A failed decode also empties `out`, and the false result tells this apart from a record that
    // was simply absent.
    out = Record::fromJson(value.toObject());
    return out.has_value();
}

// Chains the element hashes in list order, so the same records in another order normally hash
// differently. An empty list returns the seed unchanged.
template <typename T>
size_t hashList(const QList<T> &list, size_t seed)
{
    using qm::qHash;
    return qHashRange(list.begin(), list.end(), seed);
}

} // namespace

// These texts are a storage format: they go into the JSON, the hashes and the timeline ids.
// Renaming one makes records written earlier undecodable. The last enumerator leaves the switch by
// `break`, so the function returns a text on every path.
QString rawValue(AgentSessionSource source)
{
    switch (source) {
    case AgentSessionSource::claudeCode: return QStringLiteral("claudeCode");
    case AgentSessionSource::codex: return QStringLiteral("codex");
    case AgentSessionSource::openCode: break;
    }
    return QStringLiteral("openCode");
}

// "unknown" is a raw value like the others and is also what a number outside the enumeration would
// give.
QString rawValue(ToolCallStatus status)
{
    switch (status) {
    case ToolCallStatus::succeeded: return QStringLiteral("succeeded");
    case ToolCallStatus::failed: return QStringLiteral("failed");
    case ToolCallStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

// The text of inProgress is "in_progress", with an underscore, so raw values cannot be derived
// from the enumerator names.
QString rawValue(AgentTodoStatus status)
{
    switch (status) {
    case AgentTodoStatus::pending: return QStringLiteral("pending");
    case AgentTodoStatus::inProgress: return QStringLiteral("in_progress");
    case AgentTodoStatus::completed: return QStringLiteral("completed");
    case AgentTodoStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

QString rawValue(AgentGoalStatus status)
{
    switch (status) {
    case AgentGoalStatus::active: return QStringLiteral("active");
    case AgentGoalStatus::paused: return QStringLiteral("paused");
    case AgentGoalStatus::complete: return QStringLiteral("complete");
    case AgentGoalStatus::cancelled: return QStringLiteral("cancelled");
    case AgentGoalStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

// A new enumerator has to be added to this array as well as to rawValue. Otherwise records that
// carry it are written normally and then rejected on reading.
std::optional<AgentSessionSource> agentSessionSourceFromRawValue(QStringView raw)
{
    static constexpr AgentSessionSource cases[] = {AgentSessionSource::claudeCode, AgentSessionSource::codex,
                                                   AgentSessionSource::openCode};
    return enumFromRaw(raw, cases);
}

// Only the literal text "unknown" gives ToolCallStatus::unknown. Another unlisted text, such as
// "running", gives nothing and makes the timeline entry fail to decode.
std::optional<ToolCallStatus> toolCallStatusFromRawValue(QStringView raw)
{
    static constexpr ToolCallStatus cases[] = {ToolCallStatus::succeeded, ToolCallStatus::failed,
                                               ToolCallStatus::unknown};
    return enumFromRaw(raw, cases);
}

// Takes "in_progress" and not "inProgress", since the texts compared are those of rawValue.
std::optional<AgentTodoStatus> agentTodoStatusFromRawValue(QStringView raw)
{
    static constexpr AgentTodoStatus cases[] = {AgentTodoStatus::pending, AgentTodoStatus::inProgress,
                                                AgentTodoStatus::completed, AgentTodoStatus::unknown};
    return enumFromRaw(raw, cases);
}

// The array size is deduced by enumFromRaw, so adding a case here needs no other change in the
// lookup.
std::optional<AgentGoalStatus> agentGoalStatusFromRawValue(QStringView raw)
{
    static constexpr AgentGoalStatus cases[] = {AgentGoalStatus::active, AgentGoalStatus::paused,
                                                AgentGoalStatus::complete, AgentGoalStatus::cancelled,
                                                AgentGoalStatus::unknown};
    return enumFromRaw(raw, cases);
}

// Built from source, session, tool call id and time, as in "codex|s1|no-id|" followed by the
// seconds since 1970. Entries without a tool call id are told apart by session and time alone. The
// tool name, detail and status take no part, so the id stays the same when a call's status
// changes.
QString ToolCallTimelineEntry::id() const
{
    return rawValue(source) + u'|' + sessionID + u'|' + toolCallID.value_or(QStringLiteral("no-id")) + u'|'
        + shortestNumberText(timestamp.secondsSince1970());
}

// JSON coding -------------------------------------------------------------------------

QJsonObject AgentGoalContext::toJson() const
{
    QJsonObject object;
    // Text and status are inserted unconditionally because fromJson refuses a goal without them.
    object.insert(QLatin1StringView("text"), text);
    object.insert(QLatin1StringView("status"), rawValue(status));
    insertOptional(object, QLatin1StringView("createdAt"), createdAt);
    insertOptional(object, QLatin1StringView("updatedAt"), updatedAt);
    insertOptional(object, QLatin1StringView("completedAt"), completedAt);
    insertOptionalInteger(object, QLatin1StringView("tokensUsed"), tokensUsed);
    insertOptionalInteger(object, QLatin1StringView("timeUsedSeconds"), timeUsedSeconds);
    return object;
}

std::optional<AgentGoalContext> AgentGoalContext::fromJson(const QJsonObject &object)
{
    const auto text = jsonString(object, QLatin1StringView("text"));
    const auto status = enumField(object, QLatin1StringView("status"), agentGoalStatusFromRawValue);
    // Only these two decide whether the goal decodes. A goal in a list or inside a summary takes
    // its container down with it when either is unreadable.
    if (!text || !status)
        return std::nullopt;
    AgentGoalContext goal;
    goal.text = *text;
    goal.status = *status;
    // From here on the results are stored without a check, so a date or number that cannot be read
    // leaves its field empty and the goal stands.
    goal.createdAt = jsonDate(object, QLatin1StringView("createdAt"));
    goal.updatedAt = jsonDate(object, QLatin1StringView("updatedAt"));
    goal.completedAt = jsonDate(object, QLatin1StringView("completedAt"));
    goal.tokensUsed = jsonInteger(object, QLatin1StringView("tokensUsed"));
    goal.timeUsedSeconds = jsonInteger(object, QLatin1StringView("timeUsedSeconds"));
    return goal;
}

QJsonObject AgentTranscriptSummary::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("source"), rawValue(source));
    object.insert(QLatin1StringView("sessionID"), sessionID);
    insertOptional(object, QLatin1StringView("cwd"), cwd);
    object.insert(QLatin1StringView("filePath"), filePath);
    insertOptional(object, QLatin1StringView("title"), title);
    insertOptional(object, QLatin1StringView("lastPrompt"), lastPrompt);
    insertOptional(object, QLatin1StringView("model"), model);
    insertOptional(object, QLatin1StringView("permissionMode"), permissionMode);
    // Written through its own toJson, in contrast to the plain optional values around it;
    // optionalRecord reads it back.
    insertOptionalRecord(object, QLatin1StringView("goal"), goal);
    // Inserted even when empty, though reading would also accept the key's absence.
    object.insert(QLatin1StringView("goalHistory"), arrayOf(goalHistory));
    insertOptionalInteger(object, QLatin1StringView("contextTokens"), contextTokens);
    insertOptionalInteger(object, QLatin1StringView("contextWindow"), contextWindow);
    insertOptionalInteger(object, QLatin1StringView("sessionFileChangeCount"), sessionFileChangeCount);
    insertOptional(object, QLatin1StringView("startedAt"), startedAt);
    insertOptional(object, QLatin1StringView("updatedAt"), updatedAt);
    // Stored as a double, which holds whole numbers exactly up to 2^53, or 9007199254740992;
    // message and tool counts stay far below that.
    object.insert(QLatin1StringView("userMessageCount"), double(userMessageCount));
    object.insert(QLatin1StringView("assistantMessageCount"), double(assistantMessageCount));
    object.insert(QLatin1StringView("toolCallCount"), double(toolCallCount));
    return object;
}

std::optional<AgentTranscriptSummary> AgentTranscriptSummary::fromJson(const QJsonObject &object)
{
    const auto source = enumField(object, QLatin1StringView("source"), agentSessionSourceFromRawValue);
    const auto sessionID = jsonString(object, QLatin1StringView("sessionID"));
    const auto filePath = jsonString(object, QLatin1StringView("filePath"));
    // Passes the check below when the key is missing, as an empty history, but one undecodable
    // goal in it rejects the whole summary.
    const auto goalHistory = listOf<AgentGoalContext>(object, QLatin1StringView("goalHistory"));
    // The three counts are required: a summary that lacks one is rejected and not read as zero.
    const auto users = jsonInteger(object, QLatin1StringView("userMessageCount"));
    const auto assistants = jsonInteger(object, QLatin1StringView("assistantMessageCount"));
    const auto toolCalls = jsonInteger(object, QLatin1StringView("toolCallCount"));
    if (!source || !sessionID || !filePath || !goalHistory || !users || !assistants || !toolCalls)
        return std::nullopt;
    AgentTranscriptSummary summary;
    // Decodes straight into the new summary. On failure the half-filled summary is dropped, so
    // callers never see it.
    if (!optionalRecord(object, QLatin1StringView("goal"), summary.goal))
        return std::nullopt;
    summary.source = *source;
    summary.sessionID = *sessionID;
    // Optional texts are taken as they come: an absent cwd or title stays absent and does not turn
    // into an empty string.
    summary.cwd = jsonString(object, QLatin1StringView("cwd"));
    summary.filePath = *filePath;
    summary.title = jsonString(object, QLatin1StringView("title"));
    summary.lastPrompt = jsonString(object, QLatin1StringView("lastPrompt"));
    summary.model = jsonString(object, QLatin1StringView("model"));
    summary.permissionMode = jsonString(object, QLatin1StringView("permissionMode"));
    summary.goalHistory = *goalHistory;
    // These numbers are optional, unlike the message counts, so an unknown context size stays
    // distinct from a size of 0.
    summary.contextTokens = jsonInteger(object, QLatin1StringView("contextTokens"));
    summary.contextWindow = jsonInteger(object, QLatin1StringView("contextWindow"));
    summary.sessionFileChangeCount = jsonInteger(object, QLatin1StringView("sessionFileChangeCount"));
    summary.startedAt = jsonDate(object, QLatin1StringView("startedAt"));
    summary.updatedAt = jsonDate(object, QLatin1StringView("updatedAt"));
    summary.userMessageCount = *users;
    summary.assistantMessageCount = *assistants;
    summary.toolCallCount = *toolCalls;
    return summary;
}

QJsonObject ToolCallTimelineEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("source"), rawValue(source));
    object.insert(QLatin1StringView("sessionID"), sessionID);
    insertOptional(object, QLatin1StringView("cwd"), cwd);
    // The timestamp is required and part of the id, so it has to come back from jsonDate unchanged
    // for an entry to keep its id after reading. The id itself is not stored.
    object.insert(QLatin1StringView("timestamp"), dateToJson(timestamp));
    object.insert(QLatin1StringView("toolName"), toolName);
    object.insert(QLatin1StringView("detail"), detail);
    object.insert(QLatin1StringView("status"), rawValue(status));
    insertOptional(object, QLatin1StringView("toolCallID"), toolCallID);
    return object;
}

std::optional<ToolCallTimelineEntry> ToolCallTimelineEntry::fromJson(const QJsonObject &object)
{
    const auto source = enumField(object, QLatin1StringView("source"), agentSessionSourceFromRawValue);
    const auto sessionID = jsonString(object, QLatin1StringView("sessionID"));
    const auto timestamp = jsonDate(object, QLatin1StringView("timestamp"));
    const auto toolName = jsonString(object, QLatin1StringView("toolName"));
    const auto detail = jsonString(object, QLatin1StringView("detail"));
    const auto status = enumField(object, QLatin1StringView("status"), toolCallStatusFromRawValue);
    // All six must be readable. The working directory and the tool call id are left out of the
    // test and may be absent.
    if (!source || !sessionID || !timestamp || !toolName || !detail || !status)
        return std::nullopt;
    // Filled by position in the order of the struct's fields. Several neighbours are strings, such
    // as tool name and detail, so a swap would compile and silently exchange them.
    return ToolCallTimelineEntry{*source, *sessionID, jsonString(object, QLatin1StringView("cwd")), *timestamp,
                                 *toolName, *detail, *status, jsonString(object, QLatin1StringView("toolCallID"))};
}

QJsonObject AgentTodoItem::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("text"), text);
    object.insert(QLatin1StringView("status"), rawValue(status));
    // The source is an enumeration here and is written as its raw text, unlike the free text
    // source of the skill, server and permission entries below.
    object.insert(QLatin1StringView("source"), rawValue(source));
    return object;
}

std::optional<AgentTodoItem> AgentTodoItem::fromJson(const QJsonObject &object)
{
    const auto text = jsonString(object, QLatin1StringView("text"));
    const auto status = enumField(object, QLatin1StringView("status"), agentTodoStatusFromRawValue);
    const auto source = enumField(object, QLatin1StringView("source"), agentSessionSourceFromRawValue);
    // An unrecognised status text rejects the item, and through listOf the whole snapshot that
    // holds it.
    if (!text || !status || !source)
        return std::nullopt;
    return AgentTodoItem{*text, *status, *source};
}

QJsonObject AgentSkillEntry::toJson() const
{
    QJsonObject object;
    // Free text, written as it is; no fixed set of values is checked on reading.
    object.insert(QLatin1StringView("source"), source);
    object.insert(QLatin1StringView("name"), name);
    object.insert(QLatin1StringView("path"), path);
    object.insert(QLatin1StringView("hasSkillFile"), hasSkillFile);
    return object;
}

std::optional<AgentSkillEntry> AgentSkillEntry::fromJson(const QJsonObject &object)
{
    const auto source = jsonString(object, QLatin1StringView("source"));
    const auto name = jsonString(object, QLatin1StringView("name"));
    const auto path = jsonString(object, QLatin1StringView("path"));
    const auto hasSkillFile = jsonBool(object, QLatin1StringView("hasSkillFile"));
    // Tests whether the flag was read, not what it says: a stored false passes, and only an
    // unreadable flag rejects the entry.
    if (!source || !name || !path || !hasSkillFile)
        return std::nullopt;
    return AgentSkillEntry{*source, *name, *path, *hasSkillFile};
}

QJsonObject AgentConfigDetailEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("label"), label);
    object.insert(QLatin1StringView("value"), value);
    // The path is the one field an entry may lack; reading does not test it.
    insertOptional(object, QLatin1StringView("configPath"), configPath);
    return object;
}

std::optional<AgentConfigDetailEntry> AgentConfigDetailEntry::fromJson(const QJsonObject &object)
{
    const auto label = jsonString(object, QLatin1StringView("label"));
    const auto value = jsonString(object, QLatin1StringView("value"));
    // Label and value are both needed, since either alone would make an incomplete row.
    if (!label || !value)
        return std::nullopt;
    return AgentConfigDetailEntry{*label, *value, jsonString(object, QLatin1StringView("configPath"))};
}

// Name, command and source are written unconditionally to match what fromJson demands; the three
// paths are optional.
QJsonObject AgentMCPServerEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("name"), name);
    object.insert(QLatin1StringView("command"), command);
    object.insert(QLatin1StringView("source"), source);
    insertOptional(object, QLatin1StringView("configPath"), configPath);
    insertOptional(object, QLatin1StringView("resourcePath"), resourcePath);
    insertOptional(object, QLatin1StringView("readmePath"), readmePath);
    return object;
}

std::optional<AgentMCPServerEntry> AgentMCPServerEntry::fromJson(const QJsonObject &object)
{
    const auto name = jsonString(object, QLatin1StringView("name"));
    const auto command = jsonString(object, QLatin1StringView("command"));
    const auto source = jsonString(object, QLatin1StringView("source"));
    if (!name || !command || !source)
        return std::nullopt;
    // The last three values are all optional strings, so only their order ties each key to its
    // field. A path that is absent does not affect the others.
    return AgentMCPServerEntry{*name,
                               *command,
                               *source,
                               jsonString(object, QLatin1StringView("configPath")),
                               jsonString(object, QLatin1StringView("resourcePath")),
                               jsonString(object, QLatin1StringView("readmePath"))};
}

QJsonObject AgentHookEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("event"), event);
    // An absent matcher is kept distinct from an empty one, so it goes through insertOptional and
    // not through a plain insert.
    insertOptional(object, QLatin1StringView("matcher"), matcher);
    object.insert(QLatin1StringView("command"), command);
    insertOptional(object, QLatin1StringView("configPath"), configPath);
    return object;
}

std::optional<AgentHookEntry> AgentHookEntry::fromJson(const QJsonObject &object)
{
    const auto event = jsonString(object, QLatin1StringView("event"));
    const auto command = jsonString(object, QLatin1StringView("command"));
    if (!event || !command)
        return std::nullopt;
    // The matcher sits between event and command because the struct's fields are in that order,
    // although it is not among the required values tested above.
    return AgentHookEntry{*event, jsonString(object, QLatin1StringView("matcher")), *command,
                          jsonString(object, QLatin1StringView("configPath"))};
}

QJsonObject AgentPermissionEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("rule"), rule);
    object.insert(QLatin1StringView("source"), source);
    // Written for both values, false included, because reading requires the key.
    object.insert(QLatin1StringView("isDeny"), isDeny);
    insertOptional(object, QLatin1StringView("configPath"), configPath);
    return object;
}

std::optional<AgentPermissionEntry> AgentPermissionEntry::fromJson(const QJsonObject &object)
{
    const auto rule = jsonString(object, QLatin1StringView("rule"));
    const auto source = jsonString(object, QLatin1StringView("source"));
    const auto isDeny = jsonBool(object, QLatin1StringView("isDeny"));
    // An entry without a readable isDeny is rejected. Reading it as false instead would turn a
    // denying rule into its opposite.
    if (!rule || !source || !isDeny)
        return std::nullopt;
    return AgentPermissionEntry{*rule, *source, *isDeny, jsonString(object, QLatin1StringView("configPath"))};
}

QJsonObject AgentCLIConfig::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("source"), rawValue(source));
    // A plain list of strings, so it bypasses arrayOf, which needs records with a toJson of their
    // own.
    object.insert(QLatin1StringView("configPaths"), QJsonArray::fromStringList(configPaths));
    object.insert(QLatin1StringView("details"), arrayOf(details));
    object.insert(QLatin1StringView("mcpServers"), arrayOf(mcpServers));
    object.insert(QLatin1StringView("hooks"), arrayOf(hooks));
    object.insert(QLatin1StringView("permissions"), arrayOf(permissions));
    insertOptional(object, QLatin1StringView("defaultMode"), defaultMode);
    insertOptional(object, QLatin1StringView("activePermissionMode"), activePermissionMode);
    return object;
}

std::optional<AgentCLIConfig> AgentCLIConfig::fromJson(const QJsonObject &object)
{
    const auto source = enumField(object, QLatin1StringView("source"), agentSessionSourceFromRawValue);
    const auto configPaths = jsonStringList(object, QLatin1StringView("configPaths"));
    // This list and the next three may be missing and then read as empty. A present but damaged
    // one fails the configuration, and with it the snapshot that contains it.
    const auto details = listOf<AgentConfigDetailEntry>(object, QLatin1StringView("details"));
    const auto servers = listOf<AgentMCPServerEntry>(object, QLatin1StringView("mcpServers"));
    const auto hooks = listOf<AgentHookEntry>(object, QLatin1StringView("hooks"));
    const auto permissions = listOf<AgentPermissionEntry>(object, QLatin1StringView("permissions"));
    if (!source || !configPaths || !details || !servers || !hooks || !permissions)
        return std::nullopt;
    // Two optional modes close the list by position: first the default one, then the active one.
    // Both have the same type, so their order matters.
    return AgentCLIConfig{*source,
                          *configPaths,
                          *details,
                          *servers,
                          *hooks,
                          *permissions,
                          jsonString(object, QLatin1StringView("defaultMode")),
                          jsonString(object, QLatin1StringView("activePermissionMode"))};
}

QJsonObject AgentContextSnapshot::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("skills"), arrayOf(skills));
    // One optional summary per agent. The key tells them apart here, as the three share one type
    // and each also carries its own source.
    insertOptionalRecord(object, QLatin1StringView("claudeSummary"), claudeSummary);
    insertOptionalRecord(object, QLatin1StringView("codexSummary"), codexSummary);
    insertOptionalRecord(object, QLatin1StringView("openCodeSummary"), openCodeSummary);
    object.insert(QLatin1StringView("toolTimeline"), arrayOf(toolTimeline));
    object.insert(QLatin1StringView("agentTodoItems"), arrayOf(agentTodoItems));
    insertOptionalRecord(object, QLatin1StringView("cliConfig"), cliConfig);
    object.insert(QLatin1StringView("skillsStatusText"), skillsStatusText);
    object.insert(QLatin1StringView("claudeStatusText"), claudeStatusText);
    object.insert(QLatin1StringView("codexStatusText"), codexStatusText);
    object.insert(QLatin1StringView("openCodeStatusText"), openCodeStatusText);
    object.insert(QLatin1StringView("toolTimelineStatusText"), toolTimelineStatusText);
    object.insert(QLatin1StringView("agentTodoStatusText"), agentTodoStatusText);
    // The one date a snapshot must have; reading fails without it.
    object.insert(QLatin1StringView("updatedAt"), dateToJson(updatedAt));
    return object;
}

std::optional<AgentContextSnapshot> AgentContextSnapshot::fromJson(const QJsonObject &object)
{
    // Created before the checks because optionalRecord writes the nested records directly into it.
    AgentContextSnapshot snapshot;
    const auto skills = listOf<AgentSkillEntry>(object, QLatin1StringView("skills"));
    const auto timeline = listOf<ToolCallTimelineEntry>(object, QLatin1StringView("toolTimeline"));
    const auto todos = listOf<AgentTodoItem>(object, QLatin1StringView("agentTodoItems"));
    const auto updatedAt = jsonDate(object, QLatin1StringView("updatedAt"));
    // Evaluated from left to right and stopped at the first failure. The nested records are thus
    // decoded only once the lists and the date are good, and a snapshot filled in part is
    // discarded.
    if (!skills || !timeline || !todos || !updatedAt
        || !optionalRecord(object, QLatin1StringView("claudeSummary"), snapshot.claudeSummary)
        || !optionalRecord(object, QLatin1StringView("codexSummary"), snapshot.codexSummary)
        || !optionalRecord(object, QLatin1StringView("openCodeSummary"), snapshot.openCodeSummary)
        || !optionalRecord(object, QLatin1StringView("cliConfig"), snapshot.cliConfig))
        return std::nullopt;
    snapshot.skills = *skills;
    snapshot.toolTimeline = *timeline;
    snapshot.agentTodoItems = *todos;
    snapshot.updatedAt = *updatedAt;
    // Status texts are lenient, unlike the fields checked above: one that cannot be read becomes
    // an empty string and the snapshot still decodes. The keys must repeat those of toJson letter
    // for letter.
    const auto text = [&](const char *key) {
        return jsonString(object, QLatin1StringView(key)).value_or(QString());
    };
    snapshot.skillsStatusText = text("skillsStatusText");
    snapshot.claudeStatusText = text("claudeStatusText");
    snapshot.codexStatusText = text("codexStatusText");
    snapshot.openCodeStatusText = text("openCodeStatusText");
    snapshot.toolTimelineStatusText = text("toolTimelineStatusText");
    snapshot.agentTodoStatusText = text("agentTodoStatusText");
    return snapshot;
}

// Hashing: exactly the stored fields; enumerations hash as their raw value text.

size_t qHash(const AgentGoalContext &goal, size_t seed)
{
    // Each step takes the previous result as its seed, so all fields count and their order
    // matters. Two records that compare equal must hash equal, so a field may be added here only
    // if the comparison also looks at it.
    seed = qHashMulti(seed, goal.text, rawValue(goal.status));
    seed = hashOptional(goal.createdAt, seed);
    seed = hashOptional(goal.updatedAt, seed);
    seed = hashOptional(goal.completedAt, seed);
    seed = hashOptional(goal.tokensUsed, seed);
    return hashOptional(goal.timeUsedSeconds, seed);
}

// Hashes the required fields together first, then chains the optional ones, which need
// hashOptional.
size_t qHash(const AgentTranscriptSummary &summary, size_t seed)
{
    seed = qHashMulti(seed, rawValue(summary.source), summary.sessionID, summary.filePath,
                      summary.userMessageCount, summary.assistantMessageCount, summary.toolCallCount);
    // The loop works because these five fields share one type. It goes over pointers to avoid
    // copying the texts.
    for (const auto *text : {&summary.cwd, &summary.title, &summary.lastPrompt, &summary.model,
                             &summary.permissionMode})
        seed = hashOptional(*text, seed);
    // The current goal and the history both use the goal's own qHash above, so a change to any of
    // its hashed fields also changes the summary's hash.
    seed = hashOptional(summary.goal, seed);
    seed = hashList(summary.goalHistory, seed);
    // The same pattern for the optional integers, which need a loop of their own because of their
    // type.
    for (const auto *number : {&summary.contextTokens, &summary.contextWindow, &summary.sessionFileChangeCount})
        seed = hashOptional(*number, seed);
    seed = hashOptional(summary.startedAt, seed);
    return hashOptional(summary.updatedAt, seed);
}

// Covers more than id() does: when a call goes from unknown to succeeded its id stays, but its
// hash normally changes. A hash container keyed by entries therefore treats the two as different
// keys.
size_t qHash(const ToolCallTimelineEntry &entry, size_t seed)
{
    seed = qHashMulti(seed, rawValue(entry.source), entry.sessionID, entry.timestamp, entry.toolName, entry.detail,
                      rawValue(entry.status));
    seed = hashOptional(entry.cwd, seed);
    return hashOptional(entry.toolCallID, seed);
}

// There are no optional fields here, so one qHashMulti call is enough.
size_t qHash(const AgentTodoItem &item, size_t seed)
{
    return qHashMulti(seed, item.text, rawValue(item.status), rawValue(item.source));
}

// The source is already text and is hashed directly, without rawValue.
size_t qHash(const AgentSkillEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.source, entry.name, entry.path, entry.hasSkillFile);
}

size_t qHash(const AgentConfigDetailEntry &entry, size_t seed)
{
    // Reads from the inside out: the hash of the required fields is the seed for the optional
    // path.
    return hashOptional(entry.configPath, qHashMulti(seed, entry.label, entry.value));
}

size_t qHash(const AgentMCPServerEntry &entry, size_t seed)
{
    // The three paths follow one after another, each seeded with the result so far, so the same
    // path under another field normally gives another hash.
    seed = qHashMulti(seed, entry.name, entry.command, entry.source);
    seed = hashOptional(entry.configPath, seed);
    seed = hashOptional(entry.resourcePath, seed);
    return hashOptional(entry.readmePath, seed);
}

size_t qHash(const AgentHookEntry &entry, size_t seed)
{
    // The command is hashed before the matcher, unlike the field order. That is harmless, since a
    // hash needs only to be computed the same way each time.
    seed = qHashMulti(seed, entry.event, entry.command);
    seed = hashOptional(entry.matcher, seed);
    return hashOptional(entry.configPath, seed);
}

size_t qHash(const AgentPermissionEntry &entry, size_t seed)
{
    // isDeny takes part, so an allowing and a denying entry with the same rule normally land on
    // different hashes.
    return hashOptional(entry.configPath, qHashMulti(seed, entry.rule, entry.source, entry.isDeny));
}

} // namespace qm
