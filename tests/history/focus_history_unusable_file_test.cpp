// A focus-history.sqlite the history cannot use: a damaged file, or another program's, is
// moved aside and a new database made; one that cannot be written is left alone, the
// reason is given, and the session's spans stay in memory and go to focus-history.json
// at quit.

#include "history_test_support.h"

#include "history/focus_span_json_file.h"
#include "support/damaged_sqlite_file.h"
#include "support/test_environment.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Root writes into read-only files and folders all the same. As root, what runs while one
// of these lives runs as an ordinary user (nobody, by number) who owns `folder`, as the
// user whose history it is would, with a temporary folder of their own beside it
// (TMPDIR); as anyone else it changes nothing.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const QString &folder)
        : m_temporaryFolder(folder + QStringLiteral("-tmp")),
          m_tmpdir("TMPDIR", ::geteuid() == 0 ? std::optional(m_temporaryFolder.toLocal8Bit()) : qgetenv("TMPDIR"))
    {
        if (::geteuid() != 0)
            return;
        constexpr uid_t nobody = 65534;
        // The test root is the runner's alone; the user needs only to pass through it.
        for (QString up = QFileInfo(folder).absolutePath(); up.startsWith(test::testRoot());
             up = QFileInfo(up).absolutePath())
            ::chmod(QFile::encodeName(up).constData(), 0711);
        QDir().mkpath(m_temporaryFolder);
        for (const QString &owned : {folder, m_temporaryFolder}) {
            if (::chown(QFile::encodeName(owned).constData(), nobody, nobody) != 0)
                return;
        }
        // Real ids too, which access() checks by; root stays the saved one, to come back to.
        m_switched = ::setresgid(nobody, nobody, 0) == 0 && ::setresuid(nobody, nobody, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            (void)::setresuid(0, 0, 0);
            (void)::setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // False when root could not become the user (a container that maps no such id).
    bool isOrdinary() const { return m_switched || ::geteuid() != 0; }

private:
    QString m_temporaryFolder;
    test::ScopedEnvironmentVariable m_tmpdir;
    bool m_switched = false;
};

// Commits as a killed process leaves them: in the file's log alone, without the log's index.
void leaveInTheLogWithoutItsIndex(const QString &path, const QList<FocusSpan> &spans)
{
    auto killed = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(killed && killed->exec(QStringLiteral("SELECT count(*) FROM focus_spans")));
    ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(spans));
    killed->setCheckpointOnClose(false);
    killed.reset();
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("-shm")));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
}

QStringList folderListing(const QString &folder)
{
    QStringList listing;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        listing.append(entry.fileName() + u' ' + QString::number(entry.size()));
    return listing;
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
        {"a named pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         Outcome::reported, QStringLiteral(" is a named pipe")},
        // Only a file of its own is replaced: one elsewhere keeps its folder as it is.
        {"a link to a damaged history elsewhere",
         [](const QString &path) {
             const QString target = QFileInfo(path).absolutePath() + QStringLiteral("/elsewhere/history.sqlite");
             QDir().mkpath(QFileInfo(target).absolutePath());
             QList<FocusSpan> spans;
             for (int i = 1; i <= 300; ++i)
                 spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
             ASSERT_TRUE(FocusHistoryDatabase(target).upsertSpans(spans));
             test::zeroSqlitePage(target, test::sqliteTableLeafPageHolding(target, test::uuid(150).toUtf8()));
             ASSERT_TRUE(QFile::link(target, path));
         },
         Outcome::reported, QStringLiteral(" is damaged and could not be replaced: it is a symbolic link to %1")},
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
        // A damaged history that stays where it is shows what was read of it before.
        const QList<FocusSpan> recorded = store.spans().toList().mid(store.spans().size() - 2);
        ASSERT_EQ(recorded.size(), 2);
        EXPECT_EQ(recorded.first().startedAt, t0);

        if (c.outcome == Outcome::movedAside) {
            EXPECT_EQ(store.recordingProblem(), std::nullopt);
            const QStringList aside = movedAside(h.folder);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(test::readFile(h.folder + u'/' + aside.first()), before) << "kept as it was";
            ASSERT_TRUE(store.flushDatabaseWrites());
            EXPECT_EQ(h.database().loadSpans(), recorded);
            continue;
        }

        const QString problem = path + QString(c.problem).replace(QStringLiteral("%1"), QFileInfo(path).symLinkTarget());
        ASSERT_TRUE(test::waitUntil([&] { return store.recordingProblem().has_value(); }));
        EXPECT_EQ(store.recordingProblem(), problem);
        EXPECT_EQ(store.notRecordingMessage(), QStringLiteral("History is not being recorded: ") + problem + u'.');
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

// The background service only reads the history, and the application may have the file
// open for writing: whatever the service finds, it moves nothing, says what it found, and
// leaves the move to the application's next start.
TEST(FocusHistoryUnusableFile, AStoreThatOnlyReadsLeavesItForTheApplication)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        QString problem; // after the path
    };
    const auto withSpans = [](const QString &path) {
        QList<FocusSpan> spans;
        for (int i = 1; i <= 300; ++i)
            spans.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
        ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(spans));
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const QString &path) { test::writeFile(path, QByteArray("not a database, only text").repeated(200)); },
         QStringLiteral(" is not a database")},
        {"another program's tables",
         [](const QString &path) {
             makeDatabase(path, {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                                 QStringLiteral("INSERT INTO notes VALUES ('keep me')")});
         },
         QStringLiteral(" holds another program's tables")},
        {"a damaged leaf of the table",
         [&](const QString &path) {
             withSpans(path);
             test::zeroSqlitePage(path, test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8()));
         },
         QStringLiteral(" is damaged")},
        {"a damaged index",
         [&](const QString &path) {
             withSpans(path);
             test::zeroSqlitePage(path, test::sqliteRootPage(path, QStringLiteral("idx_focus_spans_source_time")));
         },
         QStringLiteral(" is damaged")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString path = h.databasePath();
        c.make(path);
        const QByteArray before = test::readFile(path);

        FocusHistoryStore service(h.configuration(FocusHistoryStore::Recording::readsOnly));
        service.spans();
        ASSERT_TRUE(service.flushDatabaseWrites());
        EXPECT_EQ(service.leftDamagedMessage(),
                  path + c.problem + QStringLiteral("; the sidebar application moves it aside when it next starts."));
        EXPECT_EQ(service.movedAsideDatabase(), std::nullopt);
        service.close();
        EXPECT_TRUE(movedAside(h.folder).isEmpty());
        EXPECT_EQ(test::readFile(path), before);
    }
}

