// A focus-history.sqlite the history cannot use: a damaged file, or another program's, is
// moved aside and a new database made; one that cannot be written is left alone, the
// reason is given, and the session's spans stay in memory and go to focus-history.json
// at quit.

#include "history_test_support.h"

#include "history/focus_span_json_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

namespace qm {
namespace {

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

void makeDatabase(const QString &path, const QStringList &statements)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(db);
    for (const QString &statement : statements)
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString();
}

QStringList movedAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("focus-history.unreadable-*.sqlite")}, QDir::Files);
}

TEST(FocusHistoryUnusableFile, DamagedOrForeignIsMovedAsideUnwritableIsReported)
{
    enum class Outcome { movedAside, reported };
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        Outcome outcome;
        QString problem; // after the path
    };
    const QByteArray garbage = QByteArray("not a database, only text").repeated(200);
    const Case cases[] = {
        {"garbage bytes", [&](const QString &path) { test::writeFile(path, garbage); }, Outcome::movedAside, {}},
        {"another program's tables",
         [](const QString &path) {
             makeDatabase(path, {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                                 QStringLiteral("INSERT INTO notes VALUES ('keep me')")});
         },
         Outcome::movedAside, {}},
        {"a focus_spans of another shape",
         [](const QString &path) {
             makeDatabase(path, {QStringLiteral("CREATE TABLE focus_spans (id TEXT, payload BLOB)"),
                                 QStringLiteral("INSERT INTO focus_spans VALUES ('x', 'y')")});
         },
         Outcome::movedAside, {}},
        {"a folder", [](const QString &path) { QDir().mkpath(path + QStringLiteral("/inside")); }, Outcome::reported,
         QStringLiteral(" is a folder")},
        {"a link to nowhere",
         [](const QString &path) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-quillmarsh/focus-history.sqlite"), path));
         },
         Outcome::reported, QStringLiteral(" cannot be written (unable to open database file)")},
        {"read-only",
         [](const QString &path) {
             FocusHistoryDatabase{path};
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
         },
         Outcome::reported, QStringLiteral(" is read-only")},
        {"in a read-only folder",
         [](const QString &path) {
             FocusHistoryDatabase{path};
             QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         Outcome::reported, QStringLiteral(" is in a folder that cannot be written")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Root writes a read-only file all the same.
        if (QLatin1StringView(c.name).contains(QLatin1StringView("read-only")) && ::geteuid() == 0)
            continue;
        test::StoreHarness h;
        const QString path = h.databasePath();
        c.make(path);
        const QByteArray before = QFileInfo(path).isFile() ? test::readFile(path) : QByteArray();

        auto &store = h.open();
        const Date t0 = Date::fromReferenceSeconds(800000000);
        store.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
        store.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(60));
        const QList<FocusSpan> recorded = store.spans().toList();
        ASSERT_EQ(recorded.size(), 2);

        if (c.outcome == Outcome::movedAside) {
            EXPECT_EQ(store.recordingProblem(), std::nullopt);
            const QStringList aside = movedAside(h.folder);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(test::readFile(h.folder + u'/' + aside.first()), before) << "kept as it was";
            ASSERT_TRUE(store.flushDatabaseWrites());
            EXPECT_EQ(h.database().loadSpans(), recorded);
            continue;
        }

        EXPECT_EQ(store.recordingProblem(), path + c.problem);
        EXPECT_EQ(store.notRecordingMessage(), QStringLiteral("History is not being recorded: ") + path + c.problem + u'.');
        EXPECT_TRUE(movedAside(h.folder).isEmpty());
        // Kept in memory for the session, and for the next start when it quits.
        store.close();
        const bool folderWritable = QFileInfo(h.folder).isWritable();
        EXPECT_EQ(readFocusSpanJSONFile(h.folder + QStringLiteral("/focus-history.json")),
                  folderWritable ? std::optional(recorded) : std::nullopt);
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(test::readFile(path), before) << "left as it was";
        }
        EXPECT_EQ(QFileInfo(path).isDir(), QLatin1StringView(c.name) == QLatin1StringView("a folder"));
        QFile::setPermissions(h.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

} // namespace
} // namespace qm
