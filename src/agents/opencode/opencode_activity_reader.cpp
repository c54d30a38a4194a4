#include "agents/opencode/opencode_activity_reader.h"

#include "agents/opencode/opencode_sqlite_store.h"
#include "base/characters.h"
#include "probes/text_lines.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <algorithm>

namespace qm {

namespace {

constexpr int toolCallLimit = 120;
constexpr int patchPartLimit = 1000;
constexpr int todoLimit = 40;
constexpr qsizetype detailCharacterLimit = 320;

// A part whose data is not JSON would make json_extract fail the whole query; such a part
// simply matches no type. CASE, unlike AND, is sure to test before it extracts.
QString partTypeIs(QLatin1StringView type)
{
    // The type is pasted into the SQL unescaped, so pass only fixed words without quotes. For data
    // that is not JSON the CASE has no ELSE and gives NULL, which equals nothing, so WHERE drops
    // the row.
    return QStringLiteral("CASE WHEN json_valid(p.data) THEN json_extract(p.data, '$.type') END = '") + type
        + u'\'';
}

} // namespace

QString OpenCodeActivityReader::sessionJoin() const
{
    // Older databases keep no session id on parts; the message table links them.
    if (m_store.schema().parts.contains(QStringLiteral("session_id")))
        return QString();
    return QStringLiteral("JOIN message m ON m.id = p.message_id");
}

QString OpenCodeActivityReader::sessionCondition() const
{
    // The alias m exists only when sessionJoin adds the message table, so both functions must keep
    // testing the same column.
    return m_store.schema().parts.contains(QStringLiteral("session_id")) ? QStringLiteral("p.session_id = ?")
                                                                         : QStringLiteral("m.session_id = ?");
}

QString OpenCodeActivityReader::toolCallsSQL() const
{
    // Without time_created the start time may come out as NULL, which loadToolCalls replaces with
    // its fallback timestamp, and the rows are ordered by rowid instead.
    const bool hasTime = m_store.schema().parts.contains(QStringLiteral("time_created"));
    const QString fallbackTime = hasTime ? QStringLiteral("p.time_created") : QStringLiteral("NULL");
    const QString sortKey = hasTime ? QStringLiteral("p.time_created") : QStringLiteral("p.rowid");
    // loadToolCalls reads these columns by position, 0 to 6, so a change of order here must be
    // made there too. The detail is the first value that is not NULL: a call without title,
    // description or paths shows its command. The window count is worked out before LIMIT applies,
    // so for 300 matching calls each of the 120 rows carries 300. Sorting by id as well gives
    // calls with equal times a fixed order.
    return QStringLiteral("SELECT\n"
                          "    json_extract(p.data, '$.callID'),\n"
                          "    json_extract(p.data, '$.tool'),\n"
                          "    json_extract(p.data, '$.state.status'),\n"
                          "    COALESCE(\n"
                          "        json_extract(p.data, '$.state.title'),\n"
                          "        json_extract(p.data, '$.state.input.description'),\n"
                          "        json_extract(p.data, '$.state.input.filePath'),\n"
                          "        json_extract(p.data, '$.state.input.path'),\n"
                          "        json_extract(p.data, '$.state.input.command'),\n"
                          "        json_extract(p.data, '$.state.input.pattern')\n"
                          "    ),\n"
                          "    COALESCE(json_extract(p.data, '$.state.time.start'), ")
        + fallbackTime
        + QStringLiteral("),\n"
                         "    json_extract(p.data, '$.state.input.workdir'),\n"
                         "    count(*) OVER ()\n"
                         "FROM part p\n")
        + sessionJoin() + QStringLiteral("\nWHERE ") + sessionCondition()
        + QStringLiteral(" AND ") + partTypeIs(QLatin1StringView("tool")) + QStringLiteral("\nORDER BY ") + sortKey
        + QStringLiteral(" DESC, p.id DESC\nLIMIT ") + QString::number(toolCallLimit);
}

OpenCodeToolCallResult OpenCodeActivityReader::loadToolCalls(const QString &sessionID, const QString &fallbackCWD,
                                                             Date fallbackTimestamp) const
{
    OpenCodeToolCallResult result;
    SqliteStatement statement = m_store.prepare(toolCallsSQL());
    if (!statement.isValid())
        return result;
    statement.bind(1, sessionID);
    // A step that fails (the database stayed busy) ends the loop with the rows read so far.
    while (statement.step() == SqliteStatement::Step::Row) {
        OpenCodeToolCallRecord call;
        call.name = displayToolName(OpenCodeSQLiteStore::string(1, statement).value_or(QStringLiteral("tool")));
        call.detail = compactDetail(OpenCodeSQLiteStore::string(3, statement).value_or(QString()));
        call.timestamp = OpenCodeSQLiteStore::millisecondsDate(4, statement).value_or(fallbackTimestamp);
        call.id = OpenCodeSQLiteStore::string(0, statement);
        call.status = toolCallStatus(OpenCodeSQLiteStore::string(2, statement));
        call.cwd = OpenCodeSQLiteStore::string(5, statement).value_or(fallbackCWD);
        result.calls.append(std::move(call));
        // Each row repeats the same total, so overwriting it is harmless. Without rows the total
        // keeps its initial value.
        result.totalCount = statement.isNull(6) ? 0 : statement.integer(6);
    }
    return result;
}

QString OpenCodeActivityReader::changedFilesSQL() const
{
    // The limit counts patch parts, not files; one part can name several files.
    return QStringLiteral("SELECT json_extract(p.data, '$.files')\nFROM part p\n") + sessionJoin()
        + QStringLiteral("\nWHERE ") + sessionCondition()
        + QStringLiteral(" AND ") + partTypeIs(QLatin1StringView("patch")) + QStringLiteral("\nLIMIT ")
        + QString::number(patchPartLimit);
}

std::optional<qint64> OpenCodeActivityReader::loadChangedFileCount(const QString &sessionID) const
{
    SqliteStatement statement = m_store.prepare(changedFilesSQL());
    if (!statement.isValid())
        return std::nullopt;
    statement.bind(1, sessionID);
    // A set, so that a file patched more than once counts once: parts listing ["a","b"] and ["b"]
    // give 2.
    QSet<QString> paths;
    while (statement.step() == SqliteStatement::Step::Row) {
        const auto text = OpenCodeSQLiteStore::string(0, statement);
        if (!text)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        if (!document.isArray())
            continue;
        const QJsonArray files = document.array();
        const bool allTexts = std::all_of(files.begin(), files.end(), [](const QJsonValue &v) { return v.isString(); });
        // One entry that is not text discards the whole part, including its valid paths. An empty
        // array passes the test and adds nothing.
        if (!allTexts)
            continue;
        for (const QJsonValue &file : files)
            paths.insert(file.toString());
    }
    // No paths means no count, so callers get nullopt and never 0.
    if (paths.isEmpty())
        return std::nullopt;
    return qint64(paths.size());
}

QList<OpenCodeTodoRecord> OpenCodeActivityReader::loadTodos(const QString &sessionID) const
{
    const QSet<QString> &columns = m_store.schema().todos;
    for (const char *required : {"session_id", "content", "status"}) {
        if (!columns.contains(QLatin1StringView(required)))
            return {};
    }
    const QString order = columns.contains(QStringLiteral("position")) ? QStringLiteral("position")
                                                                        : QStringLiteral("rowid");
    SqliteStatement statement = m_store.prepare(QStringLiteral("SELECT content, status\nFROM todo\nWHERE session_id = ?\nORDER BY ")
                                                + order + QStringLiteral("\nLIMIT ") + QString::number(todoLimit));
    if (!statement.isValid())
        return {};
    statement.bind(1, sessionID);
    QList<OpenCodeTodoRecord> todos;
    while (statement.step() == SqliteStatement::Step::Row) {
        const auto text = OpenCodeSQLiteStore::string(0, statement);
        // A row without text is left out but has already used one of the 40 places, because LIMIT
        // applies in the query.
        if (!text)
            continue;
        todos.append({*text, todoStatus(OpenCodeSQLiteStore::string(1, statement))});
    }
    return todos;
}

QString OpenCodeActivityReader::displayToolName(const QString &name)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("bash"), QStringLiteral("Bash")}, {QStringLiteral("edit"), QStringLiteral("Edit")},
        {QStringLiteral("glob"), QStringLiteral("Glob")}, {QStringLiteral("grep"), QStringLiteral("Grep")},
        {QStringLiteral("read"), QStringLiteral("Read")}, {QStringLiteral("task"), QStringLiteral("Task")},
        {QStringLiteral("write"), QStringLiteral("Write")},
    };
    // The lookup ignores case, so "BASH" gives "Bash". Other names change only in their first
    // character: "myTool" gives "MyTool".
    const auto it = known.constFind(name.toLower());
    if (it != known.cend())
        return *it;
    // The rest starts at first.size(), not at 1, so a first character made of several UTF-16 units
    // is not cut apart.
    const QString first = prefixCharacters(name, 1);
    return first.toUpper() + name.mid(first.size());
}