// A history the user made read-only (or whose folder is) is still read, by the application
// and by the background service, and nothing is left beside it: a read-only connection to
// a file in WAL mode would make a -wal and a -shm there and, unable to fold them back,
// leave them at close. Commits that a killed process left in the file's log, without the
// log's index, are read too (from a private copy).
TEST(FocusHistoryUnusableFile, ReadOnlyIsReadAndLeavesNothingBesideIt)
{
    struct Case {
        const char *name;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        bool commitsInItsLog;
    };
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    const auto readWrite = readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    const auto folderReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto folderReadWrite = folderReadOnly | QFileDevice::WriteOwner;
    const Case cases[] = {
        {"read-only file", readOnly, folderReadWrite, false},
        {"in a read-only folder", readWrite, folderReadOnly, false},
        {"read-only file in a read-only folder", readOnly, folderReadOnly, false},
        {"read-only file with commits in its log", readOnly, folderReadWrite, true},
        {"in a read-only folder with commits in its log", readWrite, folderReadOnly, true},
    };
    const QList<FocusSpan> earlier = {
        test::span(test::uuid(1), 790000000, 790000050, paneA()),
        test::span(test::uuid(2), 790000060, 790000090, paneB()),
    };
    const QList<FocusSpan> logged = {test::span(test::uuid(3), 790000100, 790000150, paneA())};
    for (const Case &c : cases) {
        for (const auto recording : {FocusHistoryStore::Recording::recordsFocus, FocusHistoryStore::Recording::readsOnly}) {
            SCOPED_TRACE(std::string(c.name)
                         + (recording == FocusHistoryStore::Recording::readsOnly ? ", background service" : ", application"));
            test::StoreHarness h;
            // The store's defaults and daily activity live elsewhere: only the history's files are here.
            const QString folder = h.folder + QStringLiteral("/data");
            ASSERT_TRUE(QDir().mkpath(folder));
            const AsOrdinaryUser user(folder);
            if (!user.isOrdinary())
                GTEST_SKIP() << "root cannot take an ordinary user's ids here";
            const QString path = folder + QStringLiteral("/focus-history.sqlite");
            ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(earlier));
            QList<FocusSpan> expected = earlier;
            if (c.commitsInItsLog) {
                leaveInTheLogWithoutItsIndex(path, logged);
                expected += logged;
            }
            ASSERT_TRUE(QFile::setPermissions(path, c.file));
            ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
            const QStringList before = folderListing(folder);
            ASSERT_EQ(before.size(), c.commitsInItsLog ? 2 : 1) << before.join(u", ").toStdString();
            const QByteArray bytes = test::readFile(path);
            const QByteArray log = c.commitsInItsLog ? test::readFile(path + QStringLiteral("-wal")) : QByteArray();

            auto configuration = h.configuration(recording);
            configuration.folderPath = folder;
            FocusHistoryStore store(std::move(configuration));
            EXPECT_TRUE(store.spans().toList() == expected) << store.spans().size() << " spans read";
            store.close();

            EXPECT_EQ(folderListing(folder), before);
            EXPECT_EQ(test::readFile(path), bytes);
            if (c.commitsInItsLog) {
                EXPECT_EQ(test::readFile(path + QStringLiteral("-wal")), log);
            }
            QFile::setPermissions(folder, folderReadWrite);
        }
    }
}

