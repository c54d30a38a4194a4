#include "history/focus_history_database.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QThreadPool>

#include <tuple>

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

// Equal texts of the spans decoded together end up as one shared copy. The snapshots
// of a project repeat most of their texts from span to span (paths, pane coordinates,
// commands, the recent activities they carry), and holding each once keeps a long
// history much smaller in memory, which also makes it quicker to build.
class SharedTexts {
public:
    void share(FocusSpan &span)
    {
        share(span.enteredBecause);
        share(span.endedBecause);
        // An end snapshot equal to the start one shares its texts (cheap to compare then).
        const bool endIsStart = span.endSnapshot && *span.endSnapshot == span.startSnapshot;
        share(span.startSnapshot);
        if (endIsStart)
            span.endSnapshot = span.startSnapshot;
        else if (span.endSnapshot)
            share(*span.endSnapshot);
    }

private:
    void share(QString &text)
    {
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            text = *found;
        else
            m_texts.insert(text);
    }
    void share(std::optional<QString> &text)
    {
        if (text)
            share(*text);
    }
    // A list equal to one seen before becomes that list; otherwise its texts are shared
    // one by one and it is kept for the lists to come.
    template <typename T, typename Each>
    static void shareList(std::optional<QList<T>> &list, QSet<QList<T>> &seen, Each each)
    {
        if (!list || list->isEmpty())
            return;
        const auto found = seen.constFind(*list);
        if (found != seen.constEnd()) {
            *list = *found;
            return;
        }
        for (T &item : *list)
            each(item);
        seen.insert(*list);
    }
    void share(std::optional<QStringList> &texts)
    {
        shareList(texts, m_textLists, [this](QString &text) { share(text); });
    }
    template <typename Activity, typename Each>
    void shareEach(std::optional<QList<Activity>> &activities, Each each)
    {
        shareList(activities, std::get<QSet<QList<Activity>>>(m_activityLists), each);
    }
    void share(FocusSnapshot &s)
    {
        for (auto *text : {&s.focusIdentifier, &s.appBundleID, &s.focusTitle, &s.projectPath, &s.projectID, &s.paneID,
                           &s.sessionName, &s.windowIndex, &s.paneIndex, &s.currentPath, &s.currentCommand})
            share(*text);
        share(s.recentToolNames);
        share(s.openTodoTitles);
        share(s.changedGitFiles);
        shareEach(s.toolActivities, [this](FocusToolActivity &a) {
            share(a.id);
            share(a.toolName);
            share(a.detail);
            share(a.status);
        });
        shareEach(s.gitActivities, [this](FocusGitActivity &a) {
            share(a.id);
            share(a.fileName);
            share(a.status);
            share(a.diffPreview);
        });
        shareEach(s.commitActivities, [this](FocusCommitActivity &a) {
            share(a.id);
            share(a.summary);
        });
        shareEach(s.processActivities, [this](FocusProcessActivity &a) {
            share(a.id);
            share(a.processName);
            share(a.commandLine);
        });
        shareEach(s.goalActivities, [this](FocusGoalActivity &a) {
            share(a.id);
            share(a.title);
            share(a.status);
            share(a.detail);
        });
    }

    QSet<QString> m_texts;
    QSet<QStringList> m_textLists;
    std::tuple<QSet<QList<FocusToolActivity>>, QSet<QList<FocusGitActivity>>, QSet<QList<FocusCommitActivity>>,
               QSet<QList<FocusProcessActivity>>, QSet<QList<FocusGoalActivity>>>
        m_activityLists;
};

// Decoding the JSON is most of the work of reading a long history, so rows read in
// order on the calling thread are decoded in chunks on the thread pool and handed back
// in the same order, on the calling thread. Only a few chunks are in flight at a time:
// the raw texts of a long history are never all in memory together.
class ChunkedRowDecoder {
public:
    using Row = FocusHistoryDatabase::Row;

