/*
 * Tests the SQLite store of focus spans through a real file in a temporary folder: the schema,
 * writes, ordered loads, deletions and the incremental reads of a following process. Tests mostly
 * write through FocusHistoryDatabase, then check the outcome either through its own reads or
 * through a second raw connection, which sees what was committed and can plant rows that the class
 * could not decode. The incremental tests depend on order: loadRows fills a ReadState, then
 * something is written, and readChanges compares the file with that state. One test also runs
 * FocusHistoryWriter, whose queued changes have to be flushed before they are read back.
 */
#include "history_test_support.h"
#include "history/focus_history_writer.h"
#include "support/wait_until.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::span;
using test::uuid;

// The plain columns of one row, read apart from span_json so that a test can check what the
// indexes and queries work on. Columns that may be NULL are optional, which keeps NULL distinct
// from an empty text or a zero. Times are seconds since 1970.
struct RowColumns {
    std::optional<double> endedAt;
    std::optional<QString> projectID, projectPath, focusIdentifier;
    QString focusSource;
    double updatedAt = 0;
};

RowColumns rowColumns(const QString &path, const QString &id)
{
    // A connection of its own, so the values come from the committed file and not from anything
    // the database object might hold.
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement select = db->prepare(QStringLiteral(
        "SELECT ended_at, project_id, project_path, focus_identifier, focus_source, updated_at FROM focus_spans WHERE id = ?"));
    // Parameters are numbered from 1, result columns from 0.
    select.bind(1, id);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // With a missing row the failure is recorded and the reads below still run.
    EXPECT_EQ(select.step(), SqliteStatement::Step::Row) << id.toStdString();
    return {select.isNull(0) ? std::nullopt : std::optional<double>(select.real(0)),
            select.optionalText(1),
            select.optionalText(2),
            select.optionalText(3),
            select.text(4),
            select.real(5)};
}

// Counts stored rows whether or not they decode, so it can exceed the number of spans that
// loadSpans returns.
qint64 rowCount(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement count = db->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    // An aggregate without GROUP BY gives exactly one row even for an empty table, so there is
    // always a value to read.
    count.step();
    return count.integer(0);
}