// Spans of a read-only history that the application cannot show are named in Settings >
// History, with where they are and why: a log whose commits could only be read from a
// copy that could not be made, and the rows of a damaged file that SQLite no longer
// reaches (the rest are read, as a replacement would carry them). So are those of a
// damaged history whose replacement something stands in the way of.
TEST(FocusHistoryUnusableFile, ReadOnlyTellsWhichSpansItCannotShowAndWhere)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> temporaryFolder; // for the log's copy, when the file has one
        bool damaged;
        QFileDevice::Permissions folder;
        bool inTheWay = false; // the file may be written, but a folder stands where its new one is made
    };
    const auto folderReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto folderReadWrite = folderReadOnly | QFileDevice::WriteOwner;
    const QString rootsOwn = test::makeTempFolder(QStringLiteral("roots-own"));
    const Case cases[] = {
        {"commits in its log, no temporary folder", QByteArray("/nonexistent-quillmarsh-tmp"), false, folderReadWrite},
        {"commits in its log, a temporary folder it cannot write", rootsOwn.toLocal8Bit(), false, folderReadWrite},
        {"damaged", std::nullopt, true, folderReadWrite},
        {"damaged, in a read-only folder", std::nullopt, true, folderReadOnly},
        {"damaged, a folder where its new file goes", std::nullopt, true, folderReadWrite, true},
    };
    QList<FocusSpan> earlier;
    for (int i = 1; i <= 300; ++i)
        earlier.append(test::span(test::uuid(i), 790000000 + i * 60.0, 790000000 + i * 60.0 + 55, paneA()));
    const QList<FocusSpan> logged = {test::span(test::uuid(301), 790100000, 790100030, paneB())};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreHarness h;
        const QString folder = h.folder + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        const AsOrdinaryUser user(folder);
        if (!user.isOrdinary())
            GTEST_SKIP() << "root cannot take an ordinary user's ids here";
        const test::ScopedEnvironmentVariable tmpdir("TMPDIR", c.temporaryFolder ? c.temporaryFolder : qgetenv("TMPDIR"));
        const QString path = folder + QStringLiteral("/focus-history.sqlite");
        ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(earlier));
        QList<FocusSpan> shown = earlier;
        QString expected;
        if (c.damaged) {
            const int leaf = test::sqliteTableLeafPageHolding(path, test::uuid(150).toUtf8());
            const QByteArray bytes = test::sqlitePage(path, leaf);
            shown.removeIf([&](const FocusSpan &span) { return bytes.contains(span.id.toUtf8()); });
            test::zeroSqlitePage(path, leaf);
            expected = QStringLiteral("%1 is damaged: SQLite could still read %2 of its spans through its table and "
                                      "indexes, and any others are only in that file.")
                           .arg(path)
                           .arg(shown.size());
        } else {
            leaveInTheLogWithoutItsIndex(path, logged);
            expected = QStringLiteral("The spans last committed to %1-wal are not shown").arg(path);
        }
        if (c.inTheWay)
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/focus-history.carrying.sqlite")));
        else
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        const QStringList before = folderListing(folder);
        const QByteArray bytes = test::readFile(path);

        auto configuration = h.configuration();
        configuration.folderPath = folder;
        FocusHistoryStore store(std::move(configuration));
        EXPECT_TRUE(store.spans().toList() == shown) << store.spans().size() << " spans read";
        const QString told = store.leftOutSpansMessage().value_or(QString());
        EXPECT_TRUE(told.startsWith(expected)) << told.toStdString();
        if (c.temporaryFolder) {
            EXPECT_TRUE(told.contains(QString::fromLocal8Bit(*c.temporaryFolder))) << "names where the copy was to go";
        }
        EXPECT_TRUE(store.notRecordingMessage().has_value());
        store.close();

        EXPECT_EQ(folderListing(folder), before);
        EXPECT_EQ(test::readFile(path), bytes);
        QFile::setPermissions(folder, folderReadWrite);
    }
}

} // namespace
} // namespace qm