    explicit ChunkedRowDecoder(const std::function<void(Row &&)> &sink)
        : m_sink(sink), m_maxInFlight(2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount()))
    {
        m_items.reserve(chunkSize);
    }

    // A null text passes the row through undecoded.
    void add(Row row, QByteArray text)
    {
        m_items.append({std::move(row), std::move(text)});
        if (m_items.size() == chunkSize)
            dispatch();
    }

    // Hands over the rest; a short history is decoded right here.
    void finish()
    {
        if (m_inFlight.isEmpty()) {
            for (Row &row : decode(std::exchange(m_items, {})))
                m_sink(std::move(row));
            return;
        }
        if (!m_items.isEmpty())
            dispatch();
        while (!m_inFlight.isEmpty())
            takeOldest();
    }

private:
    static constexpr qsizetype chunkSize = 256;
    struct Item {
        Row row;
        QByteArray text;
    };

    static QList<Row> decode(QList<Item> items)
    {
        QList<Row> rows;
        rows.reserve(items.size());
        SharedTexts texts;
        for (Item &item : items) {
            if (!item.text.isNull()) {
                item.row.span = FocusSpan::fromJsonText(item.text);
                if (item.row.span)
                    texts.share(*item.row.span);
            }
            rows.append(std::move(item.row));
        }
        return rows;
    }

    void dispatch()
    {
        if (m_inFlight.size() >= m_maxInFlight)
            takeOldest();
        m_inFlight.append(QtConcurrent::run(&ChunkedRowDecoder::decode, std::exchange(m_items, {})));
        m_items.reserve(chunkSize);
    }

    void takeOldest()
    {
        for (Row &row : m_inFlight.takeFirst().takeResult())
            m_sink(std::move(row));
    }

    const std::function<void(Row &&)> &m_sink;
    qsizetype m_maxInFlight;
    QList<Item> m_items;
    QList<QFuture<QList<Row>>> m_inFlight;
};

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
    loadSpans([&](FocusSpan &&span) { spans.append(std::move(span)); }, [&](qsizetype count) { spans.reserve(count); });
    return spans;
}

void FocusHistoryDatabase::loadSpans(const std::function<void(FocusSpan &&)> &append,
                                     const std::function<void(qsizetype)> &expect) const
{
    auto connection = openDatabase();
    if (!connection)
        return;
    if (expect) {
        SqliteStatement count = connection->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
        if (count.step() == SqliteStatement::Step::Row)
            expect(count.integer(0));
    }
    const std::function<void(Row &&)> sink = [&](Row &&row) {
        if (row.span)
            append(std::move(*row.span));
    };
    ChunkedRowDecoder decoder(sink);
    SqliteStatement select = connection->prepare(QString::fromLatin1(selectSpans));
    while (select.step() == SqliteStatement::Step::Row) {
        if (!select.isNull(0))
            decoder.add(Row(), select.blob(0));
    }
    decoder.finish();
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
    QList<Row> rows;
    if (!loadRows(knownStamps, [&](Row &&row) { rows.append(std::move(row)); }))
        return std::nullopt;
    return rows;
}

bool FocusHistoryDatabase::loadRows(const QHash<QString, double> &knownStamps,
                                    const std::function<void(Row &&)> &append) const
{
    auto connection = openDatabase();
    if (!connection || !connection->exec(QStringLiteral("BEGIN")))
        return false;
    {
        SqliteStatement select = connection->prepare(
            QStringLiteral("SELECT id, updated_at, span_json FROM focus_spans ORDER BY started_at ASC, id ASC"));
        if (!select.isValid())
            return false;
        ChunkedRowDecoder decoder(append);
        SqliteStatement::Step step;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            Row row{select.text(0), select.real(1)};
            const auto known = knownStamps.constFind(row.id);
            QByteArray text;
            if (known == knownStamps.constEnd() || *known != row.updatedAt) {
                row.decoded = true;
                if (!select.isNull(2))
                    text = select.blob(2);
            }
            decoder.add(std::move(row), std::move(text));
        }
        if (step == SqliteStatement::Step::Error)
            return false;
        decoder.finish();
    }
    connection->exec(QStringLiteral("COMMIT"));
    return true;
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
