#include "base/sqlite_database.h"

#include "support/test_files.h"

#include <QtCore/QFile>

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

} // namespace
} // namespace qm
