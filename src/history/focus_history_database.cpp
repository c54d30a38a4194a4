#include "history/focus_history_database.h"

#include "base/non_regular_file_text.h"
#include "base/private_data_folder.h"
#include "history/focus_history_repair.h"
#include "history/focus_span_row_salvage.h"
#include "platform/batch_thread_scheduling.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The insert of a span's row, and what becomes of a row of that id already there.
QString insertSpanRow(QLatin1StringView onConflict)
{
    return QStringLiteral("INSERT INTO focus_spans (\n"
                          "    id, started_at, ended_at, project_id, project_path,\n"
                          "    focus_source, focus_identifier, span_json, updated_at\n"
                          ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)\n")
        + onConflict;
}

const QLatin1StringView replacingRow("ON CONFLICT(id) DO UPDATE SET\n"
                                     "    started_at = excluded.started_at,\n"
                                     "    ended_at = excluded.ended_at,\n"
                                     "    project_id = excluded.project_id,\n"
                                     "    project_path = excluded.project_path,\n"
                                     "    focus_source = excluded.focus_source,\n"
                                     "    focus_identifier = excluded.focus_identifier,\n"
                                     "    span_json = excluded.span_json,\n"
                                     "    updated_at = excluded.updated_at");

// A copy of a span the table lacks: a row of that id already there (one this version
// cannot decode) stays as it is.
const QLatin1StringView keepingRow("ON CONFLICT(id) DO NOTHING");

// Whether a row's text is some version's span of `id`: a JSON object whose id is that id.
// A newer version's span that this one cannot decode is one; damaged bytes, or another
// span's text, are not, and hold nothing of it.
bool holdsSpanOf(const QByteArray &spanJSON, const QString &id)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(spanJSON, &error);
    return error.error == QJsonParseError::NoError && document.isObject()
        && document.object().value(QLatin1String("id")).toString().compare(id, Qt::CaseInsensitive) == 0;
}

// A closed copy of a span the table holds open closes that row (the copy is the later
// state of it), and no other.
const QLatin1StringView onlyOpenRow("\nWHERE focus_spans.ended_at IS NULL");

const char *const selectSpans = "SELECT span_json\nFROM focus_spans\nORDER BY started_at ASC, id ASC";

// Every row's stamps in table order, for a process that follows another's writes.
const char *const selectRowStamps =
    "SELECT rowid, id, started_at, updated_at FROM focus_spans ORDER BY started_at ASC, id ASC";

// Made by the process that writes the history: with it the stamps of 100,000 rows are
// read from a few hundred index pages instead of every page of the table.
const char *const rowStampIndex =
    "CREATE INDEX IF NOT EXISTS idx_focus_spans_row_stamps ON focus_spans(started_at, id, updated_at)";

// The ids of spans the history removed (a shorter retention, the cap), so that no copy of
// one brings it back: the JSON copies a start imports and the carried files it merges
// may hold any of them. Made by the first deletion; a reading process never makes it.
const char *const createRemovalsTable =
    "CREATE TABLE IF NOT EXISTS focus_span_removals (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID";

// The first column of every row `sql` selects, as text; nothing when the select fails.
std::optional<QStringList> firstColumnTexts(SqliteDatabase &connection, const QString &sql)
{
    SqliteStatement select = connection.prepare(sql);
    QStringList texts;
    SqliteStatement::Step step = SqliteStatement::Step::Error;
    while (select.isValid() && (step = select.step()) == SqliteStatement::Step::Row)
        texts.append(select.text(0));
    if (step != SqliteStatement::Step::Done)
        return std::nullopt;
    return texts;
}

// Runs `sql`, which takes one id, for each of `ids`; false at the first that fails.
bool runForEachID(SqliteDatabase &connection, const QString &sql, const QStringList &ids)
{
    SqliteStatement statement = connection.prepare(sql);
    for (const QString &id : ids) {
        statement.reset();
        statement.bind(1, id);
        if (statement.step() != SqliteStatement::Step::Done)
            return false;
    }
    return true;
}

// The order of the table and of the index above: start, then the id's bytes (SQLite's
// binary collation).
int rowKeyCompare(double startedAt, QByteArrayView id, double otherStartedAt, QByteArrayView otherID)
{
    if (startedAt != otherStartedAt)
        return startedAt < otherStartedAt ? -1 : 1;
    return id.compare(otherID);
}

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
        // An end snapshot equal to the start one is held once (FocusSpan::fromJson); it
        // lets go while the texts are shared, so that the change needs no copy.
        const bool endIsStart = span.endSnapshot && span.endSnapshot == span.startSnapshot;
        if (endIsStart)
            span.endSnapshot.reset();
        share(span.startSnapshot);
        if (endIsStart)
            span.endSnapshot = span.startSnapshot;
        else if (span.endSnapshot)
            share(span.endSnapshot);
    }

private:
    // A target the user came back to with nothing changed there repeats its last
    // snapshot: that one is held once, else its texts are shared.
    void share(FocusSpanSnapshot &snapshot)
    {
        FocusSpanSnapshot &last = m_lastSnapshots[snapshot->focusIdentifier.value_or(QString())];
        if (last && last == snapshot) {
            snapshot = last;
            return;
        }
        share(snapshot.edit());
        last = snapshot;
    }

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

    QHash<QString, FocusSpanSnapshot> m_lastSnapshots; // by focus identifier
    QSet<QString> m_texts;
    QSet<QStringList> m_textLists;
    std::tuple<QSet<QList<FocusToolActivity>>, QSet<QList<FocusGitActivity>>, QSet<QList<FocusCommitActivity>>,
               QSet<QList<FocusProcessActivity>>, QSet<QList<FocusGoalActivity>>>
        m_activityLists;
};

