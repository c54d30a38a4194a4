#include "history/focus_history_database.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qm {

namespace {

const char *const createTable = "CREATE TABLE IF NOT EXISTS focus_spans (\n"
                                "    id TEXT PRIMARY KEY NOT NULL,\n"
                                "    started_at REAL NOT NULL,\n"
                                "    ended_at REAL,\n"
                                "    project_id TEXT,\n"
                                "    project_path TEXT,\n"
                                "    focus_source TEXT NOT NULL,\n"
                                "    focus_identifier TEXT,\n"
                                "    span_json TEXT NOT NULL,\n"
                                "    updated_at REAL NOT NULL\n"
                                ")";

const char *const createIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_focus_spans_started_at ON focus_spans(started_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_focus_spans_project_time ON focus_spans(project_id, project_path, started_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_focus_spans_source_time ON focus_spans(focus_source, started_at DESC)",
};

const char *const upsertStatement = "INSERT INTO focus_spans (\n"
                                    "    id, started_at, ended_at, project_id, project_path,\n"
                                    "    focus_source, focus_identifier, span_json, updated_at\n"
                                    ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
                                    "ON CONFLICT(id) DO UPDATE SET\n"
                                    "    started_at = excluded.started_at,\n"
                                    "    ended_at = excluded.ended_at,\n"
                                    "    project_id = excluded.project_id,\n"
                                    "    project_path = excluded.project_path,\n"
                                    "    focus_source = excluded.focus_source,\n"
                                    "    focus_identifier = excluded.focus_identifier,\n"
                                    "    span_json = excluded.span_json,\n"
                                    "    updated_at = excluded.updated_at";

const char *const selectSpans = "SELECT span_json\nFROM focus_spans\nORDER BY started_at ASC, id ASC";

} // namespace

FocusHistoryDatabase::FocusHistoryDatabase(QString databasePath, int busyTimeoutMilliseconds)
    : m_databasePath(std::move(databasePath)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds)
{
    QDir().mkpath(QFileInfo(m_databasePath).absolutePath());
    auto connection = openDatabase();
    if (!connection)
        return;
    connection->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    connection->exec(QString::fromLatin1(createTable));
    for (const char *index : createIndexes)
        connection->exec(QString::fromLatin1(index));
}

std::optional<SqliteDatabase> FocusHistoryDatabase::openDatabase() const
{
    auto connection = SqliteDatabase::open(m_databasePath, SqliteDatabase::Mode::ReadWriteCreate);
    if (connection)
        connection->setBusyTimeout(m_busyTimeoutMilliseconds);
    return connection;
}

QList<FocusSpan> FocusHistoryDatabase::loadSpans() const
{
    QList<FocusSpan> spans;
    auto connection = openDatabase();
    if (!connection)
        return spans;
    // Sized up front: growing a list of many large spans costs more than counting.
    SqliteStatement count = connection->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    if (count.step() == SqliteStatement::Step::Row)
        spans.reserve(count.integer(0));
    SqliteStatement select = connection->prepare(QString::fromLatin1(selectSpans));
    while (select.step() == SqliteStatement::Step::Row) {
        if (select.isNull(0))
            continue;
        if (auto span = FocusSpan::fromJsonText(select.blob(0)))
            spans.append(std::move(*span));
    }
    return spans;
}

std::optional<SqliteDatabase> FocusHistoryDatabase::openWriterConnection() const
{
    auto connection = openDatabase();
    if (connection)
        connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return connection;
}

bool FocusHistoryDatabase::insert(const QList<FocusSpan> &spans, SqliteDatabase &connection)
{
    SqliteStatement upsert = connection.prepare(QString::fromLatin1(upsertStatement));
    if (!upsert.isValid())
        return false;
    for (const FocusSpan &span : spans) {
        upsert.reset();
        const FocusSnapshot &start = span.startSnapshot;
        upsert.bind(1, span.id);
        upsert.bind(2, span.startedAt.secondsSince1970());
        if (span.endedAt)
            upsert.bind(3, span.endedAt->secondsSince1970());
        else
            upsert.bindNull(3);
        upsert.bind(4, start.projectID);
        upsert.bind(5, start.projectPath);
        upsert.bind(6, rawValue(start.focusSource));
        upsert.bind(7, start.focusIdentifier);
        upsert.bind(8, QString::fromUtf8(span.toJsonText()));
        upsert.bind(9, Date::now().secondsSince1970());
        if (upsert.step() != SqliteStatement::Step::Done)
            return false;
    }
    return true;
}

bool FocusHistoryDatabase::writeTransaction(SqliteDatabase &connection,
                                            const std::function<bool(SqliteDatabase &)> &body)
{
    if (!connection.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")))
        return false;
    if (body(connection) && connection.exec(QStringLiteral("COMMIT")))
        return true;
    connection.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool FocusHistoryDatabase::writeTransaction(const std::function<bool(SqliteDatabase &)> &body) const
{
    auto connection = openDatabase();
    return connection && writeTransaction(*connection, body);
}

bool FocusHistoryDatabase::upsertSpans(const QList<FocusSpan> &spans) const
{
    return writeTransaction([&](SqliteDatabase &connection) { return insert(spans, connection); });
}

bool FocusHistoryDatabase::replaceAllSpans(const QList<FocusSpan> &spans) const
{
    return writeTransaction([&](SqliteDatabase &connection) {
        return connection.exec(QStringLiteral("DELETE FROM focus_spans")) && insert(spans, connection);
    });
}

bool FocusHistoryDatabase::applyChanges(const QList<FocusSpan> &spans, const QStringList &deletedIDs) const
{
    auto connection = openDatabase();
    return connection && applyChanges(*connection, spans, deletedIDs);
}

bool FocusHistoryDatabase::applyChanges(SqliteDatabase &connection, const QList<FocusSpan> &spans,
                                        const QStringList &deletedIDs)
{
    return writeTransaction(connection, [&](SqliteDatabase &db) {
        if (!deletedIDs.isEmpty()) {
            SqliteStatement remove = db.prepare(QStringLiteral("DELETE FROM focus_spans WHERE id = ?"));
            for (const QString &id : deletedIDs) {
                remove.reset();
                remove.bind(1, id);
                if (remove.step() != SqliteStatement::Step::Done)
                    return false;
            }
        }
        return insert(spans, db);
    });
}

std::optional<QList<FocusHistoryDatabase::Row>> FocusHistoryDatabase::loadRows(const QHash<QString, double> &knownStamps) const
{
    auto connection = openDatabase();
    if (!connection || !connection->exec(QStringLiteral("BEGIN")))
        return std::nullopt;
    QList<Row> rows;
    {
        SqliteStatement count = connection->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
        if (count.step() == SqliteStatement::Step::Row)
            rows.reserve(count.integer(0));
        SqliteStatement stamps = connection->prepare(
            QStringLiteral("SELECT id, updated_at FROM focus_spans ORDER BY started_at ASC, id ASC"));
        SqliteStatement select = connection->prepare(QStringLiteral("SELECT span_json FROM focus_spans WHERE id = ?"));
        if (!stamps.isValid() || !select.isValid())
            return std::nullopt;
        SqliteStatement::Step step;
        while ((step = stamps.step()) == SqliteStatement::Step::Row) {
            Row row{stamps.text(0), stamps.real(1)};
            const auto known = knownStamps.constFind(row.id);
            if (known == knownStamps.constEnd() || *known != row.updatedAt) {
                row.decoded = true;
                select.reset();
                select.bind(1, row.id);
                if (select.step() == SqliteStatement::Step::Row && !select.isNull(0))
                    row.span = FocusSpan::fromJsonText(select.blob(0));
            }
            rows.append(std::move(row));
        }
        if (step == SqliteStatement::Step::Error)
            return std::nullopt;
    }
    connection->exec(QStringLiteral("COMMIT"));
    return rows;
}

std::optional<qint64> FocusHistoryDatabase::dataVersion()
{
    if (!m_versionConnection) {
        m_versionConnection = openDatabase();
        if (!m_versionConnection)
            return std::nullopt;
    }
    SqliteStatement pragma = m_versionConnection->prepare(QStringLiteral("PRAGMA data_version"));
    if (pragma.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return pragma.integer(0);
}

} // namespace qm