QString OpenCodeActivityReader::compactDetail(const QString &text)
{
    // Stays the whole text only if the loop finds no line with content, that is, for an empty text
    // or one made up of line breaks.
    QStringView line = text;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        // Takes the first line that is not empty. For "\n\nRun  tests\nmore", the starts 0 and 1
        // give empty lines, and start 2 gives "Run  tests", which is compacted to "Run tests".
        if (end > start) {
            line = QStringView(text).mid(start, end - start);
            break;
        }
        start = end + 1;
    }
    // Every run of whitespace becomes one space.
    QString compact;
    compact.reserve(line.size());
    bool inWhitespace = false;
    for (const QChar c : line) {
        if (c.isSpace()) {
            // Only the first character of a run adds a space; the flag swallows the others until a
            // visible character resets it.
            if (!inWhitespace)
                compact.append(u' ');
            inWhitespace = true;
        } else {
            compact.append(c);
            inWhitespace = false;
        }
    }
    // A run at either end has shrunk to one space by now. It is removed before counting so that it
    // cannot push the text over the limit.
    compact = compact.trimmed();
    // The ellipsis comes on top of the limit: 321 characters become 320 plus the ellipsis, while
    // exactly 320 stay as they are.
    if (characterCount(compact) > detailCharacterLimit)
        return prefixCharacters(compact, detailCharacterLimit) + QChar(0x2026);
    return compact;
}