// The HandOverWatch alive, if any.
std::atomic<const std::function<void()> *> g_handOverWatch = nullptr;

// Decoding the JSON is most of the work of reading a long history, so texts read in
// order on the calling thread are decoded in chunks on a pool of the decoder's own and
// handed back in the same order, on the calling thread. Only a few chunks are in flight
// at a time: the raw texts of a long history are never all in memory together. The
// pool's threads are scheduled as bulk work: at start they take every core while the
// panel paints for the first time, and give way to it.
// A quit (`stop`) ends the decoding at the next span: what is left is dropped, nothing
// more is handed over, and interrupted() says that the spans handed over are not all.
class ChunkedSpanDecoder {
public:
    using Sink = std::function<void(std::optional<FocusSpan> &&)>;

    ChunkedSpanDecoder(const Sink &sink, const CancelToken &stop)
        : m_sink(sink), m_stop(stop), m_maxInFlight(2 * std::max(1, m_pool.maxThreadCount()))
    {
        m_texts.reserve(chunkSize);
    }

    // A null text comes back as no span.
    void add(QByteArray text)
    {
        if (stopped())
            return;
        m_texts.append(std::move(text));
        if (m_texts.size() == chunkSize)
            dispatch();
    }

    // Hands over the rest; a short history is decoded right here.
    void finish()
    {
        if (stopped()) {
            m_texts.clear();
        } else if (m_inFlight.isEmpty()) {
            hand(decode(std::exchange(m_texts, {}), m_stop));
            return;
        } else if (!m_texts.isEmpty()) {
            dispatch();
        }
        while (!m_inFlight.isEmpty())
            takeOldest();
    }

    bool interrupted() const { return m_interrupted; }

private:
    static constexpr qsizetype chunkSize = 256;

    // Once stopped, stays so: the texts still to come are not decoded.
    bool stopped()
    {
        m_interrupted = m_interrupted || m_stop.isCancelled();
        return m_interrupted;
    }

    static QList<std::optional<FocusSpan>> decode(QList<QByteArray> texts, const CancelToken &stop)
    {
        QList<std::optional<FocusSpan>> spans;
        spans.reserve(texts.size());
        SharedTexts shared;
        for (const QByteArray &text : std::as_const(texts)) {
            if (stop.isCancelled())
                break;
            std::optional<FocusSpan> span;
            if (!text.isNull()) {
                span = FocusSpan::fromJsonText(text);
                if (span)
                    shared.share(*span);
            }
            spans.append(std::move(span));
        }
        return spans;
    }

    static QList<std::optional<FocusSpan>> decodeInPool(QList<QByteArray> texts, const CancelToken &stop)
    {
        thread_local bool scheduled = false;
        if (!std::exchange(scheduled, true))
            scheduleCurrentThreadAsBatchWork();
        return decode(std::move(texts), stop);
    }

    void dispatch()
    {
        if (m_inFlight.size() >= m_maxInFlight)
            takeOldest();
        m_inFlight.append(
            QtConcurrent::run(&m_pool, &ChunkedSpanDecoder::decodeInPool, std::exchange(m_texts, {}), m_stop));
        m_texts.reserve(chunkSize);
    }

    void takeOldest() { hand(m_inFlight.takeFirst().takeResult()); }

    // A chunk the stop cut short is dropped with the rest; a quit that comes while the
    // sink takes a chunk ends it there.
    void hand(QList<std::optional<FocusSpan>> spans)
    {
        for (auto &span : spans) {
            if (stopped())
                return;
            if (const auto *watch = g_handOverWatch.load(std::memory_order_acquire))
                (*watch)();
            m_sink(std::move(span));
        }
    }

    QThreadPool m_pool; // before m_maxInFlight, which is taken from its size
    const Sink &m_sink;
    const CancelToken m_stop;
    bool m_interrupted = false;
    qsizetype m_maxInFlight;
    QList<QByteArray> m_texts;
    QList<QFuture<QList<std::optional<FocusSpan>>>> m_inFlight;
};

// The largest map SQLite takes (it lowers larger requests to its own limit, 2 GB
// here), far more than a history at its cap fills.
constexpr qint64 mappedReadBytes = 2147418112;

} // namespace

FocusHistoryDatabase::FocusHistoryDatabase(QString databasePath, int busyTimeoutMilliseconds, Preparing preparing,
                                           Repairs repairs)
    : m_databasePath(std::move(databasePath)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds), m_repairs(repairs)
{
    if (preparing == Preparing::atOnce)
        prepare();
}

namespace {

// The columns every version of ours has; a newer one may add more.
const char *const ourColumns[] = {"id",           "started_at",       "ended_at",  "project_id", "project_path",
                                  "focus_source", "focus_identifier", "span_json", "updated_at"};

} // namespace

