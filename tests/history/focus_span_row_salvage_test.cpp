// Carrying the readable rows of a damaged focus history: a file that cannot be opened is
// a failure, never an empty carry that a swap would take for the history, and a quit
// during a long copy ends it at once rather than at the end of the table.

#include "history_test_support.h"

#include "history/focus_span_row_salvage.h"
#include "support/damaged_sqlite_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm {
namespace {

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

std::optional<SqliteDatabase> emptyHistory(const QString &path)
{
    auto into = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    EXPECT_TRUE(into && FocusHistoryDatabase::createSchema(*into));
    return into;
}

TEST(FocusSpanRowSalvage, ADamagedFileThatCannotBeOpenedIsAProblemNotAnEmptyCarry)
{
    const QString folder = test::makeTempFolder(QStringLiteral("salvage"));
    const QString aFolder = folder + QStringLiteral("/a-folder.sqlite");
    ASSERT_TRUE(QDir().mkpath(aFolder));
    for (const QString &damaged : {folder + QStringLiteral("/missing.sqlite"), aFolder}) {
        SCOPED_TRACE(damaged.toStdString());
        auto into = emptyHistory(folder + QStringLiteral("/into.sqlite"));
        ASSERT_TRUE(into);
        const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*into, damaged);
        ASSERT_TRUE(carried.problem.has_value());
        EXPECT_TRUE(carried.problem->startsWith(damaged + QStringLiteral(" cannot be opened"))) << carried.problem->toStdString();
        EXPECT_FALSE(carried.interrupted);
        into->close();
        QFile::remove(folder + QStringLiteral("/into.sqlite"));
    }
}

// Counts the rows the carry inserts, and cancels the carry once `cancelAt` have come.
struct CopyWatch {
    CancelToken stop;
    int cancelAt = 0;
    int inserted = 0;

    static void rowInserted(sqlite3_context *context, int, sqlite3_value **)
    {
        auto *watch = static_cast<CopyWatch *>(sqlite3_user_data(context));
        if (++watch->inserted == watch->cancelAt)
            watch->stop.cancel();
        sqlite3_result_null(context);
    }
};

TEST(FocusSpanRowSalvage, ACancelDuringTheCopyEndsItWellBeforeTheCopyWould)
{
    const QString folder = test::makeTempFolder(QStringLiteral("salvage"));
    const QString damaged = folder + QStringLiteral("/focus-history.sqlite");
    constexpr int spanCount = 10000;
    QList<FocusSpan> spans;
    for (int i = 1; i <= spanCount; ++i)
        spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    ASSERT_TRUE(FocusHistoryDatabase(damaged).upsertSpans(spans));
    // Damage near the end: one scan of the table reads nearly every row before it meets it.
    test::zeroSqlitePage(damaged, test::sqliteTableLeafPageHolding(damaged, test::uuid(spanCount - 50).toUtf8()));

    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled after 200 rows" : "not cancelled");
        QFile::remove(folder + QStringLiteral("/into.sqlite"));
        auto into = emptyHistory(folder + QStringLiteral("/into.sqlite"));
        ASSERT_TRUE(into);
        CopyWatch watch;
        watch.cancelAt = cancelled ? 200 : -1;
        ASSERT_EQ(sqlite3_create_function_v2(into->handle(), "qm_row_inserted", 0, SQLITE_UTF8, &watch,
                                             &CopyWatch::rowInserted, nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(into->exec(QStringLiteral(
            "CREATE TEMP TRIGGER watch AFTER INSERT ON main.focus_spans BEGIN SELECT qm_row_inserted(); END")));

        const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*into, damaged, watch.stop);
        if (!cancelled) {
            EXPECT_FALSE(carried.interrupted);
            EXPECT_GT(carried.rows, spanCount - 100);
            continue;
        }
        EXPECT_TRUE(carried.interrupted);
        // SQLite looks at the token every thousand steps of its program: a few rows on.
        EXPECT_LT(watch.inserted, 1000) << "the copy went on to row " << watch.inserted;
        EXPECT_EQ(carried.rows, 0);
    }
}