ToolCallStatus OpenCodeActivityReader::toolCallStatus(const std::optional<QString> &text)
{
    if (!text)
        return ToolCallStatus::unknown;
    const QString lowered = text->toLower();
    if (lowered == u"completed" || lowered == u"success" || lowered == u"succeeded")
        return ToolCallStatus::succeeded;
    if (lowered == u"error" || lowered == u"failed")
        return ToolCallStatus::failed;
    // Words for calls still under way, such as "running" or "pending", also end here, as do empty
    // texts.
    return ToolCallStatus::unknown;
}

AgentTodoStatus OpenCodeActivityReader::todoStatus(const std::optional<QString> &text)
{
    if (!text)
        return AgentTodoStatus::unknown;
    // Case is ignored and several spellings share a status: "Done" and "complete" both mean
    // completed. Unlike in toolCallStatus, "running" and "pending" have a status of their own
    // here.
    const QString lowered = text->toLower();
    if (lowered == u"completed" || lowered == u"complete" || lowered == u"done")
        return AgentTodoStatus::completed;
    if (lowered == u"in_progress" || lowered == u"in-progress" || lowered == u"running")
        return AgentTodoStatus::inProgress;
    if (lowered == u"pending" || lowered == u"todo" || lowered == u"open")
        return AgentTodoStatus::pending;
    return AgentTodoStatus::unknown;
}

} // namespace qm
