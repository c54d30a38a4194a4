#include "agents/opencode/opencode_session_reader.h"

#include "agents/agent_input_discovery.h"
#include "agents/opencode/opencode_activity_reader.h"
#include "agents/opencode/opencode_sqlite_store.h"
#include "base/characters.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace qm {

namespace {

// Bounds the search, not just the result: a project whose sessions all lie behind the 80 most
// recently updated root sessions is not found.
constexpr int sessionCandidateLimit = 80;
// Counted over all text parts of the prompt together, not for each part.
constexpr qsizetype promptCharacterBudget = 2000;

bool hasAll(const QSet<QString> &columns, std::initializer_list<const char *> required)
{
    for (const char *name : required) {
        if (!columns.contains(QLatin1StringView(name)))
            return false;
    }
    return true;
}

} // namespace

// These columns are named outright in the queries, with no substitute, so without any of them
// nothing is read. Other session columns may be absent, because the candidate query fills in for
// them.
bool OpenCodeSessionReader::requiredSchemaIsAvailable() const
{
    const OpenCodeSchemaInfo &schema = m_store.schema();
    return hasAll(schema.sessions, {"id", "directory", "time_updated"})
        && hasAll(schema.messages, {"id", "session_id", "data"}) && hasAll(schema.parts, {"id", "message_id", "data"});
}

std::optional<OpenCodeSessionRecord> OpenCodeSessionReader::latestSession(const QString &projectPath) const
{
    if (!requiredSchemaIsAvailable())
        return std::nullopt;
    // The project path is normalized here and each session folder during matching, since the two
    // are compared as text.
    const auto session = matchingSession(normalizedPath(projectPath));
    if (!session)
        return std::nullopt;
    return makeRecord(*session);
}

QString OpenCodeSessionReader::normalizedPath(const QString &path)
{
    // A relative path is taken from the process's current directory. "/work/app/../app/" becomes
    // "/work/app"; symbolic links are not resolved, so two names for one folder stay different.
    QString cleaned = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // The size test keeps the root "/" from being cut down to an empty path.
    while (cleaned.size() > 1 && cleaned.endsWith(u'/'))
        cleaned.chop(1);
    return cleaned;
}

QString OpenCodeSessionReader::sessionCandidatesSQL(const QString &rootFilter) const
{
    const QSet<QString> &columns = m_store.schema().sessions;
    // A missing column is replaced by a constant in the same place. Without "title" the query
    // selects NULL there and "model" is still column 3, which the row reader depends on.
    const auto column = [&columns](const char *name, const char *replacement) {
        const QString wanted = QString::fromLatin1(name);
        return columns.contains(wanted) ? wanted : QString::fromLatin1(replacement);
    };
    const QString separator = QStringLiteral(",\n    ");
    // The order of the selected columns must match the numbers used in sessionCandidate(). Newest
    // first matters too: matching takes the first fit, and the limit must drop the oldest
    // sessions.
    return QStringLiteral("SELECT\n    id,\n    directory,\n    ") + column("title", "NULL") + separator
        + column("model", "NULL") + separator + column("permission", "NULL") + separator + column("agent", "NULL")
        + separator + column("summary_files", "0") + separator + column("time_created", "0")
        + QStringLiteral(",\n    time_updated,\n    ") + column("time_archived", "0") + QStringLiteral("\nFROM session\n")
        + rootFilter + QStringLiteral("\nORDER BY time_updated DESC\nLIMIT ") + QString::number(sessionCandidateLimit);
}

QList<OpenCodeSessionCandidate> OpenCodeSessionReader::sessionCandidates() const
{
    // Sub-sessions (a task's own conversation) never stand for the project.
    const QString rootFilter = m_store.schema().sessions.contains(QStringLiteral("parent_id"))
        ? QStringLiteral("WHERE parent_id IS NULL OR parent_id = ''")
        : QString();
    SqliteStatement statement = m_store.prepare(sessionCandidatesSQL(rootFilter));
    QList<OpenCodeSessionCandidate> candidates;
    if (!statement.isValid())
        return candidates;
    while (statement.step() == SqliteStatement::Step::Row) {
        // A row without an id or folder is skipped but has already used up one of the rows the
        // limit allows.
        if (auto candidate = sessionCandidate(statement))
            candidates.append(std::move(*candidate));
    }
    return candidates;
}