TEST(FocusHistoryDatabase, CreatesFolderFileAndExactSchemaInWalMode)
{
    // Neither "new" nor "folder" exists yet: the constructor has to make both levels before SQLite
    // can create the file.
    const QString path = test::makeTempFolder() + QStringLiteral("/new/folder/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    // Checked before any write, so the file has to come from construction and not from the first
    // upsert.
    ASSERT_TRUE(QFileInfo::exists(path));

    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement schema = db->prepare(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
    QStringList sql;
    while (schema.step() == SqliteStatement::Step::Row) {
        // SQLite lists the automatic index behind the TEXT primary key with a NULL sql, as no
        // statement created it. It is left out here.
        if (!schema.isNull(1))
            sql.append(schema.text(1));
    }
    // SQLite keeps the text of each CREATE statement, so even a change of spacing in the schema
    // fails here. Ordering by name puts the table before its idx_ indexes. The list is complete: a
    // table or index added at construction has to be added here too.
    EXPECT_EQ(sql, (QStringList{
                       QStringLiteral("CREATE TABLE focus_spans (\n    id TEXT PRIMARY KEY NOT NULL,\n    started_at REAL "
                                      "NOT NULL,\n    ended_at REAL,\n    project_id TEXT,\n    project_path TEXT,\n    "
                                      "focus_source TEXT NOT NULL,\n    focus_identifier TEXT,\n    span_json TEXT NOT "
                                      "NULL,\n    updated_at REAL NOT NULL\n)"),
                       QStringLiteral("CREATE INDEX idx_focus_spans_project_time ON focus_spans(project_id, "
                                      "project_path, started_at DESC)"),
                       QStringLiteral("CREATE INDEX idx_focus_spans_source_time ON focus_spans(focus_source, "
                                      "started_at DESC)"),
                       QStringLiteral("CREATE INDEX idx_focus_spans_started_at ON focus_spans(started_at DESC)"),
                   }));
    // WAL mode is recorded in the file itself, which is why this second connection reports it
    // without having set it.
    SqliteStatement mode = db->prepare(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_EQ(mode.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(mode.text(0), QStringLiteral("wal"));
}

TEST(FocusHistoryDatabase, UpsertReplacesTheRowOfTheSameId)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    // No pane or project is set, so that the nullable columns have nothing to hold.
    FocusSnapshot bare;
    bare.focusSource = FocusSourceKind::claudeDesktop;
    FocusSpan open = span(uuid(1), 100, std::nullopt, bare);
    ASSERT_TRUE(database.upsertSpans({open}));
    const RowColumns first = rowColumns(path, uuid(1));
    // The optionals are tested for presence, not for value: a stored 0 or empty text would fail
    // here as well.
    EXPECT_FALSE(first.endedAt || first.projectID || first.projectPath || first.focusIdentifier);
    EXPECT_EQ(first.focusSource, QStringLiteral("claudeDesktop"));

    // Puts time between the two writes, since updated_at has to come out strictly greater below.
    QThread::msleep(5);
    // Same id and start, but now with an end and a pane, so the second write has to fill columns
    // that the first left NULL.
    FocusSpan closed = span(uuid(1), 100, 250.5, test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/p/./x")));
    ASSERT_TRUE(database.upsertSpans({closed}));
    const RowColumns second = rowColumns(path, uuid(1));
    EXPECT_EQ(rowCount(path), 1);
    EXPECT_GT(second.updatedAt, first.updatedAt);
    // Spans are built here in reference seconds while the column holds seconds since 1970. Exact
    // equality works because both sides go through the same conversion and SQLite stores a REAL as
    // a full double.
    EXPECT_EQ(second.endedAt, Date::fromReferenceSeconds(250.5).secondsSince1970());
    EXPECT_EQ(second.projectPath, QStringLiteral("/p/./x")); // as stored, not standardised
    EXPECT_EQ(second.focusIdentifier, QStringLiteral("%2"));
    EXPECT_EQ(database.loadSpans(), QList<FocusSpan>{closed});
}

TEST(FocusHistoryDatabase, LoadsInStartThenIdOrderSkippingRowsItCannotDecode)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    // Starts are 50, 50 and 80 for ids 3, 2 and 1. The tie at 50 is broken by id, giving 2, 3, 1,
    // which is neither the order of insertion (3, 2, 1) nor that of the ids alone (1, 2, 3).
    ASSERT_TRUE(database.upsertSpans({span(uuid(3), 50, 60, s), span(uuid(2), 50, 70, s), span(uuid(1), 80, 90, s)}));
    {
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        // Its start of 10 would put this row first if it were loaded. The JSON is well formed but
        // holds nothing except an id.
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO focus_spans VALUES ('bad', 10, NULL, NULL, NULL, 'tmux', NULL, "
                                            "'{\"id\":\"bad\"}', 0)")));
    }
    QStringList ids;
    for (const FocusSpan &loaded : database.loadSpans())
        ids.append(loaded.id);
    EXPECT_EQ(ids, (QStringList{uuid(2), uuid(3), uuid(1)}));
    EXPECT_EQ(rowCount(path), 4); // the unreadable row stays

    // Replacing, unlike loading, does not spare the row that cannot be decoded: four rows become
    // one.
    ASSERT_TRUE(database.replaceAllSpans({span(uuid(9), 5, 6, s)}));
    EXPECT_EQ(rowCount(path), 1);
    // An empty list is a valid replacement that empties the table, not a call with nothing to do.
    ASSERT_TRUE(database.replaceAllSpans({}));
    EXPECT_EQ(rowCount(path), 0);
}

TEST(FocusHistoryDatabase, ALongHistoryDecodesInOrderOnThePool)
{
    // Several chunks of rows, with rows that do not decode in some of them. Spans of
    // the same pane repeat their texts and activity lists, and some end on a snapshot
    // of their own: texts shared while decoding must not blur any of them.
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    QList<FocusSpan> spans;
    for (int i = 1; i <= 1500; ++i) {
        // The remainders make texts recur at different intervals: panes every 9 rows, projects
        // every 13, the tool pair every 15. A text shared with the wrong row would therefore show
        // as an unequal span.
        FocusSnapshot start = test::paneSnapshot(QStringLiteral("%%1").arg(i % 9), QStringLiteral("/p/%1").arg(i % 13));
        start.toolActivities = QList<FocusToolActivity>{test::tool(QStringLiteral("t%1").arg(i % 5)),
                                                        test::tool(QStringLiteral("t%1").arg(i % 3))};
        FocusSpan s = span(uuid(i), i, i + 0.5, start);
        // Every third span ends on a snapshot that differs from its start. Span 3, for example,
        // gets a tool call count of 3 and an extra activity "end3", which must not turn up in its
        // start or in a neighbour.
        if (i % 3 == 0) {
            s.endSnapshot.edit().toolCallCount = i;
            s.endSnapshot.edit().toolActivities->append(test::tool(QStringLiteral("end%1").arg(i)));
        }
        spans.append(s);
    }
    ASSERT_TRUE(database.upsertSpans(spans));
    {
        // Spoils the first row, one in the middle and the last, so that gaps fall at both ends of
        // the history as well as inside it.
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(db->exec(QStringLiteral("UPDATE focus_spans SET span_json = '{}' WHERE id IN ('%1', '%2', '%3')")
                                 .arg(uuid(1), uuid(700), uuid(1500))));
    }
    QList<FocusSpan> decodable = spans;
    // Removed from the back, so that the earlier indexes stay valid: 1499 is row 1500, 699 is row
    // 700 and 0 is row 1.
    decodable.remove(1499);
    decodable.remove(699);
    decodable.remove(0);
    EXPECT_EQ(database.loadSpans(), decodable);

    // A following process's first read gives the same spans; with nothing held, a
    // read of the changes decodes every row, in order, through the same chunks.
    FocusHistoryDatabase::ReadState state;
    QList<FocusSpan> firstRead;
    ASSERT_TRUE(database.loadRows(state, [&](FocusSpan &&read) { firstRead.append(std::move(read)); }));
    EXPECT_EQ(firstRead, decodable);
    // The state counts the three undecodable rows too, although only 1497 spans were handed over.
    // Keeping them lets a later read tell whether such a row has changed.
    EXPECT_EQ(state.rowCount(), 1500);
    FocusHistoryDatabase::ReadState empty;
    const auto everything = database.readChanges(empty);
    ASSERT_TRUE(everything);
    EXPECT_EQ(everything->upserted, decodable);
    // The undecodable rows are not reported as removed, because this state never held them.
    EXPECT_TRUE(everything->removed.isEmpty());
}

// A quit (interruptLockWaits) while a long history is read ends the read and its
// decoding on the pool: not one span more is handed over, and the read says that it is
// not whole, so that what it handed over is not taken for the history.
TEST(FocusHistoryDatabase, AQuitEndsAReadAndItsDecodingAtTheNextSpan)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    QList<FocusSpan> spans;
    // Long enough that plenty of rows remain when the first span is handed over and the quit
    // comes.
    for (int i = 1; i <= 6000; ++i)
        spans.append(span(uuid(i), i, i + 0.5, test::paneSnapshot(QStringLiteral("%%1").arg(i % 9), QStringLiteral("/p"))));
    ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(spans));

    using Take = std::function<void(FocusSpan &&)>;
    // Brings two reads that report failure differently, one through a ReadReport and one through a
    // bool and an out parameter, to one shape, so that the loop can hold both to the same rule.
    struct Read {
        const char *name;
        // The failure the read reports.
        std::function<SqliteDatabase::Failure(FocusHistoryDatabase &, const Take &)> run;
    };
    const Read reads[] = {
        {"the application's read",
         [](FocusHistoryDatabase &database, const Take &take) {
             FocusHistoryDatabase::ReadReport report;
             database.loadSpans(take, {}, &report);
             return report.failure;
         }},
        {"a following process's first read",
         [](FocusHistoryDatabase &database, const Take &take) {
             FocusHistoryDatabase::ReadState state;
             SqliteDatabase::Failure failure = SqliteDatabase::Failure::none;
             EXPECT_FALSE(database.loadRows(state, take, &failure));
             // An interrupted first read leaves no rows in the state. A partly filled one would
             // let a later readChanges pass over spans that the reader was never given.
             EXPECT_EQ(state.rowCount(), 0);
             return failure;
         }},
    };
    for (const Read &read : reads) {
        SCOPED_TRACE(read.name);
        // A new object for each read, so that an interrupt requested on one cannot carry over to
        // the next.
        FocusHistoryDatabase database(path);
        qsizetype handed = 0;
        // The quit comes from inside the callback, at a known point: the first span. Later calls
        // would still raise the count, so a final value of 1 proves that none followed.
        const SqliteDatabase::Failure failure = read.run(database, [&](FocusSpan &&) {
            if (++handed == 1)
                database.interruptLockWaits();
        });
        EXPECT_EQ(failure, SqliteDatabase::Failure::interrupted);
        EXPECT_EQ(handed, 1) << "spans were handed over after the quit";
    }
}

