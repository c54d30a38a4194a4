#include "base/sqlite_database.h"

#include "support/test_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SqliteDatabase, ReadOnlyUriEscapesPathCharactersSqliteWouldReadAsQueryOrFragment)
{
    EXPECT_EQ(SqliteDatabase::readOnlyUri(QStringLiteral("/a b/50%?x#y.db")),
              QStringLiteral("file:/a b/50%25%3Fx%23y.db?mode=ro"));
}

TEST(SqliteDatabase, ReadOnlyOpenNeitherCreatesNorWrites)
{
    const QString folder = test::makeTempFolder();
    const QString missing = folder + QStringLiteral("/missing.db");
    EXPECT_FALSE(SqliteDatabase::openReadOnlyUri(missing).has_value());
    EXPECT_FALSE(QFile::exists(missing));

    const QString path = folder + QStringLiteral("/odd #1?.db");
    {
        auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'a');")));
    }
    const QByteArray before = test::readFile(path);
    auto db = SqliteDatabase::openReadOnlyUri(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->tableColumns(QStringLiteral("t")), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_TRUE(db->tableColumns(QStringLiteral("nope")).isEmpty());
    EXPECT_FALSE(db->exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')")));
    SqliteStatement select = db->prepare(QStringLiteral("SELECT id, name FROM t"));
    ASSERT_EQ(select.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(select.integer(0), 1);
    EXPECT_EQ(select.text(1), QStringLiteral("a"));
    EXPECT_EQ(test::readFile(path), before);
}

qint64 rowCount(SqliteDatabase &db)
{
    SqliteStatement count = db.prepare(QStringLiteral("SELECT count(*) FROM t"));
    return count.step() == SqliteStatement::Step::Row ? count.integer(0) : -1;
}

// A long history's writer folds its log into the file when it chooses, apart from its
// commits, so that a quit can end a fold (and never a commit) without waiting: whatever
// becomes of a fold, every commit stays readable, and the file alone holds them once one
// is whole.
TEST(SqliteDatabase, ALogFoldedOnlyWhenAskedKeepsEveryCommitWhateverBecomesOfTheFold)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/log.db");
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    db->foldLogOnlyWhenAsked();
    // Well over the 1000 pages at which SQLite would have folded it within the commit.
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, text TEXT);"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                        "INSERT INTO t SELECT i, printf('%.2000c', 'x') FROM n;")));
    EXPECT_GT(db->unfoldedLogPages(), 1000);
    const qint64 fileBefore = QFileInfo(path).size();
    EXPECT_LT(fileBefore, 1000 * 1024) << "folded within the commit";

    // Asked for before the fold begins, as a quit may come just then: it still ends it.
    db->interrupt();
    EXPECT_EQ(db->foldLog(), SqliteDatabase::Fold::interrupted);
    EXPECT_GT(db->unfoldedLogPages(), 1000);
    EXPECT_EQ(rowCount(*db), 3000);
    {
        // So does a cancel of the token a connection gives way to.
        auto other = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        ASSERT_TRUE(other);
        EXPECT_EQ(rowCount(*other), 3000) << "another connection, reading the log";
        CancelToken quit;
        other->interruptWhen(quit);
        quit.cancel();
        EXPECT_EQ(other->foldLog(), SqliteDatabase::Fold::interrupted);
    }

    EXPECT_EQ(db->foldLog(true), SqliteDatabase::Fold::whole);
    EXPECT_EQ(db->unfoldedLogPages(), 0);
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    db->close();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    auto fileAlone = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    ASSERT_TRUE(fileAlone);
    EXPECT_EQ(rowCount(*fileAlone), 3000);
}

} // namespace
} // namespace qm