// The ids the history of a damaged file removed come across with its rows, as far as
// SQLite reads them: a copy of a span the user removed never comes back from the carry. A
// damaged page of them hides only the ids it holds, and the new file then remembers that
// what was removed before the carry is not all known.
TEST(FocusSpanRowSalvage, ACarryTakesWhatTheHistoryRemovedAsFarAsItCanBeRead)
{
    struct Case {
        const char *name;
        int removals;         // ids removed, numbered from 1001
        bool damagedRemovals; // a leaf of their table past the middle is zeroed
    };
    const Case cases[] = {
        {"no removals", 0, false},
        {"removals", 2000, false},
        {"removals with a damaged leaf", 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::makeTempFolder(QStringLiteral("salvage"));
        const QString damaged = folder + QStringLiteral("/focus-history.sqlite");
        QList<FocusSpan> spans;
        for (int i = 1; i <= 300; ++i)
            spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
        ASSERT_TRUE(FocusHistoryDatabase(damaged).upsertSpans(spans));
        QSet<QString> removed;
        for (int i = 1001; i <= 1000 + c.removals; ++i)
            removed.insert(test::uuid(i));
        ASSERT_TRUE(FocusHistoryDatabase(damaged).applyChanges({}, removed.values()));
        {
            // The damage goes into the file itself: nothing of it may stay in the log.
            auto connection = SqliteDatabase::open(damaged, SqliteDatabase::Mode::ReadWriteCreate);
            ASSERT_TRUE(connection && connection->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        test::zeroSqlitePage(damaged, test::sqliteTableLeafPageHolding(damaged, test::uuid(150).toUtf8()));
        if (c.damagedRemovals) {
            const test::SqliteIndexPage root =
                test::sqliteIndexPage(damaged, test::sqliteRootPage(damaged, QStringLiteral("focus_span_removals")));
            ASSERT_GT(root.children.size(), 2);
            const int leaf = root.children[root.children.size() * 2 / 3];
            for (const QString &id : test::sqliteIndexPage(damaged, leaf).keys)
                removed.remove(id);
            test::zeroSqlitePage(damaged, leaf);
        }

        auto into = emptyHistory(folder + QStringLiteral("/into.sqlite"));
        ASSERT_TRUE(into);
        const double before = Date::now().secondsSince1970();
        const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*into, damaged);
        const double after = Date::now().secondsSince1970();
        EXPECT_EQ(carried.problem, std::nullopt);
        EXPECT_GT(carried.rows, 200);
        EXPECT_EQ(FocusHistoryDatabase::tableNames(*into).value_or(QStringList()).contains(
                      QStringLiteral("focus_span_removals")),
                  c.removals > 0)
            << "made only for a history that removed spans";
        const auto carriedRemovals = FocusHistoryDatabase::removals(*into);
        ASSERT_TRUE(carriedRemovals);
        EXPECT_EQ(carriedRemovals->ids, removed) << "every id on the pages that are left, from both sides of the damage";
        EXPECT_EQ(carriedRemovals->unreadBefore.has_value(), c.damagedRemovals);
        EXPECT_EQ(carried.removalsUnreadBefore, carriedRemovals->unreadBefore);
        if (carriedRemovals->unreadBefore) {
            EXPECT_GE(*carriedRemovals->unreadBefore, before) << "the moment of the carry";
            EXPECT_LE(*carriedRemovals->unreadBefore, after);
        }
    }
}

// A file is read through only where what was read is all its indexes list: a page above
// the table's leaves that lists only some of its children, or a leaf whose cells are not
// counted, ends a scan without an error, as the table's last row does, while the indexes
// still list every row. A carry of such a file is not read through, and a merge of it is
// not settled (the file would then go, with the only copy of the rows the scan missed).
// Where they agree, with only an index damaged, or where the table has no index to go by,
// the scan's end is the file's.
TEST(FocusSpanRowSalvage, AFileIsReadThroughOnlyWhereItsIndexesListNoRowTheReadMissed)
{
    struct Case {
        const char *name;
        int spans;
        std::function<void(const QString &path)> damage;
        bool readThrough;
    };
    const Case cases[] = {
        {"sound", 300, [](const QString &) {}, true},
        {"an index's root page zeroed, the table whole", 300,
         [](const QString &path) {
             test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
         },
         true},
        {"a table without an index", 300,
         [](const QString &path) {
             // The same rows in a table of our columns made without a key or an index.
             const QString sound = path + QStringLiteral(".sound");
             ASSERT_TRUE(QFile::rename(path, sound));
             auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
             ASSERT_TRUE(connection);
             ASSERT_TRUE(connection->exec(QStringLiteral("ATTACH '%1' AS sound").arg(sound)));
             ASSERT_TRUE(connection->exec(QStringLiteral("CREATE TABLE main.focus_spans AS SELECT * FROM sound.focus_spans")));
             ASSERT_TRUE(connection->exec(QStringLiteral("DETACH sound")));
         },
         true},
        {"a page above the leaves lists only half its children", 300, &test::halveTheSpansPageListingChildren, false},
        {"a table of one leaf whose cells are counted as none", 2, &test::countNoCellInTheSpansOneLeaf, false},
        {"a leaf zeroed", 300,
         [](const QString &path) {
             test::zeroSqlitePage(path, test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8()));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::makeTempFolder(QStringLiteral("salvage"));
        const QString damaged = folder + QStringLiteral("/focus-history.sqlite");
        QList<FocusSpan> spans;
        for (int i = 1; i <= c.spans; ++i)
            spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
        ASSERT_TRUE(FocusHistoryDatabase(damaged).upsertSpans(spans));
        ASSERT_FALSE(QFileInfo::exists(damaged + QStringLiteral("-wal")));
        c.damage(damaged);
        if (testing::Test::HasFatalFailure())
            return;

        auto into = emptyHistory(folder + QStringLiteral("/into.sqlite"));
        ASSERT_TRUE(into);
        const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*into, damaged);
        EXPECT_EQ(carried.problem, std::nullopt);
        EXPECT_EQ(carried.readThrough, c.readThrough);
        if (c.readThrough)
            EXPECT_EQ(carried.rows, c.spans);
        else
            EXPECT_LT(carried.rows, c.spans) << "the damage hides no row: the case shows nothing";

        // A history that holds every row read already: what decides is whether that is all.
        const auto held = [](const QString &, bool, double) { return FocusSpanRowSalvage::Take::held; };
        const FocusSpanRowSalvage::Result merged =
            FocusSpanRowSalvage::merge(damaged, held, [] { return nullptr; }, {}, std::nullopt);
        EXPECT_EQ(merged.problem, std::nullopt);
        EXPECT_EQ(merged.read, carried.read);
        EXPECT_EQ(merged.settled, c.readThrough);
    }
}

} // namespace
} // namespace qm