TEST(FocusHistoryDatabase, AFileThatCannotBeOpenedChangesNothing)
{
    // A folder where the file should be: SQLite cannot open it.
    const QString folder = test::makeTempFolder();
    const QString path = folder + QStringLiteral("/focus-history.sqlite");
    QDir().mkpath(path);
    FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    // Without a report the failed read looks just like an empty history.
    EXPECT_TRUE(database.loadSpans().isEmpty());
    EXPECT_FALSE(database.upsertSpans({span(uuid(1), 1, 2, s)}));
    // Even a replacement with no rows to insert has to report the failure.
    EXPECT_FALSE(database.replaceAllSpans({}));
    // Nothing may appear beside the path, such as a log or a renamed copy, and the folder standing
    // there has to stay as it was.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("focus-history.sqlite")});
    EXPECT_TRUE(QDir(path).isEmpty());
}

TEST(FocusHistoryDatabase, AWriteThatMeetsAHeldLockRollsBackWhole)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path, 50);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 1, 2, s), span(uuid(2), 3, 4, s)}));

    auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    // IMMEDIATE takes the write lock at once instead of at the first write. In WAL mode this holds
    // up other writers but not readers.
    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")));
    // The two attempts would leave different traces if only partly applied: the replacement an
    // emptied table or a row 3, the change a row 4 or a missing row 1.
    EXPECT_FALSE(database.replaceAllSpans({span(uuid(3), 5, 6, s)}));
    EXPECT_FALSE(database.applyChanges({span(uuid(4), 7, 8, s)}, {uuid(1)}));
    ASSERT_TRUE(other->exec(QStringLiteral("COMMIT")));
    other->close();

    // Neither emptied nor half-written: the table is as it was before the two attempts.
    EXPECT_EQ(database.loadSpans(), (QList<FocusSpan>{span(uuid(1), 1, 2, s), span(uuid(2), 3, 4, s)}));

    // The very change that failed now succeeds on the same object, so the failed attempts left no
    // transaction open on it.
    ASSERT_TRUE(database.applyChanges({span(uuid(4), 7, 8, s)}, {uuid(1)}));
    EXPECT_EQ(database.loadSpans(), (QList<FocusSpan>{span(uuid(2), 3, 4, s), span(uuid(4), 7, 8, s)}));
}

