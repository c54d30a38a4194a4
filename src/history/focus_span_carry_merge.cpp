#include "history/focus_span_carry_merge.h"

#include "base/non_regular_file_text.h"
#include "history/focus_history_database.h"
#include "history/focus_history_file_check.h"
#include "history/focus_span_deletions_file.h"
#include "history/focus_span_row_salvage.h"

#include <QtCore/QFileInfo>

#include <atomic>
#include <vector>

namespace qm {

namespace {

const char *const lookUpRow = "SELECT ended_at IS NULL FROM focus_spans WHERE id = ?";

// Looking up every row of a carried file in the live history visits pages all over it:
// mapped, they are read where they lie rather than by a system call each (as the
// background service reads the live history). Only a live file this start checked whole
// is mapped: a damaged one (about to be replaced, or the one a carry comes from), like a
// carried file, is read by calls, which report an I/O error where a mapped read would
// fault on it.
constexpr qint64 mappedLiveBytes = 2147418112;

// The test seam's watch, if any.
std::atomic<const FocusSpanCarryMerge::LookUpWatch::Seen *> g_lookUpWatch = nullptr;

// The ids the history of the file at `path` removed, and the moment before which it may
// have lost some; nothing when they cannot be read.
std::optional<FocusHistoryDatabase::Removals> removalsOf(const QString &path)
{
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    if (!connection)
        return std::nullopt;
    return FocusHistoryDatabase::removals(*connection);
}

// What a carried file holds besides its rows.
struct CarriedFile {
    // Not a byte, or a database without a table (a carry cut short as it began): nothing.
    bool holdsNothing = false;
    // What its history removed; nothing when that cannot be read.
    std::optional<FocusHistoryDatabase::Removals> removals;

    static CarriedFile at(const QString &path)
    {
        CarriedFile carried;
        if (QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0) {
            carried.holdsNothing = true;
            return carried;
        }
        auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
        if (!connection)
            return carried;
        const std::optional<QStringList> tables = FocusHistoryDatabase::tableNames(*connection);
        carried.holdsNothing = tables && tables->isEmpty();
        if (tables)
            carried.removals = FocusHistoryDatabase::removals(*connection);
        return carried;
    }
};

} // namespace

FocusSpanCarryMerge::LookUpWatch::LookUpWatch(Seen seen) : m_seen(std::move(seen))
{
    g_lookUpWatch.store(&m_seen, std::memory_order_release);
}

FocusSpanCarryMerge::LookUpWatch::~LookUpWatch()
{
    g_lookUpWatch.store(nullptr, std::memory_order_release);
}

// A file that holds the history's spans, looked into one id at a time.
struct FocusSpanCarryMerge::Home {
    std::optional<SqliteDatabase> connection; // empty where the lookups go through the writable live file
    SqliteStatement lookUp;

    // `mapped`: the file is known sound (checked whole this start).
    static Home open(const QString &path, bool mapped)
    {
        Home home;
        if (!nonRegularFileText(path))
            home.connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
        if (!home.connection)
            return home;
        home.lookInto(*home.connection, path, mapped);
        return home;
    }
    // The live file open for writing: checked whole, so mapped.
    void lookThrough(SqliteDatabase &writable, const QString &path)
    {
        lookInto(writable, path, true);
        connection.reset();
    }
    // Whether the span of `id` is open here; nothing where it holds no row of it, or that
    // cannot be read (a damaged file answers what it can).
    std::optional<bool> find(const QString &id)
    {
        lookUp.reset();
        lookUp.bind(1, id);
        if (lookUp.step() != SqliteStatement::Step::Row)
            return std::nullopt;
        return lookUp.integer(0) != 0;
    }

private:
    void lookInto(SqliteDatabase &database, const QString &path, bool mapped)
    {
        // Set either way: SQLite may be built to map files unless told not to.
        database.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(mapped ? mappedLiveBytes : 0));
        if (const auto *watch = g_lookUpWatch.load(std::memory_order_acquire)) {
            SqliteStatement size = database.prepare(QStringLiteral("PRAGMA mmap_size"));
            (*watch)(path, size.step() == SqliteStatement::Step::Row ? size.integer(0) : -1);
        }
        lookUp = database.prepare(QString::fromLatin1(lookUpRow));
    }
};

FocusSpanCarryMerge::FocusSpanCarryMerge(QString databasePath, CancelToken stop)
    : m_databasePath(std::move(databasePath)), m_stop(std::move(stop))
{
}

FocusSpanCarryMerge::~FocusSpanCarryMerge() = default;