std::optional<OpenCodeSessionCandidate> OpenCodeSessionReader::sessionCandidate(const SqliteStatement &row)
{
    const auto id = OpenCodeSQLiteStore::string(0, row);
    const auto directory = OpenCodeSQLiteStore::string(1, row);
    if (!id || !directory)
        return std::nullopt;
    OpenCodeSessionCandidate candidate;
    candidate.sessionID = *id;
    candidate.cwd = *directory;
    candidate.title = OpenCodeSQLiteStore::string(2, row);
    candidate.model = OpenCodeSQLiteStore::string(3, row);
    candidate.permission = OpenCodeSQLiteStore::string(4, row);
    candidate.agent = OpenCodeSQLiteStore::string(5, row);
    // A count of 0 or NULL is stored as no count, which makes makeRecord() count the files from
    // the patches instead.
    const qint64 changedFiles = row.isNull(6) ? 0 : row.integer(6);
    if (changedFiles >= 1)
        candidate.changedFileCount = changedFiles;
    candidate.startedAt = OpenCodeSQLiteStore::millisecondsDate(7, row);
    candidate.updatedAt = OpenCodeSQLiteStore::millisecondsDate(8, row);
    candidate.isArchived = !row.isNull(9) && row.integer(9) > 0;
    return candidate;
}

std::optional<OpenCodeSessionCandidate> OpenCodeSessionReader::matchingSession(const QString &projectPath) const
{
    const QList<OpenCodeSessionCandidate> candidates = sessionCandidates();
    // Exact matches are tried over the whole list before related folders. For project "/work/app",
    // an older session in "/work/app" beats a newer one in "/work/app/src".
    for (const OpenCodeSessionCandidate &candidate : candidates) {
        if (normalizedPath(candidate.cwd) == projectPath)
            return candidate;
    }
    for (const OpenCodeSessionCandidate &candidate : candidates) {
        const QString cwd = normalizedPath(candidate.cwd);
        // Accepts a session folder below the project or above it. The added slash makes the match
        // end at a folder boundary, so "/work/app2" does not match "/work/app".
        if (cwd.startsWith(projectPath + u'/') || projectPath.startsWith(cwd + u'/'))
            return candidate;
    }
    return std::nullopt;
}

OpenCodeMessageSummary OpenCodeSessionReader::loadMessageSummary(const QString &sessionID) const
{
    // Without a creation time, rowid stands in as the order of insertion. The descending order is
    // what lets the first value met count as the newest.
    const QString order = m_store.schema().messages.contains(QStringLiteral("time_created"))
        ? QStringLiteral("time_created")
        : QStringLiteral("rowid");
    // updateMessageSummary() reads these columns by number: 0 is the id, 1 the role, 2 to 5 the
    // model candidates, 6 and 7 the mode candidates and 8 the token total.
    SqliteStatement statement = m_store.prepare(QStringLiteral("SELECT\n"
                                                               "    id,\n"
                                                               "    json_extract(data, '$.role'),\n"
                                                               "    json_extract(data, '$.modelID'),\n"
                                                               "    json_extract(data, '$.model.modelID'),\n"
                                                               "    json_extract(data, '$.providerID'),\n"
                                                               "    json_extract(data, '$.model.providerID'),\n"
                                                               "    json_extract(data, '$.mode'),\n"
                                                               "    json_extract(data, '$.agent'),\n"
                                                               "    json_extract(data, '$.tokens.total')\n"
                                                               "FROM message\n"
                                                               // json_extract fails the whole query on one
                                                               // message whose data is not JSON.
                                                               "WHERE session_id = ? AND json_valid(data)\n"
                                                               "ORDER BY ")
                                                + order + QStringLiteral(" DESC, id DESC"));
    OpenCodeMessageSummary summary;
    if (!statement.isValid())
        return summary;
    statement.bind(1, sessionID);
    // Carried from row to row and used after the loop, so that prompt text is loaded for one
    // message and not for each user message passed.
    std::optional<QString> latestUserMessageID;
    while (statement.step() == SqliteStatement::Step::Row)
        updateMessageSummary(summary, latestUserMessageID, statement);
    // Only the newest user message is asked. If it holds no text, there is no last prompt, even
    // when older messages have one.
    if (latestUserMessageID)
        summary.lastPrompt = loadTextParts(*latestUserMessageID);
    return summary;
}

void OpenCodeSessionReader::updateMessageSummary(OpenCodeMessageSummary &summary,
                                                 std::optional<QString> &latestUserMessageID,
                                                 const SqliteStatement &row)
{
    // A message without a role is not counted, and one with a role other than these two changes
    // nothing.
    const auto role = OpenCodeSQLiteStore::string(1, row);
    if (!role)
        return;
    // Rows come newest first, so the first value seen of each is the newest.
    if (*role == u"user") {
        ++summary.userCount;
        if (!latestUserMessageID)
            latestUserMessageID = OpenCodeSQLiteStore::string(0, row);
    } else if (*role == u"assistant") {
        ++summary.assistantCount;
        if (!summary.model) {
            // Both model ids are tried before both provider ids, but within one message: if the
            // newest assistant message names only a provider, that is kept over a model id in an
            // older message.
            for (int column = 2; column <= 5 && !summary.model; ++column)
                summary.model = OpenCodeSQLiteStore::string(column, row);
        }
        if (!summary.mode) {
            summary.mode = OpenCodeSQLiteStore::string(6, row);
            if (!summary.mode)
                summary.mode = OpenCodeSQLiteStore::string(7, row);
        }
        // A total of 0 or NULL is passed over, so the search goes on to older messages: with 0 in
        // the newest and 45200 in the one before, the result is 45200.
        if (!summary.contextTokens && !row.isNull(8) && row.integer(8) >= 1)
            summary.contextTokens = row.integer(8);
    }
}