// Deleting most rows at once empties the table and puts back what stays: the rows not
// named, also one this version cannot read, with the upserts of the same change.
TEST(FocusHistoryDatabase, DeletingMostRowsKeepsEveryRowNotNamed)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    // This project path occurs only in spans that are deleted, which makes it a marker to search
    // for in the raw file at the end.
    const FocusSnapshot dropped = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/dropped-project"));
    QList<FocusSpan> spans;
    QStringList deleted;
    // Rows 1 to 100 stay and 101 to 1500 go: 1400 of the 1501 rows, counting the undecodable one
    // added below.
    for (int i = 1; i <= 1500; ++i) {
        spans.append(span(uuid(i), i * 10, i * 10 + 5, i > 100 ? dropped : s));
        if (i > 100)
            deleted.append(uuid(i));
    }
    ASSERT_TRUE(database.upsertSpans(spans));
    {
        auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO focus_spans VALUES ('%1', 1, NULL, NULL, NULL, 'tmux', "
                                               "NULL, '{\"newer\": true}', 1)")
                                    .arg(uuid(9999))));
    }
    // Keeps id 5 and its start of 50 (5 * 10) but moves the end from 55 to 99. It has to win over
    // the old row 5, which is itself among the rows put back.
    const FocusSpan updated = span(uuid(5), 50, 99, s);
    ASSERT_TRUE(database.applyChanges({updated}, deleted));

    // The first 100 spans are ids 1 to 100, so index 4 is id 5.
    QList<FocusSpan> expected = spans.mid(0, 100);
    expected[4] = updated;
    EXPECT_EQ(database.loadSpans(), expected);
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement count = db->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    ASSERT_EQ(count.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(count.integer(0), 101) << "the row of a newer version stays";

    // The deleted rows are gone from the file too, not only from the table, once the
    // log is folded in.
    count = SqliteStatement();
    db->close();
    auto last = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(last);
    FocusHistoryDatabase::closeConnection(*last);
    // Deleted content can linger in free pages of the main file or in old frames of the log, which
    // no query would show, so the bytes of both are searched. The log may be gone after the close,
    // and a file that does not open is passed over.
    for (const QString &file : {path, path + QStringLiteral("-wal")}) {
        QFile raw(file);
        if (raw.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(raw.readAll().contains("dropped-project")) << file.toStdString();
        }
    }
}

