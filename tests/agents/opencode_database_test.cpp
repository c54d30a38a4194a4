/*
 * Checks how an OpenCode database is located, opened read-only and read back. Most tests follow
 * one path: OpenCodeTestDatabase writes a file, OpenCodeSQLiteStore::open gives a store for it,
 * and OpenCodeSessionReader turns that store's rows into a session record. Where the reading must
 * leave no trace, the file's bytes are taken before and compared after the store is gone. Writers
 * sit in an inner scope so that their connection is closed before the store opens, except in the
 * write-ahead test, which needs the writer alive.
 */
#include "agents/opencode/opencode_database.h"
#include "agents/opencode/opencode_session_reader.h"
#include "agents/opencode/opencode_sqlite_store.h"
#include "opencode_test_database.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::OpenCodeTestDatabase;

TEST(OpenCodeDatabase, DefaultLocationUnderTheHomeFolder)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    // Must be set before the default-constructed object is asked for its path, because the
    // expected path is built from this temporary folder. An explicit path, as in the last check,
    // is returned as given.
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    EXPECT_EQ(OpenCodeDatabase().databaseURL(), home + QStringLiteral("/.local/share/opencode/opencode.db"));
    EXPECT_EQ(OpenCodeDatabase(QStringLiteral("/x/y.db")).databaseURL(), QStringLiteral("/x/y.db"));
}

TEST(OpenCodeDatabase, MissingDatabaseIsNeitherOpenedNorCreated)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + QStringLiteral("/opencode.db");
    EXPECT_FALSE(OpenCodeSQLiteStore::open(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Checking the whole folder also catches side files that opening might have left under another
    // name.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// "%", "?" and "#" would otherwise end the path inside the "file:" URI or be decoded.
TEST(OpenCodeDatabase, ReadsThroughAReadOnlyUriAndLeavesTheFileUnchanged)
{
    const QString folder = test::makeTempFolder(QStringLiteral("100% done? #1"));
    const QString path = folder + QStringLiteral("/opencode.db");
    {
        // The destructor at the end of this block closes the connection, so the bytes and time
        // taken next belong to a finished file.
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"), .updated = 1700000000000});
    }
    const QByteArray before = test::readFile(path);
    const QDateTime modifiedBefore = QFileInfo(path).lastModified();

    {
        auto store = OpenCodeSQLiteStore::open(path);
        ASSERT_TRUE(store);
        const auto session = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
        ASSERT_TRUE(session);
        EXPECT_EQ(session->sessionID, QStringLiteral("ses_1"));
        // SQLite compiles an INSERT even on a read-only connection and refuses it when it runs, so
        // the check is on step() and not on prepare().
        SqliteStatement write = store->prepare(QStringLiteral("INSERT INTO session (id, directory, time_updated) VALUES ('x', '/', 1)"));
        EXPECT_EQ(write.step(), SqliteStatement::Step::Error) << "the connection must be read-only";
    }

    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modifiedBefore);
    // An exact list of one name proves that no journal, "-wal" or "-shm" file stays behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("opencode.db")});
}

// OpenCode keeps the database open in write-ahead mode; rows it has not checkpointed yet
// live in the "-wal" file, and the reader must see them without touching either file.
TEST(OpenCodeDatabase, ReadsBesideALiveWriterInWriteAheadMode)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/opencode.db");
    OpenCodeTestDatabase writer(path);
    // With automatic checkpoints off, the session added next stays in the "-wal" file. The writer
    // must also outlive the reader: when the last connection closes, SQLite checkpoints and
    // removes that file.
    writer.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
    writer.addSession({.id = QStringLiteral("ses_live"), .directory = QStringLiteral("/work/app"), .updated = 1700000000000});
    const QString wal = path + QStringLiteral("-wal");
    const QByteArray databaseBefore = test::readFile(path);
    const QByteArray walBefore = test::readFile(wal);
    // Without content here the session would not be waiting in the "-wal" file, and finding it
    // later would prove nothing about write-ahead reading.
    ASSERT_FALSE(walBefore.isEmpty());

    {
        // The store is destroyed before the files are compared, so the comparison covers closing
        // as well as reading.
        auto store = OpenCodeSQLiteStore::open(path);
        ASSERT_TRUE(store);
        const auto session = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
        ASSERT_TRUE(session);
        EXPECT_EQ(session->sessionID, QStringLiteral("ses_live"));
    }
    EXPECT_EQ(test::readFile(path), databaseBefore);
    EXPECT_EQ(test::readFile(wal), walBefore);
}

TEST(OpenCodeDatabase, SchemaProbeReportsEachTablesColumns)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/opencode.db");
    {
        OpenCodeTestDatabase db(path, {.partSessionID = false, .todoTable = false});
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->schema().sessions.contains(QStringLiteral("parent_id")));
    // Compared as a set, so column order does not matter, but an extra or absent name fails.
    EXPECT_EQ(store->schema().messages, (QSet<QString>{QStringLiteral("id"), QStringLiteral("session_id"),
                                                       QStringLiteral("time_created"), QStringLiteral("data")}));
    EXPECT_FALSE(store->schema().parts.contains(QStringLiteral("session_id")));
    // An absent table shows up as an empty column set; the store still opens.
    EXPECT_TRUE(store->schema().todos.isEmpty());
}