const FocusHistoryDatabase::Removals &FocusSpanCarryMerge::removals()
{
    if (m_removals)
        return *m_removals;
    // Without a live file there is nothing it removed.
    std::optional<FocusHistoryDatabase::Removals> live =
        QFileInfo::exists(m_databasePath) ? removalsOf(m_databasePath) : FocusHistoryDatabase::Removals();
    m_removalsKnown = live.has_value();
    m_removals = live.value_or(FocusHistoryDatabase::Removals());
    const PendingFocusSpanDeletions pending = PendingFocusSpanDeletions::read(PendingFocusSpanDeletions::pathBeside(m_databasePath));
    for (const QString &id : pending.ids)
        m_removals->ids.insert(id);
    return *m_removals;
}

SqliteDatabase *FocusSpanCarryMerge::writableLive()
{
    if (m_live)
        return &*m_live;
    // Only into a sound history of ours: never into one that is to be checked or replaced
    // itself. Checked once per start; a quit ends the check.
    if (!m_liveIsWhole)
        m_liveIsWhole = FocusHistoryFileCheck::of(m_databasePath, m_stop).verdict == FocusHistoryFileCheck::Verdict::whole;
    if (!*m_liveIsWhole)
        return nullptr;
    auto connection = SqliteDatabase::open(m_databasePath, SqliteDatabase::Mode::ReadWriteCreate);
    if (!connection || connection->isReadOnly())
        return nullptr;
    connection->setBusyTimeout(FocusHistoryDatabase::defaultBusyTimeoutMilliseconds, m_stop);
    connection->interruptWhen(m_stop);
    // The file the rows come from goes once the commit is back: that must be on disk first.
    connection->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // The commit in the log is on disk; folding it into the file is left to the writer,
    // off the start's way (its commits fold the log in as usual).
    connection->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    connection->setCheckpointOnClose(false);
    m_live = std::move(connection);
    return &*m_live;
}

void FocusSpanCarryMerge::wholeFileTookTheLivePlace()
{
    m_live.reset();
    m_removals.reset();
    m_liveIsWhole = true;
}

bool FocusSpanCarryMerge::settle(const QString &path, const QStringList &otherHomes, bool mayWrite)
{
    using Take = FocusSpanRowSalvage::Take;
    // What the carried file's own history removed is never taken, and goes into the live
    // history's memory with its rows; while it cannot be read, the file may hold anything.
    const CarriedFile carried = CarriedFile::at(path);
    if (carried.holdsNothing)
        return true;
    if (!carried.removals)
        return false;
    const FocusHistoryDatabase::Removals &carriedRemovals = *carried.removals;
    const FocusHistoryDatabase::Removals &removed = removals();
    QStringList newRemovals;
    for (const QString &id : carriedRemovals.ids) {
        if (!removed.ids.contains(id))
            newRemovals.append(id);
    }
    // The carried history's own moment goes in only where it says more than the live one's.
    std::optional<double> newUnreadBefore = carriedRemovals.unreadBefore;
    if (newUnreadBefore && removed.unreadBefore && *newUnreadBefore <= *removed.unreadBefore)
        newUnreadBefore.reset();

    std::vector<Home> homes;
    homes.push_back(m_live ? Home() : Home::open(m_databasePath, m_liveIsWhole.value_or(false)));
    if (m_live)
        homes.front().lookThrough(*m_live, m_databasePath);
    for (const QString &home : otherHomes) {
        if (home != m_databasePath)
            homes.push_back(Home::open(home, false));
    }
    const auto wanted = [&](const QString &id, bool open, double startedAt) {
        if (id.isNull())
            return Take::left;
        if (removed.ids.contains(id) || carriedRemovals.ids.contains(id))
            return Take::held;
        for (Home &home : homes) {
            const std::optional<bool> homeOpen = home.find(id);
            // A closed copy holds what an open one does; the live history takes a closed
            // copy in place of its open row.
            if (homeOpen && (!*homeOpen || open))
                return Take::held;
        }
        // The live history lacks it, and may have removed it without being able to tell:
        // it is neither brought back nor taken for held.
        if (removed.mayHaveRemoved(id, startedAt))
            return Take::left;
        return Take::row;
    };
    const auto target = [&]() -> SqliteDatabase * {
        SqliteDatabase *live = mayWrite && m_removalsKnown ? writableLive() : nullptr;
        if (live && homes.front().connection)
            homes.front().lookThrough(*live, m_databasePath);
        return live;
    };
    const FocusSpanRowSalvage::Result merged =
        FocusSpanRowSalvage::merge(path, wanted, target, newRemovals, newUnreadBefore, m_stop);
    m_merged += merged.rows;
    // What is committed counts for the files settled after this one, settled or not.
    if (merged.removalsKept) {
        for (const QString &id : std::as_const(newRemovals))
            m_removals->ids.insert(id);
        if (newUnreadBefore)
            m_removals->unreadBefore = newUnreadBefore;
    }
    return merged.settled;
}

} // namespace qm