// Every deleted row's id is remembered with its deletion, row by row and in bulk alike,
// so that no copy of the span is taken in again; a file that never deleted has no memory
// to read. A lookup among some ids finds the same ones.
TEST(FocusHistoryDatabase, RemembersTheIdsOfDeletedRows)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    QList<FocusSpan> spans;
    for (int i = 1; i <= 2000; ++i)
        spans.append(span(uuid(i), i * 10, i * 10 + 5, s));
    ASSERT_TRUE(database.upsertSpans(spans));
    EXPECT_EQ(database.removedSpanIDs(), QSet<QString>());

    // Two of 2000 rows is a small deletion. The next one names 1498 of the 1998 that are left,
    // enough to be handled in bulk.
    ASSERT_TRUE(database.applyChanges({}, {uuid(1), uuid(2)}));
    QStringList most;
    for (int i = 3; i <= 1500; ++i)
        most.append(uuid(i));
    ASSERT_TRUE(database.applyChanges({}, most)); // the bulk path
    QSet<QString> expected(most.cbegin(), most.cend());
    expected << uuid(1) << uuid(2);
    // The memory has to hold the ids of both deletions: the bulk one must not lose the two
    // remembered before it.
    EXPECT_EQ(database.removedSpanIDs(), expected);
    EXPECT_EQ(rowCount(path), 500);

    // One id deleted singly, one still in the table, one deleted in bulk and one that never
    // existed: only the first and third come back.
    const auto among = database.removalsAmong({uuid(1), uuid(1600), uuid(1200), QStringLiteral("other")});
    EXPECT_EQ(among, std::optional(FocusHistoryDatabase::Removals{{uuid(1), uuid(1200)}, {}}));
}