TEST(OpenCodeDatabase, NotADatabaseGivesNoSession)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/opencode.db");
    test::writeFile(path, "this is not a database");
    auto store = OpenCodeSQLiteStore::open(path);
    // Both outcomes are accepted, since SQLite may notice a bad file only at the first read. If a
    // store is returned, the reader has to give no session.
    if (store) {
        EXPECT_FALSE(OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app")));
    }
    EXPECT_EQ(test::readFile(path), QByteArray("this is not a database"));
}

// SQLite's json_extract fails the whole statement on one value that is not JSON; such a
// row must drop out alone instead of hiding the session's messages, prompt and tool calls.
TEST(OpenCodeDatabase, RowsWhoseDataIsNotJsonAreSkipped)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/opencode.db");
    {
        OpenCodeTestDatabase db(path);
        const QString s = QStringLiteral("ses_1");
        db.addSession({.id = s, .directory = QStringLiteral("/work/app"), .updated = 1700000000000});
        db.addMessage(QStringLiteral("msg_1"), s, {{QStringLiteral("role"), QStringLiteral("user")}}, 1000);
        db.addMessage(QStringLiteral("msg_2"), s, {{QStringLiteral("role"), QStringLiteral("assistant")}}, 2000);
        db.addPart(QStringLiteral("prt_1"), QStringLiteral("msg_1"), s,
                   {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), QStringLiteral("Run it")}}, 1000);
        db.addPart(QStringLiteral("prt_2"), QStringLiteral("msg_2"), s,
                   OpenCodeTestDatabase::toolPart(QStringLiteral("call_1"), QStringLiteral("bash"), QStringLiteral("completed"),
                                                  {{QStringLiteral("command"), QStringLiteral("make")}}, 1700000000000),
                   2000);
        // The session's summary_files is 0 here, so the single name in this patch is what makes
        // changedFileCount 1.
        db.addPart(QStringLiteral("prt_3"), QStringLiteral("msg_2"), s,
                   {{QStringLiteral("type"), QStringLiteral("patch")}, {QStringLiteral("files"), QJsonArray{QStringLiteral("a.ts")}}},
                   2000);
        // Newest, so that they come first in every query's order; under the user message
        // too, so that the prompt's parts meet them.
        db.exec("INSERT INTO message (id, session_id, time_created, data) VALUES"
                " ('msg_8', 'ses_1', 8000, '{\"role\": \"user\"'), ('msg_9', 'ses_1', 9000, '')");
        // Written as raw SQL because addMessage and addPart serialize a QJsonObject and so cannot
        // produce broken JSON. The rows cover plain text, an object cut short and an empty value.
        db.exec("INSERT INTO part (id, message_id, session_id, time_created, data) VALUES"
                " ('prt_7', 'msg_1', 'ses_1', 7000, 'not json'), ('prt_8', 'msg_1', 'ses_1', 8000, '{\"type\": \"tool\",'),"
                " ('prt_9', 'msg_2', 'ses_1', 9000, '')");
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
    ASSERT_TRUE(record);
    // msg_8 contains the role "user" in its cut-off text, so a count of 1 shows that it was
    // dropped and not matched as text.
    EXPECT_EQ(record->userMessageCount, 1);
    EXPECT_EQ(record->assistantMessageCount, 1);
    EXPECT_EQ(record->lastPrompt, QStringLiteral("Run it"));
    // prt_8 names the type "tool" but is cut short, so just call_1 counts.
    EXPECT_EQ(record->toolCallCount, 1);
    ASSERT_EQ(record->toolCalls.size(), 1);
    EXPECT_EQ(record->toolCalls.first().id, QStringLiteral("call_1"));
    EXPECT_EQ(record->changedFileCount, 1);
}

TEST(OpenCodeDatabase, BlankTextIsAbsentAndOnlyPositiveMillisecondsAreTimes)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/opencode.db");
    {
        OpenCodeTestDatabase db(path);
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    // The file's tables play no part here: a single row of constants supplies the inputs, and the
    // column index in each check below picks one of them.
    SqliteStatement row = store->prepare(QStringLiteral("SELECT ' \n\t ', NULL, '  m1 ', 0, -5, 1700000000000, NULL, 1500"));
    ASSERT_EQ(row.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(OpenCodeSQLiteStore::string(0, row), std::nullopt);
    EXPECT_EQ(OpenCodeSQLiteStore::string(1, row), std::nullopt);
    // Surrounding blanks are trimmed from the result, not merely ignored in the emptiness test.
    EXPECT_EQ(OpenCodeSQLiteStore::string(2, row), QStringLiteral("m1"));
    EXPECT_EQ(OpenCodeSQLiteStore::millisecondsDate(3, row), std::nullopt);
    EXPECT_EQ(OpenCodeSQLiteStore::millisecondsDate(4, row), std::nullopt);
    EXPECT_EQ(OpenCodeSQLiteStore::millisecondsDate(5, row), Date::fromSecondsSince1970(1700000000));
    EXPECT_EQ(OpenCodeSQLiteStore::millisecondsDate(6, row), std::nullopt);
    // 1500 ms becomes 1.5 s: the division keeps the fraction.
    EXPECT_EQ(OpenCodeSQLiteStore::millisecondsDate(7, row), Date::fromSecondsSince1970(1.5));
}

} // namespace
} // namespace qm
