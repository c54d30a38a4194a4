// Carrying the readable rows of a damaged focus history: a file that cannot be opened is
// a failure, never an empty carry that a swap would take for the history, and a quit
// during a long copy ends it at once rather than at the end of the table.

#include "history_test_support.h"

#include "history/focus_span_row_salvage.h"
#include "support/damaged_sqlite_file.h"

#include <QtCore/QDir>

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

} // namespace
} // namespace qm
