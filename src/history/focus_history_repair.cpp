#include "history/focus_history_repair.h"

#include "base/atomic_file.h"
#include "base/date.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"
#include "history/focus_span_row_salvage.h"
#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using Step = FocusHistoryRepair::Step;
using Outcome = FocusHistoryRepair::Outcome;
using Stamp = FocusHistoryRepairRecord::FileStamp;

const QString logSuffix = QStringLiteral("-wal");
const QString logIndexSuffix = QStringLiteral("-shm");

// The step whose system call a test makes fail, and with what.
std::atomic<int> g_injectedStep = -1;
std::atomic<int> g_injectedError = 0;

// Whether the system call of `step` is to fail; errno is then set as the call would set it.
bool injectedFailure(Step step)
{
    if (g_injectedStep.load(std::memory_order_relaxed) != int(step))
        return false;
    errno = g_injectedError.load(std::memory_order_relaxed);
    return true;
}

QString besideDatabase(const QString &databasePath, const QString &infix, const QString &suffix)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + u'/' + info.completeBaseName() + infix + suffix;
}

// Anything at the name, a dangling link included.
bool exists(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// A log with commits in it. An empty one holds nothing, and the last connection to close
// removes it: it is as good as none.
std::optional<Stamp> logStamp(const QString &databasePath)
{
    const std::optional<Stamp> stamp = Stamp::of(databasePath + logSuffix);
    return stamp && stamp->size > 0 ? stamp : std::nullopt;
}

void removeWithCompanions(const QString &path)
{
    for (const QString &suffix : {QString(), logSuffix, logIndexSuffix, QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// A file's or a folder's content on disk, so that what comes after it cannot land first.
bool sync(const QString &path, int flags, Step step)
{
    if (injectedFailure(step))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool renameOver(const QString &from, const QString &to, Step step)
{
    return !injectedFailure(step) && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves a file of the record to its place aside; one that is there already (a move that
// got as far as the link, on a file system without an atomic no-replace rename) only
// loses its old name.
bool moveOurs(const QString &from, const QString &to, const std::optional<Stamp> &stamp, Step step)
{
    if (injectedFailure(step))
        return false;
    if (stamp && Stamp::of(to) == stamp)
        return QFile::remove(from) || !exists(from);
    return renameWithoutReplacing(from, to);
}

// The user's mode of the damaged file for the new one (it is theirs alone when the old
// one was).
void createWithModeOf(const QString &path, const QString &model)
{
    struct stat status {};
    const mode_t mode = ::stat(QFile::encodeName(model).constData(), &status) == 0 ? (status.st_mode & 0777) : 0600;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
        ::fchmod(fd, mode);
        ::close(fd);
    }
}

// The rows the focus_spans table holds; nothing when it cannot be read.
std::optional<qsizetype> countRows(SqliteDatabase &connection)
{
    SqliteStatement count = connection.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    if (count.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return qsizetype(count.integer(0));
}

std::optional<qsizetype> countRows(const QString &path)
{
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    return connection ? countRows(*connection) : std::nullopt;
}

// A carried file left by an earlier version, which wrote down nothing to know it by:
// taken only when SQLite finds it whole and it holds our table.
bool isWholeHistory(const QString &path)
{
    if (!Stamp::of(path))
        return false;
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    if (!connection || !connection->tableExists(QStringLiteral("focus_spans")))
        return false;
    SqliteStatement check = connection->prepare(QStringLiteral("PRAGMA quick_check(1)"));
    return check.step() == SqliteStatement::Step::Row && check.text(0) == QLatin1StringView("ok");
}

Outcome failed(QString problem)
{
    return {Outcome::Result::failed, {}, std::nullopt, std::move(problem), {}};
}

QString systemError()
{
    return qt_error_string(errno);
}

} // namespace

FocusHistoryRepair::InjectedFailure::InjectedFailure(Step step, int error)
{
    g_injectedError.store(error);
    g_injectedStep.store(int(step));
}

FocusHistoryRepair::InjectedFailure::~InjectedFailure()
{
    g_injectedStep.store(-1);
    g_injectedError.store(0);
}

FocusHistoryRepair::FocusHistoryRepair(QString databasePath, CancelToken stop, StepReached stepReached)
    : m_databasePath(std::move(databasePath)), m_stop(std::move(stop)), m_stepReached(std::move(stepReached))
{
}

QString FocusHistoryRepair::carryPath() const
{
    return besideDatabase(m_databasePath, QStringLiteral(".carrying"), QStringLiteral(".sqlite"));
}

QString FocusHistoryRepair::recordPath() const
{
    return besideDatabase(m_databasePath, QStringLiteral(".replacing"), QStringLiteral(".json"));
}

QString FocusHistoryRepair::asidePath(const Record &record) const
{
    return QFileInfo(m_databasePath).absolutePath() + u'/' + record.asideName;
}

bool FocusHistoryRepair::syncFolder(Step step) const
{
    return sync(QFileInfo(m_databasePath).absolutePath(), O_RDONLY | O_DIRECTORY, step);
}

std::optional<QString> FocusHistoryRepair::freeAsideName() const
{
    const std::optional<QString> aside =
        unusedUnreadableAsidePath(m_databasePath, Date::now(), {QString(), logSuffix, logIndexSuffix});
    return aside ? std::optional(QFileInfo(*aside).fileName()) : std::nullopt;
}

std::optional<FocusHistoryRepair::Record> FocusHistoryRepair::recordOf(const QString &damagedPath) const
{
    Record record;
    record.damaged = Stamp::of(damagedPath);
    if (!record.damaged)
        return std::nullopt;
    record.log = logStamp(damagedPath);
    record.logIndex = Stamp::of(damagedPath + logIndexSuffix);
    return record;
}

void FocusHistoryRepair::reach(Step step) const
{
    if (m_stepReached)
        m_stepReached(step);
}

void FocusHistoryRepair::removeCarry() const
{
    removeWithCompanions(carryPath());
}

void FocusHistoryRepair::dropRecord() const
{
    removeCarry();
    QFile::remove(recordPath());
}

FocusHistoryRepair::LivePlace FocusHistoryRepair::livePlace() const
{
    struct stat status {};
    if (::lstat(QFile::encodeName(m_databasePath).constData(), &status) != 0)
        return errno == ENOENT ? LivePlace::free : LivePlace::inTheWay;
    if (!S_ISREG(status.st_mode))
        return LivePlace::inTheWay;
    if (status.st_size == 0 && sizeOf(m_databasePath + logSuffix) == 0)
        return LivePlace::free;
    // An empty history that a reading process made while the damaged file was aside: our
    // table alone, without a row. Anything else is kept as a history.
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(m_databasePath);
    if (!connection)
        return LivePlace::history;
    SqliteStatement tables = connection->prepare(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND name <> 'focus_spans'"));
    if (tables.step() != SqliteStatement::Step::Row || tables.integer(0) != 0)
        return LivePlace::history;
    tables = SqliteStatement();
    return countRows(*connection) == 0 ? LivePlace::free : LivePlace::history;
}

std::optional<Outcome> FocusHistoryRepair::keepOrFinish(const Record &record,
                                                        const std::function<Outcome()> &finishing) const
{
    switch (livePlace()) {
    case LivePlace::free: return finishing();
    case LivePlace::inTheWay:
        return unfinished(record, QStringLiteral("%1 is in the way: it is not a regular file").arg(m_databasePath));
    case LivePlace::history: break;
    }
    // A history written since the damaged file went aside stays where it is.
    dropRecord();
    return std::nullopt;
}

std::optional<Outcome> FocusHistoryRepair::finishInterrupted() const
{
    if (!exists(recordPath())) {
        removeCarry();
        return std::nullopt;
    }
    // A record is a few hundred bytes: anything much larger is not one, and is not read.
    constexpr qint64 largestRecord = 64 * 1024;
    const FileContents contents = sizeOf(recordPath()) <= largestRecord ? readWholeFile(recordPath()) : FileContents();
    const QString asidePrefix = QFileInfo(m_databasePath).completeBaseName() + QStringLiteral(".unreadable-");
    const std::optional<Record> record = contents.status == FileContents::Status::read
        ? Record::fromJson(contents.bytes, asidePrefix)
        : std::nullopt;
    if (!record) {
        // A record that says nothing usable: the carried file is only kept where it is the
        // one history left.
        if (isWholeHistory(carryPath()) && !exists(m_databasePath) && renameOver(carryPath(), m_databasePath, Step::inPlace))
            syncFolder(Step::folderSynced);
        dropRecord();
        return std::nullopt;
    }
    return finish(*record);
}

std::optional<Outcome> FocusHistoryRepair::finish(Record record) const
{
    if (record.isFromEarlierVersion())
        return finishEarlierVersion(record);
    const std::optional<Stamp> live = Stamp::of(m_databasePath);
    const std::optional<Stamp> carry = Stamp::of(carryPath());
    const bool carryIsRecorded = record.carriesRows && carry && carry == record.carry;

    // The swap went through; only the record's removal did not.
    if (record.carriesRows && live && live == record.carry)
        return done(record);
    if (live && live == record.damaged) {
        if (record.carriesRows && !carryIsRecorded) {
            // Nothing to put in its place: the damaged file gets back what went aside of
            // it, and its rows are carried again.
            if (!returnCompanions(record))
                return unfinished(record, QStringLiteral("its log could not be put back beside it (%1)").arg(systemError()));
            dropRecord();
            return carryAndSwap(m_databasePath);
        }
        QString problem;
        if (!moveDamagedAside(record, &problem))
            return unfinished(record, problem);
        return putInPlace(record);
    }
    if (Stamp::of(asidePath(record)) == record.damaged) {
        return keepOrFinish(record, [&] {
            if (!record.carriesRows)
                return done(record);
            if (!carryIsRecorded) {
                removeCarry();
                return carryAndSwap(asidePath(record));
            }
            return putInPlace(record);
        });
    }
    // The damaged file is in neither place: a carried file is kept where it is all that is left.
    if (carryIsRecorded)
        return keepOrFinish(record, [&] { return putInPlace(record); });
    dropRecord();
    return std::nullopt;
}

std::optional<Outcome> FocusHistoryRepair::finishEarlierVersion(const Record &record) const
{
    const QString aside = asidePath(record);
    if (Stamp::of(aside)) {
        return keepOrFinish(record, [&] {
            if (!record.carriesRows)
                return done(record);
            if (!isWholeHistory(carryPath())) {
                removeCarry();
                return carryAndSwap(aside);
            }
            return putInPlace(record);
        });
    }
    // The damaged file itself was not moved: a log or an index that went ahead of it comes
    // back, and its rows are carried again when the damage is next found.
    if (Stamp::of(m_databasePath)) {
        for (const QString &suffix : {logSuffix, logIndexSuffix}) {
            if (exists(aside + suffix) && (!exists(m_databasePath + suffix) || sizeOf(m_databasePath + suffix) == 0)) {
                QFile::remove(m_databasePath + suffix);
                renameWithoutReplacing(aside + suffix, m_databasePath + suffix);
            }
        }
    } else if (isWholeHistory(carryPath())) {
        return keepOrFinish(record, [&] { return putInPlace(record); });
    }
    dropRecord();
    return std::nullopt;
}

FocusHistoryRepair::Outcome FocusHistoryRepair::replace() const
{
    if (auto finished = finishInterrupted())
        return *finished;
    return carryAndSwap(m_databasePath);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::moveAside() const
{
    // A carry left by an earlier process must not take the place of this file.
    removeCarry();
    std::optional<Record> record = recordOf(m_databasePath);
    if (!record)
        return failed(QStringLiteral("it is not a regular file"));
    const std::optional<QString> aside = freeAsideName();
    if (!aside)
        return failed(QStringLiteral("no name is free to move it aside"));
    record->asideName = *aside;
    QString problem;
    if (!writeRecord(*record, &problem))
        return failed(problem);
    return finish(*record).value_or(failed(QStringLiteral("it changed while it was being moved aside")));
}

FocusHistoryRepair::Outcome FocusHistoryRepair::carryAndSwap(const QString &damagedPath) const
{
    // What is carried, as it stands before the carry: a file that changes meanwhile is not
    // the one the carried rows come from.
    std::optional<Record> found = recordOf(damagedPath);
    if (!found)
        return failed(damagedPath + QStringLiteral(" is not a regular file"));
    Record &record = *found;
    record.carriesRows = true;

    const QString carry = carryPath();
    removeCarry();
    createWithModeOf(carry, damagedPath);
    auto connection = SqliteDatabase::open(carry, SqliteDatabase::Mode::ReadWriteCreate);
    const auto giveUp = [&](Outcome outcome) {
        if (connection)
            connection->close();
        removeCarry();
        return outcome;
    };
    if (!connection)
        return giveUp(failed(QStringLiteral("%1 cannot be made").arg(carry)));
    // The file is thrown away unless it is whole: no journal to roll back by, no sync
    // until it is done.
    connection->exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    connection->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // With every index the writer makes, so that it has nothing to build over the new file.
    if (!FocusHistoryDatabase::createSchema(*connection) || !FocusHistoryDatabase::createRowStampIndex(*connection))
        return giveUp(failed(connection->lastFailureReason()));
    reach(Step::carryMade);

    const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*connection, damagedPath, m_stop);
    if (carried.interrupted)
        return giveUp({Outcome::Result::interrupted, {}, std::nullopt, {}, {damagedPath}});
    if (carried.problem)
        return giveUp(failed(*carried.problem));
    reach(Step::rowsCopied);

    // The live history is always in WAL mode, which the file itself records.
    SqliteStatement mode = connection->prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (mode.step() != SqliteStatement::Step::Row || mode.text(0) != QLatin1StringView("wal"))
        return giveUp(failed(connection->lastFailureReason()));
    mode = SqliteStatement();
    connection->close();
    if (!sync(carry, O_RDONLY, Step::carried))
        return giveUp(failed(systemError()));
    reach(Step::carried);

    if (Stamp::of(damagedPath) != record.damaged || logStamp(damagedPath) != record.log)
        return giveUp(failed(damagedPath + QStringLiteral(" changed while its rows were carried")));
    record.carry = Stamp::of(carry);
    // A file aside already keeps its name.
    const std::optional<QString> aside = damagedPath == m_databasePath ? freeAsideName()
                                                                        : std::optional(QFileInfo(damagedPath).fileName());
    if (!aside)
        return giveUp(failed(QStringLiteral("no name is free to move it aside")));
    record.asideName = *aside;
    QString problem;
    if (!writeRecord(record, &problem))
        return giveUp(failed(problem));
    return finish(record).value_or(failed(QStringLiteral("the files changed while they were swapped")));
}

bool FocusHistoryRepair::writeRecord(const Record &record, QString *problem) const
{
    if (const std::optional<QString> error = AtomicFile::write(recordPath(), record.toJson())) {
        *problem = *error;
        return false;
    }
    // Nothing moves before the record is on disk to tell the next start about it.
    if (!syncFolder(Step::recorded)) {
        *problem = systemError();
        QFile::remove(recordPath());
        return false;
    }
    reach(Step::recorded);
    return true;
}

bool FocusHistoryRepair::moveDamagedAside(Record &record, QString *problem) const
{
    struct Companion {
        QString suffix;
        std::optional<Stamp> stamp;
        Step step;
    };
    const Companion companions[] = {{logSuffix, record.log, Step::logMovedAside},
                                    {logIndexSuffix, record.logIndex, Step::logIndexMovedAside}};
    // Whatever holds one of the names aside and is not ours stays; while nothing of ours
    // went there yet, the files go to a free name instead.
    QString aside = asidePath(record);
    bool oursAside = Stamp::of(aside) == record.damaged;
    bool taken = !oursAside && exists(aside);
    for (const Companion &companion : companions) {
        const bool ours = companion.stamp && Stamp::of(aside + companion.suffix) == companion.stamp;
        oursAside = oursAside || ours;
        taken = taken || (!ours && exists(aside + companion.suffix));
    }
    if (taken) {
        const std::optional<QString> free = oursAside ? std::nullopt : freeAsideName();
        if (!free) {
            *problem = QStringLiteral("%1 is taken by another file").arg(aside);
            return false;
        }
        record.asideName = *free;
        if (!writeRecord(record, problem))
            return false;
        aside = asidePath(record);
    }
    // The log and its index first: a log left beside a new file would be read into it.
    for (const Companion &companion : companions) {
        const QString here = m_databasePath + companion.suffix;
        if (exists(here)) {
            if (companion.stamp && Stamp::of(here) == companion.stamp) {
                if (!moveOurs(here, aside + companion.suffix, companion.stamp, companion.step)) {
                    *problem = QStringLiteral("%1 could not be moved aside (%2)").arg(here, systemError());
                    return false;
                }
            } else if (companion.suffix == logSuffix && sizeOf(here) > 0) {
                // Commits that came after the record are never thrown away.
                *problem = QStringLiteral("%1 was written after its rows were carried").arg(here);
                return false;
            } else {
                // Made since by a process that only reads: it holds nothing.
                QFile::remove(here);
            }
        }
        reach(companion.step);
    }
    if (!moveOurs(m_databasePath, aside, record.damaged, Step::movedAside)) {
        *problem = QStringLiteral("it could not be moved aside (%1)").arg(systemError());
        return false;
    }
    reach(Step::movedAside);
    return true;
}

bool FocusHistoryRepair::returnCompanions(const Record &record) const
{
    const QString aside = asidePath(record);
    const std::pair<QString, std::optional<Stamp>> companions[] = {{logSuffix, record.log},
                                                                   {logIndexSuffix, record.logIndex}};
    for (const auto &[suffix, stamp] : companions) {
        if (!stamp || Stamp::of(aside + suffix) != stamp)
            continue;
        // One made here since, by a process that only reads, holds nothing.
        if (exists(m_databasePath + suffix) && sizeOf(m_databasePath + suffix) == 0)
            QFile::remove(m_databasePath + suffix);
        if (!renameWithoutReplacing(aside + suffix, m_databasePath + suffix))
            return false;
    }
    return true;
}

FocusHistoryRepair::Outcome FocusHistoryRepair::putInPlace(const Record &record) const
{
    if (record.carriesRows) {
        if (livePlace() != LivePlace::free)
            return unfinished(record, QStringLiteral("%1 holds a history written since").arg(m_databasePath));
        // What stands here now was made after the damaged file went (an empty history a
        // reader opened): the carried file takes its place, without the log beside it.
        QFile::remove(m_databasePath + logSuffix);
        QFile::remove(m_databasePath + logIndexSuffix);
        if (!renameOver(carryPath(), m_databasePath, Step::inPlace))
            return unfinished(record, QStringLiteral("the new file could not be put in its place (%1)").arg(systemError()));
        reach(Step::inPlace);
    }
    return done(record);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::done(const Record &record) const
{
    // The renames reach the disk before the record leaves it: after a power cut the next
    // start finds either the record or the swap whole.
    if (!syncFolder(Step::folderSynced))
        return unfinished(record, QStringLiteral("its folder could not be synced (%1)").arg(systemError()));
    reach(Step::folderSynced);
    QFile::remove(recordPath());
    const QString aside = asidePath(record);
    const bool asideIsThere = record.isFromEarlierVersion() ? Stamp::of(aside).has_value()
                                                            : Stamp::of(aside) == record.damaged;
    return {Outcome::Result::replaced, asideIsThere ? aside : QString(),
            record.carriesRows ? countRows(m_databasePath) : std::nullopt, {}, {}};
}

FocusHistoryRepair::Outcome FocusHistoryRepair::unfinished(const Record &record, QString problem) const
{
    // The record stays: the next start takes the swap up again.
    Outcome outcome = failed(std::move(problem));
    const QString aside = asidePath(record);
    for (const QString &path : {m_databasePath, aside}) {
        const std::optional<Stamp> stamp = Stamp::of(path);
        if (stamp && (record.isFromEarlierVersion() ? path == aside : stamp == record.damaged))
            outcome.heldIn.append(path);
    }
    if (record.carriesRows && exists(carryPath()))
        outcome.heldIn.append(carryPath());
    return outcome;
}

} // namespace qm