std::optional<QStringList> FocusHistoryDatabase::tableNames(SqliteDatabase &connection)
{
    return firstColumnTexts(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
}

bool FocusHistoryDatabase::hasOurColumns(const QStringList &columns)
{
    return std::all_of(std::begin(ourColumns), std::end(ourColumns),
                       [&](const char *column) { return columns.contains(QLatin1StringView(column)); });
}

FocusHistoryDatabase::Status FocusHistoryDatabase::unwritable(const QString &what) const
{
    return Status{Status::State::unwritable, m_databasePath + u' ' + what, std::nullopt};
}

FocusHistoryDatabase::Status FocusHistoryDatabase::leftDamaged(const QString &what) const
{
    return Status{Status::State::leftDamaged, m_databasePath + u' ' + what, std::nullopt};
}

FocusHistoryDatabase::Status FocusHistoryDatabase::prepare() const
{
    const QFileInfo file(m_databasePath);
    PrivateDataFolder::makeFolder(file.absolutePath());
    if (file.exists() && file.isDir())
        return unwritable(QStringLiteral("is a folder"));
    if (file.exists() && !file.isFile()) {
        const QString target = file.isSymLink() ? file.canonicalFilePath() : m_databasePath;
        const QString what = nonRegularFileText(target).value_or(QStringLiteral("is not a regular file"));
        return unwritable(file.isSymLink() ? QStringLiteral("is a symbolic link to %1, which %2").arg(target, what) : what);
    }
    if (file.exists() && !file.isWritable())
        return unwritable(QStringLiteral("is read-only"));
    // The write-ahead log and its index go beside the file.
    if (!QFileInfo(file.absolutePath()).isWritable())
        return unwritable(QStringLiteral("is in a folder that cannot be written"));
    const Inspection inspection = openAndCreateSchema();
    if (inspection.found != Found::notADatabase && inspection.found != Found::foreign)
        return statusOf(inspection);
    const QString what = inspection.found == Found::foreign ? QStringLiteral("holds another program's tables")
                                                            : QStringLiteral("is not a database");
    if (m_repairs == Repairs::never)
        return leftDamaged(what);
    const FocusHistoryRepair::Outcome moved = repair().moveAside();
    if (moved.result != FocusHistoryRepair::Outcome::Result::replaced)
        return unwritable(what + QStringLiteral(" and cannot be moved aside: ") + moved.problem);
    return statusOfRepair(moved, what);
}

FocusHistoryRepair FocusHistoryDatabase::repair() const
{
    return FocusHistoryRepair(m_databasePath, m_lockWaits);
}

namespace {

// "focus-history.unreadable-….sqlite and focus-history.carrying.sqlite"
QString fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    if (names.size() <= 1)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

FocusHistoryDatabase::Status FocusHistoryDatabase::statusOfRepair(const FocusHistoryRepair::Outcome &outcome,
                                                                  const QString &what) const
{
    using Result = FocusHistoryRepair::Outcome::Result;
    if (outcome.result == Result::replaced) {
        Status status = statusOf(openAndCreateSchema());
        if (!outcome.asidePath.isEmpty())
            status.movedAside =
                MovedAside{outcome.asidePath, outcome.carriedSpans, outcome.readSpans, outcome.mergedSpans,
                           outcome.removalsUnreadBefore, outcome.readEveryRow};
        return status;
    }
    QString problem = outcome.result == Result::interrupted
        ? what + QStringLiteral("; replacing it was interrupted")
        : what + QStringLiteral(" and could not be replaced: ") + outcome.problem;
    // Where the spans are meanwhile, when that is not the file itself.
    if (!outcome.heldIn.isEmpty() && outcome.heldIn != QStringList{m_databasePath})
        problem += QStringLiteral("; until the next start finishes, its spans are in ") + fileNames(outcome.heldIn);
    Status status = unwritable(problem);
    status.spansHeldIn = outcome.heldIn;
    status.liveFileMayBeRead = outcome.liveFileIsCarried;
    // Until a start has finished the swap, the new file is only read.
    if (status.liveFileMayBeRead)
        m_onlyRead = true;
    return status;
}

FocusHistoryDatabase::Status FocusHistoryDatabase::finishInterruptedRepair() const
{
    bool checked = false;
    qsizetype merged = 0;
    const std::optional<FocusHistoryRepair::Outcome> finished = repair().finishInterrupted(&checked, &merged);
    Status status = finished ? statusOfRepair(*finished, QStringLiteral("was damaged")) : Status{};
    // The file is opened by prepare(), after this.
    if (status.state != Status::State::unwritable)
        status.state = Status::State::ready;
    status.fileChecked = checked && status.state == Status::State::ready;
    status.mergedSpans = merged;
    return status;
}

bool FocusHistoryDatabase::createRowStampIndex(SqliteDatabase &connection)
{
    return connection.exec(QString::fromLatin1(rowStampIndex));
}

bool FocusHistoryDatabase::createSchema(SqliteDatabase &connection)
{
    if (!connection.exec(QString::fromLatin1(createTable)))
        return false;
    for (const char *index : createIndexes) {
        if (!connection.exec(QString::fromLatin1(index)))
            return false;
    }
    return true;
}

void FocusHistoryDatabase::createPrivateFile() const
{
    if (QFileInfo::exists(m_databasePath) || !PrivateDataFolder::contains(m_databasePath))
        return;
    // Made here, so SQLite finds it and gives its -wal and -shm files the same mode.
    const int fd = ::open(QFile::encodeName(m_databasePath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

FocusHistoryDatabase::Status FocusHistoryDatabase::statusOf(const Inspection &inspection) const
{
    switch (inspection.found) {
    case Found::ours: return Status{};
    case Found::locked: return Status{Status::State::locked, {}, std::nullopt};
    case Found::unwritable: return unwritable(QStringLiteral("cannot be written (") + inspection.reason + u')');
    case Found::notADatabase:
    case Found::foreign: break;
    }
    // Not ours although made a moment ago: something else writes there.
    return unwritable(QStringLiteral("cannot be made"));
}

FocusHistoryDatabase::Integrity FocusHistoryDatabase::checkIntegrity() const
{
    auto connection = openForLooking();
    if (!connection)
        return Integrity::unknown;
    // Stops at the first fault: a damaged file answers sooner.
    SqliteStatement check = connection->prepare(QStringLiteral("PRAGMA quick_check(1)"));
    if (check.step() == SqliteStatement::Step::Row)
        return check.text(0) == QLatin1StringView("ok") ? Integrity::sound : Integrity::damaged;
    // A schema that cannot be read fails the statement itself.
    return connection->lastFailure() == SqliteDatabase::Failure::notADatabase ? Integrity::damaged
                                                                              : Integrity::unknown;
}

FocusHistoryDatabase::Status FocusHistoryDatabase::replaceDamaged() const
{
    if (m_repairs == Repairs::never)
        return leftDamaged(QStringLiteral("is damaged"));
    return statusOfRepair(repair().replace(), QStringLiteral("is damaged"));
}

FocusHistoryDatabase::Inspection FocusHistoryDatabase::openAndCreateSchema() const
{
    // A file made here holds nothing but the schema made here, which may be folded in.
    const bool isNew = QFileInfo(m_databasePath).size() == 0;
    createPrivateFile();
    QString error;
    auto connection = SqliteDatabase::open(m_databasePath, SqliteDatabase::Mode::ReadWriteCreate, &error);
    if (!connection)
        return {Found::unwritable, error};
    connection->setBusyTimeout(m_busyTimeoutMilliseconds, m_lockWaits);
    connection->setCheckpointOnClose(isNew || foldsLogOnClose());
    const auto failed = [&connection]() -> Inspection {
        switch (connection->lastFailure()) {
        case SqliteDatabase::Failure::busy: return {Found::locked, {}};
        case SqliteDatabase::Failure::notADatabase: return {Found::notADatabase, {}};
        default: return {Found::unwritable, connection->lastError()};
        }
    };

    // Reading the schema is the first look at the file's content: a file that is not a
    // database fails here.
    const std::optional<QStringList> tables = tableNames(*connection);
    if (!tables)
        return failed();
    if (!tables->isEmpty()) {
        if (!tables->contains(QStringLiteral("focus_spans")))
            return {Found::foreign, {}};
        const QStringList columns = connection->tableColumns(QStringLiteral("focus_spans"));
        if (columns.isEmpty())
            return failed();
        if (!hasOurColumns(columns))
            return {Found::foreign, {}};
    }

    connection->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (!createSchema(*connection))
        return failed();
    if (connection->isReadOnly())
        return {Found::unwritable, QStringLiteral("opened read-only")};
    // Whether a write could get in: a lock held elsewhere only delays writes (and is not
    // waited for here), but a file or folder that cannot be written never takes one.
    connection->setBusyTimeout(0);
    if (!connection->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
        if (connection->lastFailure() == SqliteDatabase::Failure::busy)
            return {Found::ours, {}};
        return failed();
    }
    connection->exec(QStringLiteral("ROLLBACK"));
    return {Found::ours, {}};
}

bool FocusHistoryDatabase::mayOnlyBeRead() const
{
    if (m_onlyRead)
        return true;
    const QFileInfo file(m_databasePath);
    return file.isFile() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable());
}

std::optional<SqliteDatabase> FocusHistoryDatabase::openDatabase() const
{
    // The user's read-only history is still read, and left exactly as it is.
    auto connection = mayOnlyBeRead() ? SqliteDatabase::openReadOnlyLeavingNoFiles(m_databasePath)
                                      : SqliteDatabase::open(m_databasePath, SqliteDatabase::Mode::ReadWriteCreate);
    if (connection)
        connection->setBusyTimeout(m_busyTimeoutMilliseconds, m_lockWaits);
    return connection;
}

std::optional<SqliteDatabase> FocusHistoryDatabase::openForLooking() const
{
    auto connection = openDatabase();
    if (connection) {
        connection->setCheckpointOnClose(foldsLogOnClose());
        connection->interruptWhen(m_lockWaits);
    }
    return connection;
}

bool FocusHistoryDatabase::foldsLogOnClose() const
{
    // A log with commits stays as it is: the file may be about to be moved aside as it is.
    // An empty one is removed with its index as usual, by the process that writes; one
    // that only reads leaves that to its end (closeLooking).
    return m_repairs == Repairs::whenUnusable && QFileInfo(m_databasePath + QStringLiteral("-wal")).size() == 0;
}

QList<FocusSpan> FocusHistoryDatabase::loadSpans() const
{
    QList<FocusSpan> spans;
    loadSpans([&](FocusSpan &&span) { spans.append(std::move(span)); }, [&](qsizetype count) { spans.reserve(count); });
    return spans;
}

void FocusHistoryDatabase::loadSpans(const std::function<void(FocusSpan &&)> &append,
                                     const std::function<void(qsizetype)> &expect, ReadReport *report) const
{
    const auto fail = [report](SqliteDatabase::Failure what) {
        if (report)
            report->failure = what;
    };
    auto connection = openForLooking();
    if (!connection)
        return fail(SqliteDatabase::Failure::cannotOpen);
    if (report)
        report->logLeftOut = connection->logLeftOut();
    // One read transaction, so that a lock met on the way shows before any span is handed over.
    if (!connection->exec(QStringLiteral("BEGIN")))
        return fail(connection->lastFailure());
    SqliteStatement select = connection->prepare(QString::fromLatin1(selectSpans));
    SqliteStatement::Step step = select.step();
    if (step == SqliteStatement::Step::Error && connection->lastFailure() == SqliteDatabase::Failure::busy)
        return fail(SqliteDatabase::Failure::busy);
    if (expect) {
        SqliteStatement count = connection->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
        if (count.step() == SqliteStatement::Step::Row)
            expect(count.integer(0));
    }
    const ChunkedSpanDecoder::Sink sink = [&](std::optional<FocusSpan> &&span) {
        if (span)
            append(std::move(*span));
    };
    ChunkedSpanDecoder decoder(sink, m_lockWaits);
    for (; step == SqliteStatement::Step::Row; step = select.step()) {
        if (!select.isNull(0))
            decoder.add(select.blob(0));
    }
    decoder.finish();
    if (decoder.interrupted())
        return fail(SqliteDatabase::Failure::interrupted);
    fail(step == SqliteStatement::Step::Done ? SqliteDatabase::Failure::none : connection->lastFailure());
}

FocusHistoryDatabase::HandOverWatch::HandOverWatch(std::function<void()> handing) : m_handing(std::move(handing))
{
    g_handOverWatch.store(&m_handing, std::memory_order_release);
}

FocusHistoryDatabase::HandOverWatch::~HandOverWatch()
{
    g_handOverWatch.store(nullptr, std::memory_order_release);
}

QList<FocusSpan> FocusHistoryDatabase::salvageSpans(bool *interrupted) const
{
    QList<FocusSpan> spans;
    {
        const ChunkedSpanDecoder::Sink sink = [&](std::optional<FocusSpan> &&span) {
            if (span)
                spans.append(std::move(*span));
        };
        ChunkedSpanDecoder decoder(sink, m_lockWaits);
        const FocusSpanRowSalvage::Result read = FocusSpanRowSalvage::read(
            m_databasePath, [&](QByteArray &&spanJSON) { decoder.add(std::move(spanJSON)); }, m_lockWaits);
        decoder.finish();
        if (interrupted)
            *interrupted = read.interrupted || decoder.interrupted();
    }
    std::sort(spans.begin(), spans.end(), [](const FocusSpan &a, const FocusSpan &b) { return rowOrderLess(a, b); });
    return spans;
}

std::optional<SqliteDatabase> FocusHistoryDatabase::openWriterConnection() const
{
    auto connection = openDatabase();
    if (connection) {
        // The process that writes folds its log in when it is done with the file.
        connection->setCheckpointOnClose(true);
        connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // The ids of a large deletion are set aside in a temporary table: in memory.
        connection->exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // Its owner folds the log apart from the commits (also the index's below).
        connection->foldLogOnlyWhenAsked();
        // On the writer's own thread, so that building it over a long history holds no
        // one up; a reader without it still reads, only slower. Looked for first, as
        // even a statement that finds it there takes the write lock.
        SqliteStatement present = connection->prepare(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'idx_focus_spans_row_stamps'"));
        if (present.step() != SqliteStatement::Step::Row) {
            present = SqliteStatement();
            createRowStampIndex(*connection);
        }
    }
    return connection;
}

bool FocusHistoryDatabase::bindSpan(SqliteStatement &statement, const FocusSpan &span)
{
    if (!statement.isValid())
        return false;
    statement.reset();
    const FocusSnapshot &start = *span.startSnapshot;
    statement.bind(1, span.id);
    statement.bind(2, span.startedAt.secondsSince1970());
    if (span.endedAt)
        statement.bind(3, span.endedAt->secondsSince1970());
    else
        statement.bindNull(3);
    statement.bind(4, start.projectID);
    statement.bind(5, start.projectPath);
    statement.bind(6, rawValue(start.focusSource));
    statement.bind(7, start.focusIdentifier);
    statement.bind(8, QString::fromUtf8(span.toJsonText()));
    statement.bind(9, Date::now().secondsSince1970());
    return true;
}

bool FocusHistoryDatabase::insert(const QList<FocusSpan> &spans, SqliteDatabase &connection)
{
    SqliteStatement upsert = connection.prepare(insertSpanRow(replacingRow));
    for (const FocusSpan &span : spans) {
        if (!bindSpan(upsert, span) || upsert.step() != SqliteStatement::Step::Done)
            return false;
    }
    return upsert.isValid() || spans.isEmpty();
}

bool FocusHistoryDatabase::writeTransaction(SqliteDatabase &connection,
                                            const std::function<bool(SqliteDatabase &)> &body,
                                            SqliteDatabase::Failure *failure)
{
    const auto fail = [&] {
        if (failure)
            *failure = connection.lastFailure();
        return false;
    };
    if (!connection.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")))
        return fail();
    if (body(connection) && connection.exec(QStringLiteral("COMMIT")))
        return true;
    // Taken before the rollback, which answers for itself.
    fail();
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

bool FocusHistoryDatabase::rememberRemovals(SqliteDatabase &connection, const QStringList &ids)
{
    if (ids.isEmpty())
        return true;
    if (!connection.exec(QString::fromLatin1(createRemovalsTable)))
        return false;
    return runForEachID(connection, QStringLiteral("INSERT OR IGNORE INTO focus_span_removals (id) VALUES (?)"), ids);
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

namespace {

// Deleting most of the table row by row rewrites nearly every page of it and of its
// five indexes (a shorter retention over 100,000 rows: seconds of disk writes). Instead
// the rows that stay, those of the history and any a newer version wrote, are set
// aside, the table is emptied whole (SQLite then frees its pages without visiting each
// row) and they are put back. The freed pages are not overwritten here (where SQLite is
// built to do so, that alone writes the whole file twice, through the log): the vacuum
// after the change drops them from the file instead (see applyChanges).
bool deleteMostRows(SqliteDatabase &db, const QStringList &deletedIDs)
{
    if (!db.exec(QStringLiteral("CREATE TEMP TABLE qm_deleted_ids (id TEXT PRIMARY KEY) WITHOUT ROWID")))
        return false;
    return runForEachID(db, QStringLiteral("INSERT OR IGNORE INTO qm_deleted_ids VALUES (?)"), deletedIDs)
        && db.exec(QStringLiteral("CREATE TEMP TABLE qm_kept_rows AS SELECT * FROM focus_spans WHERE rowid IN "
                                  "(SELECT rowid FROM focus_spans WHERE id NOT IN (SELECT id FROM qm_deleted_ids))"))
        && db.exec(QStringLiteral("DELETE FROM focus_spans"))
        && db.exec(QStringLiteral("INSERT INTO focus_spans SELECT * FROM qm_kept_rows"))
        && db.exec(QStringLiteral("DROP TABLE qm_kept_rows")) && db.exec(QStringLiteral("DROP TABLE qm_deleted_ids"));
}

bool deletesMostRows(SqliteDatabase &db, const QStringList &deletedIDs)
{
    // A few hundred are deleted one by one whatever the size of the table.
    if (deletedIDs.size() < 1000)
        return false;
    SqliteStatement count = db.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    return count.step() == SqliteStatement::Step::Row && deletedIDs.size() * 2 > count.integer(0);
}

// The connection's secure_delete setting, off while one lives.
class SecureDeleteOff {
public:
    explicit SecureDeleteOff(SqliteDatabase &db) : m_db(db)
    {
        SqliteStatement current = db.prepare(QStringLiteral("PRAGMA secure_delete"));
        m_wasOn = current.step() == SqliteStatement::Step::Row && current.integer(0) != 0;
        current = SqliteStatement();
        if (m_wasOn)
            db.exec(QStringLiteral("PRAGMA secure_delete=OFF"));
    }
    ~SecureDeleteOff()
    {
        if (m_wasOn)
            m_db.exec(QStringLiteral("PRAGMA secure_delete=ON"));
    }
    SecureDeleteOff(const SecureDeleteOff &) = delete;
    SecureDeleteOff &operator=(const SecureDeleteOff &) = delete;

private:
    SqliteDatabase &m_db;
    bool m_wasOn = false;
};

} // namespace

bool FocusHistoryDatabase::writeDeleting(SqliteDatabase &connection, const QStringList &deletedIDs,
                                         const std::function<bool(SqliteDatabase &)> &body,
                                         SqliteDatabase::Failure *failure)
{
    std::optional<SecureDeleteOff> bulkDeletion;
    const auto deleteThenBody = [&](SqliteDatabase &db) {
        const bool bulk = deletesMostRows(db, deletedIDs);
        if (bulk) {
            bulkDeletion.emplace(db);
            if (!deleteMostRows(db, deletedIDs))
                return false;
        } else if (!deletedIDs.isEmpty()
                   && !runForEachID(db, QStringLiteral("DELETE FROM focus_spans WHERE id = ?"), deletedIDs)) {
            return false;
        }
        // The deleted ids are remembered with their deletion: a copy of one never comes back.
        return rememberRemovals(db, deletedIDs) && body(db);
    };
    const bool written = writeTransaction(connection, deleteThenBody, failure);
    // The pages the deleted rows lay in still hold them: rebuilt from the rows that
    // stay, the file no longer does (once the log is folded in), and shrinks to them.
    // A vacuum that fails (another process writing) leaves them to be reused.
    if (written && bulkDeletion)
        connection.exec(QStringLiteral("VACUUM"));
    return written;
}

bool FocusHistoryDatabase::applyChanges(SqliteDatabase &connection, const QList<FocusSpan> &spans,
                                        const QStringList &deletedIDs, SqliteDatabase::Failure *failure)
{
    return writeDeleting(connection, deletedIDs, [&](SqliteDatabase &db) { return insert(spans, db); }, failure);
}

std::optional<FocusHistoryDatabase::RowsMet> FocusHistoryDatabase::importCopies(const CopyImport &import) const
{
    auto connection = openDatabase();
    if (!connection)
        return std::nullopt;
    // A quit ends the import; what it wrote is rolled back and the copies stay in their files.
    connection->interruptWhen(m_lockWaits);
    // The copies' files lose what they gave once this returns: the commit reaches the disk first.
    connection->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    RowsMet met;
    const auto body = [&](SqliteDatabase &db) {
        SqliteStatement add = db.prepare(insertSpanRow(keepingRow));
        SqliteStatement row = db.prepare(QStringLiteral("SELECT span_json FROM focus_spans WHERE id = ?"));
        for (const FocusSpan &span : import.added) {
            if (!bindSpan(add, span) || add.step() != SqliteStatement::Step::Done)
                return false;
            if (db.changes() == 0) {
                // A row that cannot be looked at holds nothing that is known either.
                row.reset();
                row.bind(1, span.id);
                const bool holds = row.step() == SqliteStatement::Step::Row && !row.isNull(0)
                    && holdsSpanOf(row.blob(0), span.id);
                (holds ? met.holdingSpans : met.holdingNone).insert(span.id);
            }
        }
        SqliteStatement close = db.prepare(insertSpanRow(replacingRow) + onlyOpenRow);
        for (const FocusSpan &span : import.closing) {
            if (!bindSpan(close, span) || close.step() != SqliteStatement::Step::Done)
                return false;
        }
        return rememberRemovals(db, import.removedIDs);
    };
    if (!writeDeleting(*connection, import.deletedIDs, body))
        return std::nullopt;
    return met;
}

std::optional<std::optional<double>> FocusHistoryDatabase::removalsUnreadBefore(SqliteDatabase &connection,
                                                                                const QStringList &tables)
{
    if (!tables.contains(QStringLiteral("focus_span_removals_unread")))
        return std::optional<double>();
    SqliteStatement select = connection.prepare(QStringLiteral("SELECT max(before) FROM focus_span_removals_unread"));
    if (!select.isValid() || select.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return select.isNull(0) ? std::optional<double>() : std::optional<double>(select.real(0));
}

std::optional<FocusHistoryDatabase::Removals>
FocusHistoryDatabase::readRemovals(SqliteDatabase &connection, const std::function<bool(QSet<QString> &ids)> &readIDs)
{
    const std::optional<QStringList> tables = tableNames(connection);
    if (!tables)
        return std::nullopt;
    const auto unreadBefore = removalsUnreadBefore(connection, *tables);
    if (!unreadBefore)
        return std::nullopt;
    Removals removals{{}, *unreadBefore};
    if (tables->contains(QStringLiteral("focus_span_removals")) && !readIDs(removals.ids))
        return std::nullopt;
    return removals;
}

std::optional<FocusHistoryDatabase::Removals> FocusHistoryDatabase::removals(SqliteDatabase &connection)
{
    return readRemovals(connection, [&](QSet<QString> &removed) {
        const std::optional<QStringList> ids =
            firstColumnTexts(connection, QStringLiteral("SELECT id FROM focus_span_removals"));
        if (ids)
            removed = QSet<QString>(ids->cbegin(), ids->cend());
        return ids.has_value();
    });
}

std::optional<FocusHistoryDatabase::Removals> FocusHistoryDatabase::removalsAmong(SqliteDatabase &connection,
                                                                                const QStringList &ids)
{
    return readRemovals(connection, [&](QSet<QString> &removed) {
        SqliteStatement lookUp = connection.prepare(QStringLiteral("SELECT 1 FROM focus_span_removals WHERE id = ?"));
        if (!lookUp.isValid())
            return false;
        for (const QString &id : ids) {
            lookUp.reset();
            lookUp.bind(1, id);
            const SqliteStatement::Step step = lookUp.step();
            if (step == SqliteStatement::Step::Error)
                return false;
            if (step == SqliteStatement::Step::Row)
                removed.insert(id);
        }
        return true;
    });
}

std::optional<FocusHistoryDatabase::Removals> FocusHistoryDatabase::removals() const
{
    auto connection = openForLooking();
    if (!connection)
        return std::nullopt;
    std::optional<Removals> read = removals(*connection);
    closeLooking(*connection);
    return read;
}

std::optional<FocusHistoryDatabase::Removals> FocusHistoryDatabase::removalsAmong(const QStringList &ids) const
{
    auto connection = openForLooking();
    if (!connection)
        return std::nullopt;
    std::optional<Removals> read = removalsAmong(*connection, ids);
    closeLooking(*connection);
    return read;
}

std::optional<QSet<QString>> FocusHistoryDatabase::removedSpanIDs() const
{
    const std::optional<Removals> read = removals();
    if (!read)
        return std::nullopt;
    return read->ids;
}

bool FocusHistoryDatabase::rememberRemovalsUnreadBefore(SqliteDatabase &connection, double before)
{
    if (!connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS focus_span_removals_unread (before REAL NOT NULL)")))
        return false;
    SqliteStatement insert =
        connection.prepare(QStringLiteral("INSERT INTO focus_span_removals_unread (before) VALUES (?)"));
    insert.bind(1, before);
    return insert.isValid() && insert.step() == SqliteStatement::Step::Done;
}

bool FocusHistoryDatabase::rowOrderLess(const FocusSpan &a, const FocusSpan &b)
{
    return rowOrderLess(a, b.startedAt.secondsSince1970(), b.id);
}

bool FocusHistoryDatabase::rowOrderLess(const FocusSpan &span, double startedAt, const QString &id)
{
    const double start = span.startedAt.secondsSince1970();
    if (start != startedAt)
        return start < startedAt;
    return span.id < id;
}

bool FocusHistoryDatabase::openReadConnection(ReadState &state) const
{
    if (state.m_connection)
        return true;
    state.m_file = fileIdentity();
    state.m_connection = openForLooking();
    if (!state.m_connection)
        return false;
    // Every change makes the reader visit every page of the table for the rows'
    // stamps; mapped, the pages are read where they lie instead of being copied one
    // by one into the connection's small cache.
    state.m_connection->exec(QStringLiteral("PRAGMA mmap_size=%1").arg(mappedReadBytes));
    return true;
}

bool FocusHistoryDatabase::loadRows(ReadState &state, const std::function<void(FocusSpan &&)> &append,
                                    SqliteDatabase::Failure *failure) const
{
    state.m_rows.clear();
    if (failure)
        *failure = SqliteDatabase::Failure::cannotOpen;
    if (!openReadConnection(state))
        return false;
    SqliteDatabase &connection = *state.m_connection;
    if (!connection.exec(QStringLiteral("BEGIN"))) {
        if (failure)
            *failure = connection.lastFailure();
        state.m_connection.reset();
        return false;
    }
    bool read = false;
    bool interrupted = false;
    {
        SqliteStatement select = connection.prepare(QStringLiteral(
            "SELECT rowid, id, started_at, updated_at, span_json FROM focus_spans ORDER BY started_at ASC, id ASC"));
        const ChunkedSpanDecoder::Sink sink = [&](std::optional<FocusSpan> &&span) {
            if (span)
                append(std::move(*span));
        };
        ChunkedSpanDecoder decoder(sink, m_lockWaits);
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (select.isValid() && (step = select.step()) == SqliteStatement::Step::Row) {
            state.m_rows.push_back({select.integer(0), select.real(2), select.real(3), select.textView(1).toByteArray()});
            decoder.add(select.isNull(4) ? QByteArray() : select.blob(4));
        }
        decoder.finish();
        interrupted = decoder.interrupted();
        read = step == SqliteStatement::Step::Done && !interrupted;
    }
    if (!read || !connection.exec(QStringLiteral("COMMIT"))) {
        if (failure)
            *failure = interrupted ? SqliteDatabase::Failure::interrupted : connection.lastFailure();
        // Closing also ends the read transaction.
        state.m_connection.reset();
        state.m_rows.clear();
        return false;
    }
    if (failure)
        *failure = SqliteDatabase::Failure::none;
    return true;
}

std::optional<FocusHistoryDatabase::Changes> FocusHistoryDatabase::readChanges(ReadState &state) const
{
    using HeldRow = ReadState::HeldRow;
    if (!openReadConnection(state))
        return std::nullopt;
    SqliteDatabase &connection = *state.m_connection;
    const auto fail = [&state]() -> std::optional<Changes> {
        // Closing also ends the read transaction; the next read opens afresh.
        state.m_connection.reset();
        return std::nullopt;
    };
    if (!connection.exec(QStringLiteral("BEGIN")))
        return fail();

    Changes changes;
    const auto removeKey = [&](const HeldRow &row) { changes.removed.append({row.startedAt, QString::fromUtf8(row.id)}); };
    // A row to decode, with the form held before when it was held under the same id
    // and start (then the new form replaces it where it stands).
    struct Rewritten {
        qint64 rowid;
        const HeldRow *heldInPlace;
    };
    QList<Rewritten> toDecode;
    std::vector<HeldRow> rows;
    rows.reserve(state.m_rows.size() + 16);

    // Both sides in table order (start, then id): one merge finds the rows gone, new and
    // rewritten. The stamps come from the covering index on (started_at, id,
    // updated_at) when the file has it, without a visit to the table's pages.
    {
        SqliteStatement scan = connection.prepare(rowStampsQuery());
        auto held = state.m_rows.cbegin();
        const auto heldEnd = state.m_rows.cend();
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (scan.isValid() && (step = scan.step()) == SqliteStatement::Step::Row) {
            const qint64 rowid = scan.integer(0);
            const QByteArrayView id = scan.textView(1);
            const double startedAt = scan.real(2);
            const double updatedAt = scan.real(3);
            for (; held != heldEnd && rowKeyCompare(held->startedAt, held->id, startedAt, id) < 0; ++held)
                removeKey(*held);
            if (held != heldEnd && rowKeyCompare(held->startedAt, held->id, startedAt, id) == 0) {
                if (held->updatedAt == updatedAt && held->rowid == rowid) {
                    rows.push_back(*held);
                } else {
                    toDecode.append({rowid, &*held});
                    rows.push_back({rowid, startedAt, updatedAt, held->id});
                }
                ++held;
            } else {
                toDecode.append({rowid, nullptr});
                rows.push_back({rowid, startedAt, updatedAt, id.toByteArray()});
            }
        }
        if (step != SqliteStatement::Step::Done)
            return fail();
        for (; held != heldEnd; ++held)
            removeKey(*held);
    }

    if (!toDecode.isEmpty()) {
        SqliteStatement select = connection.prepare(QStringLiteral("SELECT span_json FROM focus_spans WHERE rowid = ?"));
        if (!select.isValid())
            return fail();
        qsizetype next = 0;
        const ChunkedSpanDecoder::Sink sink = [&](std::optional<FocusSpan> &&span) {
            const Rewritten &row = toDecode[next++];
            // The held form goes unless the new one replaces it where it stands.
            const bool replacesInPlace = row.heldInPlace && span && span->id == QString::fromUtf8(row.heldInPlace->id)
                && span->startedAt.secondsSince1970() == row.heldInPlace->startedAt;
            if (row.heldInPlace && !replacesInPlace)
                removeKey(*row.heldInPlace);
            if (span)
                changes.upserted.append(std::move(*span));
        };
        ChunkedSpanDecoder decoder(sink, m_lockWaits);
        for (const Rewritten &row : std::as_const(toDecode)) {
            select.reset();
            select.bind(1, row.rowid);
            if (select.step() != SqliteStatement::Step::Row) {
                decoder.finish();
                return fail();
            }
            decoder.add(select.isNull(0) ? QByteArray() : select.blob(0));
        }
        decoder.finish();
        if (decoder.interrupted())
            return fail();
    }
    if (!connection.exec(QStringLiteral("COMMIT")))
        return fail();

    std::sort(changes.upserted.begin(), changes.upserted.end(),
              [](const FocusSpan &a, const FocusSpan &b) { return rowOrderLess(a, b); });
    state.m_rows = std::move(rows);
    return changes;
}

QString FocusHistoryDatabase::rowStampsQuery()
{
    return QString::fromLatin1(selectRowStamps);
}

void FocusHistoryDatabase::ReadState::close()
{
    m_connection.reset();
    m_file.reset();
}

void FocusHistoryDatabase::closeConnections()
{
    if (m_versionConnection)
        closeLooking(*m_versionConnection);
    m_versionConnection.reset();
    m_versionFile.reset();
}

void FocusHistoryDatabase::closeReadState(ReadState &state) const
{
    if (state.m_connection)
        closeLooking(*state.m_connection);
    state.close();
}

void FocusHistoryDatabase::closeLooking(SqliteDatabase &connection) const
{
    // As the last connection to the file it removes an empty log and its index, as a
    // writer's would (SQLite itself leaves alone the log of a file moved aside meanwhile).
    connection.setCheckpointOnClose(QFileInfo(m_databasePath + QStringLiteral("-wal")).size() == 0);
    connection.close();
}

std::optional<FocusHistoryDatabase::FileIdentity> FocusHistoryDatabase::fileIdentity() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_databasePath).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool FocusHistoryDatabase::followReplacedFile(ReadState &state)
{
    const std::optional<FileIdentity> current = fileIdentity();
    bool replaced = false;
    if (state.m_connection && state.m_file != current) {
        state.close();
        replaced = true;
    }
    if (m_versionConnection && m_versionFile != current) {
        closeConnections();
        replaced = true;
    }
    return replaced;
}

void FocusHistoryDatabase::closeConnection(SqliteDatabase &connection)
{
    if (!connection.isOpen())
        return;
    // A lock held elsewhere is not waited for: closing is part of quitting.
    connection.setBusyTimeout(0);
    connection.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    connection.close();
}

std::optional<qint64> FocusHistoryDatabase::dataVersion()
{
    if (!m_versionConnection) {
        m_versionFile = fileIdentity();
        m_versionConnection = openForLooking();
        if (!m_versionConnection)
            return std::nullopt;
    }
    SqliteStatement pragma = m_versionConnection->prepare(QStringLiteral("PRAGMA data_version"));
    if (pragma.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return pragma.integer(0);
}

} // namespace qm
