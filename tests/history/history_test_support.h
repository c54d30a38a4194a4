#pragma once

#include "history/daily_project_activity_store.h"
#include "history/focus_history_store.h"
#include "support/scoped_time_zone.h"
#include "support/test_environment.h"
#include "support/damaged_sqlite_file.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <ostream>
#include <unistd.h>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {

inline void PrintTo(const FocusHistoryDatabase::MovedAside &movedAside, std::ostream *out)
{
    const auto count = [](const std::optional<qsizetype> &n) { return n ? std::to_string(*n) : std::string("unknown"); };
    *out << movedAside.path.toStdString() << ", carried " << count(movedAside.carriedSpans) << " of "
         << count(movedAside.readSpans) << " read" << (movedAside.readEveryRow ? ", every row" : "");
}

} // namespace qm

namespace qm::test {

// A tmux snapshot of one pane in one project.
inline FocusSnapshot paneSnapshot(const QString &paneID, const QString &projectPath,
                                  const QString &session = QStringLiteral("main"))
{
    FocusSnapshot s;
    s.focusSource = FocusSourceKind::tmux;
    s.focusIdentifier = paneID;
    s.focusTitle = session + QStringLiteral(":0.") + paneID.mid(1);
    s.projectPath = projectPath;
    s.paneID = paneID;
    s.sessionName = session;
    s.windowIndex = QStringLiteral("0");
    s.paneIndex = paneID.mid(1);
    s.currentPath = projectPath;
    s.currentCommand = QStringLiteral("zsh");
    s.recentToolNames = QStringList();
    s.openTodoTitles = QStringList();
    s.changedGitFiles = QStringList();
    s.toolActivities = QList<FocusToolActivity>();
    s.gitActivities = QList<FocusGitActivity>();
    s.commitActivities = QList<FocusCommitActivity>();
    s.processActivities = QList<FocusProcessActivity>();
    s.goalActivities = QList<FocusGoalActivity>();
    return s;
}

inline FocusToolActivity tool(const QString &id, const QString &name = QStringLiteral("Edit"))
{
    return {id, Date::fromReferenceSeconds(800000000.5), name, QStringLiteral("detail"), QStringLiteral("succeeded")};
}

inline FocusSpan span(const QString &id, double start, std::optional<double> end, const FocusSnapshot &snapshot,
                      const QString &entered = QStringLiteral("hook"))
{
    FocusSpan s{id, Date::fromReferenceSeconds(start), std::nullopt, entered, std::nullopt, snapshot, std::nullopt};
    if (end) {
        s.endedAt = Date::fromReferenceSeconds(*end);
        s.endedBecause = QStringLiteral("focus_changed");
        s.endSnapshot = snapshot;
    }
    return s;
}

// The ids of spans, in their order.
inline QStringList idsOf(const QList<FocusSpan> &spans)
{
    QStringList ids;
    for (const FocusSpan &span : spans)
        ids.append(span.id);
    return ids;
}

// A numbered UUID, so that tests can read the order of ids: uuid(1) < uuid(2).
inline QString uuid(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A UUID as the application makes them (upper-case, spread over the whole key space), the
// same for the same `n` at every run.
inline QString spreadUUID(int n)
{
    static const QUuid space = QUuid::fromString(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}"));
    return QUuid::createUuidV5(space, QString::number(n)).toString(QUuid::WithoutBraces).toUpper();
}

// A page of an index b-tree (a WITHOUT ROWID table's pages are those) whose keys are one
// text column each, read from the file's bytes: the pages below it in key order (none
// for a leaf) and the keys its cells hold (not what its free space may still show).
struct SqliteIndexPage {
    QList<int> children;
    QStringList keys;
};

inline SqliteIndexPage sqliteIndexPage(const QString &path, int page)
{
    const QByteArray bytes = sqlitePage(path, page);
    const auto byte = [&](int at) { return int(quint8(bytes[at])); };
    const auto bigEndian = [&](int at, int size) {
        int value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | byte(at + i);
        return value;
    };
    const auto varint = [&](int &at) {
        quint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            const int b = byte(at++);
            if (i == 8)
                return (value << 8) | quint64(b);
            value = (value << 7) | quint64(b & 0x7f);
            if (!(b & 0x80))
                break;
        }
        return value;
    };
    const int base = page == 1 ? 100 : 0;
    const bool interior = byte(base) == 0x02;
    const int header = interior ? 12 : 8;
    SqliteIndexPage read;
    for (int cell = 0; cell < bigEndian(base + 3, 2); ++cell) {
        int at = bigEndian(base + header + 2 * cell, 2);
        if (interior) {
            read.children.append(bigEndian(at, 4));
            at += 4;
        }
        varint(at); // the payload's size
        const int record = at;
        const int recordHeader = int(varint(at));
        const quint64 serialType = varint(at); // text: 13 + 2 * length
        read.keys.append(QString::fromUtf8(bytes.mid(record + recordHeader, int((serialType - 13) / 2))));
    }
    if (interior)
        read.children.append(bigEndian(base + 8, 4));
    return read;
}

// A page of a table b-tree (a rowid table's), read from the file's bytes: whether it is a
// leaf, how many cells its header counts, and above the leaves the pages below it in key
// order (the right-most last).
struct SqliteTablePage {
    bool leaf = true;
    int cells = 0;
    QList<int> children;
};

inline SqliteTablePage sqliteTablePage(const QString &path, int page)
{
    const QByteArray bytes = sqlitePage(path, page);
    const auto bigEndian = [&](int at, int size) {
        int value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | int(quint8(bytes[at + i]));
        return value;
    };
    const int base = page == 1 ? 100 : 0;
    SqliteTablePage read;
    read.leaf = quint8(bytes[base]) == 0x0d;
    read.cells = bigEndian(base + 3, 2);
    if (!read.leaf) {
        for (int cell = 0; cell < read.cells; ++cell)
            read.children.append(bigEndian(bigEndian(base + 12 + 2 * cell, 2), 4));
        read.children.append(bigEndian(base + 8, 4));
    }
    return read;
}

// The page of table `table` nearest its root, going down by first children, that lists
// two cells or more above the leaves (the root itself unless it lists just one); 0 when
// the table is one leaf.
inline int sqliteTablePageListingChildren(const QString &path, const QString &table)
{
    int page = sqliteRootPage(path, table);
    for (SqliteTablePage read = sqliteTablePage(path, page); !read.leaf; read = sqliteTablePage(path, page)) {
        if (read.cells >= 2)
            return page;
        page = read.children.first();
    }
    return 0;
}

// What a stray write into a b-tree page's header does: its cell count becomes `count`, so
// that SQLite sees only its first `count` cells (and, above the leaves, their children and
// the right-most one). Nothing else of the page changes; a scan passes it without an error.
inline void setSqlitePageCellCount(const QString &path, int page, int count)
{
    const qint64 pageSize = sqlitePage(path, 1).size();
    QFile file(path);
    ASSERT_TRUE(pageSize > 0 && file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.seek((page - 1) * pageSize + (page == 1 ? 100 : 0) + 3));
    const char bytes[] = {char(count >> 8), char(count & 0xff)};
    ASSERT_EQ(file.write(bytes, 2), 2);
}

// Damage that ends a scan of focus_spans early without an error, while its indexes still
// list every row: a page above its leaves lists only half its children.
inline void halveTheSpansPageListingChildren(const QString &path)
{
    const int page = sqliteTablePageListingChildren(path, QStringLiteral("focus_spans"));
    ASSERT_GT(page, 0) << "focus_spans is one leaf";
    setSqlitePageCellCount(path, page, sqliteTablePage(path, page).cells / 2);
}

// The same where focus_spans is one leaf: it counts no cell.
inline void countNoCellInTheSpansOneLeaf(const QString &path)
{
    const int root = sqliteRootPage(path, QStringLiteral("focus_spans"));
    ASSERT_TRUE(sqliteTablePage(path, root).leaf) << "focus_spans is more than one leaf";
    setSqlitePageCellCount(path, root, 0);
}

// Counts the history's change announcements from its construction on.
class ChangeCounter {
public:
    explicit ChangeCounter(FocusHistoryStore &store)
    {
        m_connection = QObject::connect(&store, &FocusHistoryStore::focusHistoryDidChange, [this] { ++m_count; });
    }
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// What the process writes to standard error (file descriptor 2, below any logging rule)
// while one is alive, kept in a file of its own; the stream is put back as it ends.
class StandardErrorCapture {
public:
    StandardErrorCapture()
        : m_path(makeTempFolder(QStringLiteral("stderr")) + QStringLiteral("/stderr.txt")),
          m_saved(::dup(STDERR_FILENO))
    {
        const int file = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Puts the stream back; its lines written meanwhile.
    QStringList lines()
    {
        restore();
        return QString::fromUtf8(readFile(m_path)).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QString m_path;
    int m_saved;
};

// Runs the event loop until the condition holds or the time is up (as generous as the
// shared waits: a loaded machine is slow, and a wait that succeeds returns at once).
template <typename Condition>
bool waitUntil(Condition condition, int milliseconds = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// A store over a private folder, with its own user defaults, daily store and clock.
struct StoreHarness {
    QString folder = makeTempFolder(QStringLiteral("history"));
    UserDefaults defaults{folder + QStringLiteral("/defaults.conf")};
    std::unique_ptr<DailyProjectActivityStore> daily;
    std::unique_ptr<FocusHistoryStore> store;
    Date clock = Date::fromReferenceSeconds(800000000);
    // The application's: the store's writer makes its index at start, and a load that
    // imports JSON copies meanwhile waits for that lock. A test that holds the lock
    // itself shortens it.
    int busyTimeoutMilliseconds = FocusHistoryDatabase::defaultBusyTimeoutMilliseconds;
    // The writer's first wait before it tries a failed write again.
    std::chrono::milliseconds writeRetryDelay = FocusHistoryWriter::defaultRetryDelay;
    std::chrono::milliseconds quitWriteWait{2000};
    // A test that takes the file between the load and the writer's start loads in the
    // background on a pool of its own.
    FocusHistoryStore::Loading loading = FocusHistoryStore::Loading::atOnce;
    QThreadPool *loadingPool = nullptr;

    FocusHistoryStore::Configuration configuration(FocusHistoryStore::Recording recording =
                                                       FocusHistoryStore::Recording::recordsFocus)
    {
        FocusHistoryStore::Configuration c;
        c.folderPath = folder;
        c.legacyFolderPath = folder + QStringLiteral("/legacy");
        c.recording = recording;
        c.userDefaults = defaults;
        c.clock = [this] { return clock; };
        c.busyTimeoutMilliseconds = busyTimeoutMilliseconds;
        c.writeRetryDelay = writeRetryDelay;
        c.quitWriteWait = quitWriteWait;
        c.loading = loading;
        c.loadingPool = loadingPool;
        return c;
    }

    FocusHistoryStore &open(FocusHistoryStore::Recording recording = FocusHistoryStore::Recording::recordsFocus,
                            int hardMaxCount = FocusHistoryStore::hardMaxRetainedSpans)
    {
        store.reset();
        daily = std::make_unique<DailyProjectActivityStore>(
            folder + QStringLiteral("/daily-project-activity.json"),
            recording == FocusHistoryStore::Recording::recordsFocus ? DailyProjectActivityStore::Writes::duringRun
                                                                    : DailyProjectActivityStore::Writes::never);
        auto c = configuration(recording);
        c.dailyProjectActivityStore = daily.get();
        c.hardMaxCount = hardMaxCount;
        store = std::make_unique<FocusHistoryStore>(std::move(c));
        return *store;
    }

    QString databasePath() const { return folder + QStringLiteral("/focus-history.sqlite"); }
    QString jsonPath() const { return folder + QStringLiteral("/focus-history.json"); }
    QString pendingDeletionsPath() const { return folder + QStringLiteral("/focus-history.pending-deletions.json"); }
    FocusHistoryDatabase database() const { return FocusHistoryDatabase(databasePath()); }
};

} // namespace qm::test