std::optional<QString> OpenCodeSessionReader::loadTextParts(const QString &messageID) const
{
    // The CASE makes sure json_extract sees only valid JSON in the filter. SQLite does not promise
    // to test the terms of an AND in written order, so a plain json_valid(data) AND would not
    // guarantee that.
    SqliteStatement statement = m_store.prepare(QStringLiteral("SELECT json_extract(data, '$.text')\n"
                                                               "FROM part\n"
                                                               "WHERE message_id = ?\n"
                                                               "    AND CASE WHEN json_valid(data) THEN json_extract(data, '$.type') END = 'text'\n"
                                                               "ORDER BY id"));
    if (!statement.isValid())
        return std::nullopt;
    statement.bind(1, messageID);
    qsizetype budget = promptCharacterBudget;
    QStringList pieces;
    // With parts of 1500 and 900 characters the first leaves a budget of 500, the second is cut to
    // 500, and the loop ends without fetching another row. The line breaks added when joining are
    // not charged to the budget.
    while (budget >= 1 && statement.step() == SqliteStatement::Step::Row) {
        const auto text = OpenCodeSQLiteStore::string(0, statement);
        if (!text)
            continue;
        const QString piece = prefixCharacters(*text, budget);
        budget -= characterCount(piece);
        pieces.append(piece);
    }
    // Trimmed only after joining, so parts that hold nothing but whitespace together count as no
    // prompt.
    const QString joined = pieces.join(u'\n').trimmed();
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

// Plain text is returned as it is, and so is text that starts with "{" but does not parse to an
// object. An object with id "m1" and providerID "p" gives "m1".
std::optional<QString> OpenCodeSessionReader::modelName(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    if (!stored->startsWith(u'{'))
        return stored;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isObject())
        return stored;
    const QJsonObject object = document.object();
    std::optional<QString> model;
    if (object.value(QLatin1StringView("id")).isString())
        model = object.value(QLatin1StringView("id")).toString();
    else if (object.value(QLatin1StringView("modelID")).isString())
        model = object.value(QLatin1StringView("modelID")).toString();
    // An empty model text is not accepted; the provider is used in its place if there is one.
    if (model && !model->isEmpty())
        return model;
    if (object.value(QLatin1StringView("providerID")).isString())
        return object.value(QLatin1StringView("providerID")).toString();
    return std::nullopt;
}

OpenCodeSessionRecord OpenCodeSessionReader::makeRecord(const OpenCodeSessionCandidate &session) const
{
    const OpenCodeMessageSummary summary = loadMessageSummary(session.sessionID);
    // Works on the same open store through a reference, so the store must outlive both readers.
    const OpenCodeActivityReader activity(m_store);
    // The fallback date for tool calls is not optional, so a session without an update time
    // supplies the distant past.
    const OpenCodeToolCallResult toolCalls = activity.loadToolCalls(
        session.sessionID, session.cwd, session.updatedAt.value_or(AgentContext::distantPast()));

    OpenCodeSessionRecord record;
    record.sessionID = session.sessionID;
    record.cwd = session.cwd;
    record.title = session.title;
    record.changedFileCount = session.changedFileCount;
    // The count stored with the session wins; the patches are examined only when it is absent.
    if (!record.changedFileCount)
        record.changedFileCount = activity.loadChangedFileCount(session.sessionID);
    // What the newest assistant messages report is preferred; the model stored with the session
    // serves when they name none.
    record.model = summary.model ? summary.model : modelName(session.model);
    record.mode = summary.mode;
    if (!record.mode) {
        // A permission stored as a JSON rule set names no mode; the agent does.
        if (session.permission && !session.permission->startsWith(u'{') && !session.permission->startsWith(u'['))
            record.mode = session.permission;
        else
            record.mode = session.agent;
    }
    record.lastPrompt = summary.lastPrompt;
    record.contextTokens = summary.contextTokens;
    record.startedAt = session.startedAt;
    record.updatedAt = session.updatedAt;
    record.isArchived = session.isArchived;
    record.userMessageCount = summary.userCount;
    record.assistantMessageCount = summary.assistantCount;
    // The total can exceed the length of the list below, which is capped, so the two must not be
    // derived from each other.
    record.toolCallCount = toolCalls.totalCount;
    record.toolCalls = toolCalls.calls;
    record.todos = activity.loadTodos(session.sessionID);
    return record;
}

} // namespace qm