TEST(FocusHistoryDatabase, DataVersionMovesWhenAnotherConnectionCommits)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase reader(path);
    FocusHistoryDatabase writer(path);
    // Two objects on the same file stand in for two processes. The value may be compared only for
    // being equal or not: it holds still while nothing is written and differs after a commit by
    // the other object.
    const auto before = reader.dataVersion();
    ASSERT_TRUE(before);
    EXPECT_EQ(reader.dataVersion(), before);
    ASSERT_TRUE(writer.upsertSpans({span(uuid(1), 1, 2, test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p")))}));
    EXPECT_NE(reader.dataVersion(), before);
}

// Four closed spans, 1 to 4 (rowids 1 to 4), and a row of a newer version that this
// one cannot decode (rowid 5), as a following process first read them; then one
// write, and what the next read finds.
// The stamps of 100,000 rows, read from every page of the table, took the following
// process 0.3 s after each write: the writing process makes an index that holds them.
TEST(FocusHistoryDatabase, TheWriterMakesTheIndexAFollowingReadTakesTheStampsFrom)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
    FocusHistoryDatabase database(path);
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    ASSERT_TRUE(database.upsertSpans({span(uuid(1), 10, 11, s), span(uuid(2), 20, std::nullopt, s)}));
    // Asks SQLite how it would run the stamps query; column 3 of each result row is the readable
    // step. A new connection each time means that the plan reflects the indexes in the file at
    // that moment.
    const auto plan = [&] {
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
        SqliteStatement explain = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + FocusHistoryDatabase::rowStampsQuery());
        QStringList steps;
        while (explain.step() == SqliteStatement::Step::Row)
            steps.append(explain.text(3));
        return steps.join(u"; ");
    };
    // Opening the database and writing to it does not make the index; that is left to the writer.
    EXPECT_FALSE(plan().contains(u"idx_focus_spans_row_stamps"));

    // Opened as soon as the writer starts, which makes the index on its own thread.
    FocusHistoryWriter writer(database);
    writer.start();
    // COVERING means that SQLite answers from the index alone and reads no page of the table,
    // which is the point of having it. A plan that merely used the index would not pass.
    ASSERT_TRUE(test::waitUntil([&] { return plan().contains(u"COVERING INDEX idx_focus_spans_row_stamps"); }))
        << plan().toStdString();

    FocusHistoryDatabase::ReadState state;
    // The state has to be taken before the write, as the changes are measured against it. The
    // spans themselves are not needed here.
    ASSERT_TRUE(database.loadRows(state, [](FocusSpan &&) {}));
    writer.submit({span(uuid(2), 20, 25, s), span(uuid(3), 30, std::nullopt, s)}, {uuid(1)});
    // submit only queues the change; without the flush the read below could run before it reaches
    // the file.
    ASSERT_TRUE(writer.flush());
    const auto changes = database.readChanges(state);
    ASSERT_TRUE(changes);
    ASSERT_EQ(changes->removed.size(), 1);
    EXPECT_EQ(changes->removed.first().id, uuid(1));
    ASSERT_EQ(changes->upserted.size(), 2);
    EXPECT_EQ(changes->upserted[0].id, uuid(2));
    EXPECT_EQ(changes->upserted[1].id, uuid(3));
}

TEST(FocusHistoryDatabase, AFollowingReadFindsWhatAWriteChanged)
{
    const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    // Runs SQL past the database class, for rows and deletions that its own methods would not
    // produce.
    const auto exec = [](const QString &path, const QString &sql) {
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        return db->exec(sql);
    };
    // Carries its own SQL quotes, so it goes into the INSERT below without any around it.
    const QString newerJson = QStringLiteral("'{\"id\":\"%1\",\"kind\":\"newer\"}'").arg(uuid(9));
    // One write and what the next read has to report for it. Each case starts from a new file with
    // the same five rows, so cases do not depend on one another. The write returns whether it
    // succeeded, so that a failed one is not mistaken for a read that found nothing.
    struct Case {
        const char *name;
        std::function<bool(const QString &, const FocusHistoryDatabase &)> write;
        QStringList removed;  // ids, in any order
        QStringList upserted; // ids, in table order
    };
    const Case cases[] = {
        {"nothing written", [](const QString &, const FocusHistoryDatabase &) { return true; }, {}, {}},
        {"the last span closed again and a new one opened",
         [&](const QString &, const FocusHistoryDatabase &db) {
             return db.upsertSpans({span(uuid(4), 40, 48, s), span(uuid(5), 50, std::nullopt, s)});
         },
         {},
         {uuid(4), uuid(5)}},
        {"the oldest deleted at the cap",
         [&](const QString &, const FocusHistoryDatabase &db) {
             return db.applyChanges({span(uuid(5), 50, std::nullopt, s)}, {uuid(1)});
         },
         {uuid(1)},
         {uuid(5)}},
        {"spans pruned from the middle",
         [&](const QString &, const FocusHistoryDatabase &db) { return db.applyChanges({}, {uuid(2), uuid(3)}); },
         {uuid(2), uuid(3)},
         {}},
        {"the newest rows deleted and their rowids taken by new ones",
         [&](const QString &path, const FocusHistoryDatabase &db) {
             // Deletes span 4 and the undecodable row 9, at rowids 4 and 5. SQLite numbers new
             // rows from the highest rowid left, so 6 and 7 take over 4 and 5. A reader going by
             // rowid alone would take them for rewrites and keep span 4.
             return exec(path, QStringLiteral("DELETE FROM focus_spans WHERE rowid >= 4"))
                 && db.upsertSpans({span(uuid(6), 60, 61, s), span(uuid(7), 70, 71, s)});
         },
         {uuid(4), uuid(9)},
         {uuid(6), uuid(7)}},
        {"a span rewritten with a new start",
         [&](const QString &, const FocusHistoryDatabase &db) { return db.upsertSpans({span(uuid(2), 35, 36, s)}); },
         {uuid(2)},
         {uuid(2)}},
        {"a span rewritten by a newer version, so that it no longer decodes",
         [&](const QString &path, const FocusHistoryDatabase &) {
             // Raw SQL does not stamp the row, so updated_at is moved by hand. The reader still
             // holds the decoded span 3, hence it is reported as removed.
             return exec(path, QStringLiteral("UPDATE focus_spans SET span_json = '{}', updated_at = updated_at + 1 "
                                              "WHERE id = '%1'")
                                   .arg(uuid(3)));
         },
         {uuid(3)},
         {}},
        {"the newer row rewritten so that it decodes",
         [&](const QString &, const FocusHistoryDatabase &db) { return db.upsertSpans({span(uuid(9), 50, 51, s)}); },
         {},
         {uuid(9)}},
        // Its earlier form is not in a reader's list: nothing to find there.
        {"the newer row rewritten, still not decodable",
         [&](const QString &path, const FocusHistoryDatabase &) {
             return exec(path, QStringLiteral("UPDATE focus_spans SET updated_at = updated_at + 1 WHERE id = '%1'")
                                   .arg(uuid(9)));
         },
         {uuid(9)},
         {}},
        // Rows paired by start and id: 1 and 4 are rewritten where they stand.
        {"the table replaced, its rows numbered afresh",
         [&](const QString &, const FocusHistoryDatabase &db) {
             return db.replaceAllSpans({span(uuid(1), 10, 11, s), span(uuid(4), 40, 41, s)});
         },
         {uuid(2), uuid(3), uuid(9)},
         {uuid(1), uuid(4)}},
    };
    for (const Case &c : cases) {
        const QString path = test::makeTempFolder() + QStringLiteral("/focus-history.sqlite");
        FocusHistoryDatabase database(path);
        // Span n starts at n * 10, which the check of the removed keys below counts on.
        ASSERT_TRUE(database.upsertSpans(
            {span(uuid(1), 10, 11, s), span(uuid(2), 20, 21, s), span(uuid(3), 30, 31, s), span(uuid(4), 40, 41, s)}));
        // The start is printed with 17 significant digits, enough for a double to survive the trip
        // through text, so the key can later be compared exactly.
        ASSERT_TRUE(exec(path, QStringLiteral("INSERT INTO focus_spans VALUES ('%1', %2, NULL, NULL, NULL, 'tmux', "
                                              "NULL, %3, 1)")
                                   .arg(uuid(9))
                                   .arg(Date::fromReferenceSeconds(50).secondsSince1970(), 0, 'g', 17)
                                   .arg(newerJson)));
        FocusHistoryDatabase::ReadState state;
        QStringList firstRead;
        ASSERT_TRUE(database.loadRows(state, [&](FocusSpan &&read) { firstRead.append(read.id); }));
        // Row 9 is not handed over, but the state knows it, which is why several cases report it
        // as removed.
        ASSERT_EQ(firstRead, (QStringList{uuid(1), uuid(2), uuid(3), uuid(4)}));
        QThread::msleep(2); // a later write stamp

        ASSERT_TRUE(c.write(path, database)) << c.name;
        // Besides returning the changes, this brings the state up to date with the file; the
        // second call at the end of the loop relies on it.
        const auto changes = database.readChanges(state);
        ASSERT_TRUE(changes) << c.name;
        QStringList removed;
        for (const auto &key : changes->removed) {
            removed.append(key.id);
            // Keyed by the start the row had, where a reader's list holds its span.
            const int n = key.id.right(1).toInt();
            EXPECT_EQ(key.startedAt, Date::fromReferenceSeconds(n == 9 ? 50 : n * 10).secondsSince1970()) << c.name;
        }
        // Only the result is sorted, so a case has to list its removed ids in ascending order.
        removed.sort();
        QStringList upserted;
        for (const FocusSpan &read : changes->upserted)
            upserted.append(read.id);
        EXPECT_EQ(removed, c.removed) << c.name;
        EXPECT_EQ(upserted, c.upserted) << c.name;
        // The expected spans come from a full load narrowed to the ids of the case, so the
        // incremental read has to agree with it in content and order, not just in ids.
        EXPECT_EQ(changes->upserted, [&] {
            QList<FocusSpan> expected;
            for (const FocusSpan &loaded : database.loadSpans()) {
                if (c.upserted.contains(loaded.id))
                    expected.append(loaded);
            }
            return expected;
        }()) << c.name;

        // Read again without a write: nothing.
        const auto again = database.readChanges(state);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isEmpty()) << c.name;
    }
}

} // namespace
} // namespace qm
