#include "history/focus_history_repair.h"

#include "base/atomic_file.h"
#include "base/date.h"
#include "base/non_regular_file_text.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"
#include "history/focus_history_file_check.h"
#include "history/focus_span_carry_merge.h"
#include "history/focus_span_row_salvage.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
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
using Verdict = FocusHistoryFileCheck::Verdict;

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

bool isRegular(const QString &path)
{
    return !nonRegularFileText(path).has_value();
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

QString systemError()
{
    return qt_error_string(errno);
}

// A file's content on disk, so that what comes after it cannot land first.
bool syncFile(const QString &path, Step step)
{
    if (injectedFailure(step))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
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
    if (stamp && Stamp::matches(to, stamp))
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
std::optional<qsizetype> countRows(const QString &path)
{
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    if (!connection)
        return std::nullopt;
    SqliteStatement count = connection->prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    if (count.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return qsizetype(count.integer(0));
}

bool isWhole(const QString &path, const CancelToken &stop)
{
    return FocusHistoryFileCheck::of(path, stop).verdict == Verdict::whole;
}

Outcome failed(QString problem)
{
    Outcome outcome;
    outcome.problem = std::move(problem);
    return outcome;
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

QString FocusHistoryRepair::keptCarryPattern() const
{
    return QFileInfo(m_databasePath).completeBaseName() + QStringLiteral(".carried-*.sqlite");
}

QString FocusHistoryRepair::asidePath(const Record &record) const
{
    return QFileInfo(m_databasePath).absolutePath() + u'/' + record.asideName;
}

bool FocusHistoryRepair::syncFolder(Step step) const
{
    const int error = injectedFailure(step) ? AtomicFile::folderSyncResult(errno)
                                            : AtomicFile::syncFolder(QFileInfo(m_databasePath).absolutePath());
    errno = error;
    return error == 0;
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

// --- What a start finds, and what it does ---

std::optional<FocusHistoryRepair::Record> FocusHistoryRepair::readRecord() const
{
    // A record is a few hundred bytes: anything much larger is not one, and is not read.
    constexpr qint64 largestRecord = 64 * 1024;
    if (!isRegular(recordPath()) || sizeOf(recordPath()) > largestRecord)
        return std::nullopt;
    const FileContents contents = readWholeFile(recordPath());
    if (contents.status != FileContents::Status::read)
        return std::nullopt;
    return Record::fromJson(contents.bytes, QFileInfo(m_databasePath).completeBaseName() + QStringLiteral(".unreadable-"));
}

std::optional<FocusHistoryRepair::Outcome> FocusHistoryRepair::finishInterrupted(bool *liveFileChecked,
                                                                              qsizetype *mergedSpans) const
{
    FocusSpanCarryMerge merge(m_databasePath, m_stop);
    std::optional<Outcome> outcome;
    if (std::optional<Record> record = readRecord()) {
        const Survey found = survey(*record);
        outcome = act(decide(*record, found), *record, found, merge);
    } else if (exists(recordPath())) {
        // A record that says nothing usable names no file: what lies at the carried
        // file's name is kept as any other carried file is (below).
        dropRecord();
    }
    // Whatever lies at the carried file's name now, no swap is going to put in place. What
    // cannot be moved out of its way stops only a later replacement, which says so.
    if (!outcome || outcome->result == Outcome::Result::replaced) {
        QString problem;
        settleStrayCarry(merge, {m_databasePath}, true, &problem);
        settleKeptCarries(merge);
    }
    if (outcome)
        outcome->mergedSpans = merge.mergedSpans();
    if (liveFileChecked)
        *liveFileChecked = merge.checkedLiveFile();
    if (mergedSpans)
        *mergedSpans = merge.mergedSpans();
    return outcome;
}

FocusHistoryRepair::Survey FocusHistoryRepair::survey(const Record &record) const
{
    Survey found;
    const QString aside = asidePath(record);
    // Whether a file is D: the one the record names (when it names one), still found
    // damaged or not ours. A file that cannot be looked at leaves the swap as it is.
    const auto isDamagedFile = [&](const QString &path, bool named) {
        if (!named)
            return false;
        const FocusHistoryFileCheck::Result check = FocusHistoryFileCheck::of(path, m_stop);
        if (check.verdict == Verdict::unknown && found.problem.isEmpty())
            found.problem = QStringLiteral("%1 could not be checked (%2)").arg(path, check.problem);
        return check.isUnusable();
    };
    if (record.isFromEarlierVersion()) {
        if (isDamagedFile(aside, isRegular(aside)))
            found.damaged = Survey::Damaged::aside;
        else if (!isRegular(aside) && isDamagedFile(m_databasePath, isRegular(m_databasePath)))
            found.damaged = Survey::Damaged::live;
    } else if (isDamagedFile(m_databasePath, Stamp::matches(m_databasePath, record.damaged))) {
        found.damaged = Survey::Damaged::live;
        found.logWrittenSince = logStamp(m_databasePath) && !Stamp::matches(m_databasePath + logSuffix, record.log);
    } else if (isDamagedFile(aside, Stamp::matches(aside, record.damaged))) {
        found.damaged = Survey::Damaged::aside;
    }

    // Whether a file is C: the one the record names (an earlier version's names none),
    // whole and ours.
    const auto isCarriedFile = [&](const QString &path) {
        return (record.isFromEarlierVersion() || Stamp::matches(path, record.carry)) && isWhole(path, m_stop);
    };
    if (record.carriesRows) {
        if (found.damaged != Survey::Damaged::live && !record.isFromEarlierVersion() && isCarriedFile(m_databasePath))
            found.carried = Survey::Carried::live;
        else if (isCarriedFile(carryPath()))
            found.carried = Survey::Carried::atItsName;
    }

    if (found.damaged != Survey::Damaged::live && found.carried != Survey::Carried::live) {
        QString what;
        found.place = livePlace(&what);
        if (found.problem.isEmpty())
            found.problem = what;
    }
    return found;
}

FocusHistoryRepair::Survey::Place FocusHistoryRepair::livePlace(QString *problem) const
{
    using Place = Survey::Place;
    if (const std::optional<QString> notAFile = nonRegularFileText(m_databasePath)) {
        if (!exists(m_databasePath))
            return Place::free;
        *problem = m_databasePath + u' ' + *notAFile;
        return Place::inTheWay;
    }
    const FocusHistoryFileCheck::Result check = FocusHistoryFileCheck::of(m_databasePath, m_stop);
    switch (check.verdict) {
    case Verdict::empty: return Place::free;
    case Verdict::unknown:
        *problem = QStringLiteral("%1 could not be checked (%2)").arg(m_databasePath, check.problem);
        return Place::inTheWay;
    case Verdict::whole:
        // An empty history that a reading process made while D was aside holds nothing.
        return check.isEmptyHistory ? Place::free : Place::history;
    case Verdict::damaged:
    case Verdict::notOurs: break;
    }
    return Place::history;
}

FocusHistoryRepair::Action FocusHistoryRepair::decide(const Record &record, const Survey &found)
{
    using Damaged = Survey::Damaged;
    using Carried = Survey::Carried;
    using Place = Survey::Place;
    if (found.carried == Carried::live)
        return Action::finish;
    if (found.damaged == Damaged::live) {
        // A record of an earlier version names no file to move.
        if (record.isFromEarlierVersion())
            return Action::giveBack;
        if (!record.carriesRows)
            return Action::moveDamagedAside;
        return found.carried == Carried::atItsName && !found.logWrittenSince ? Action::swap : Action::giveBack;
    }
    switch (found.place) {
    case Place::inTheWay: return Action::leaveUnfinished;
    case Place::history: return Action::dropRecord;
    case Place::free: break;
    }
    if (!found.problem.isEmpty())
        return Action::leaveUnfinished;
    if (found.damaged == Damaged::aside) {
        if (!record.carriesRows)
            return Action::finish;
        return found.carried == Carried::atItsName ? Action::putInPlace : Action::carryAgain;
    }
    return found.carried == Carried::atItsName ? Action::putInPlace : Action::dropRecord;
}

std::optional<FocusHistoryRepair::Outcome> FocusHistoryRepair::act(Action action, Record &record, const Survey &found,
                                                                   FocusSpanCarryMerge &merge) const
{
    const QString asideToTell = found.damaged == Survey::Damaged::aside ? asidePath(record) : QString();
    QString problem;
    switch (action) {
    case Action::finish: return finish(record, asideToTell);
    case Action::swap: return swap(record);
    case Action::moveDamagedAside: return moveAsideAndFinish(record);
    case Action::putInPlace: return putInPlace(record, asideToTell);
    case Action::carryAgain: return carryAndSwap(asideToTell);
    case Action::leaveUnfinished: return unfinished(record, found.problem);
    case Action::giveBack: giveBack(record); break;
    case Action::dropRecord: break;
    }
    // The record is done with; a carried file it named is one like any other now, and
    // goes only where the live history holds all it holds (D aside does not count: it
    // is not going to be carried again).
    if (!settleStrayCarry(merge, {m_databasePath}, true, &problem))
        return unfinished(record, problem);
    dropRecord();
    return std::nullopt;
}

// --- The steps ---

FocusHistoryRepair::Outcome FocusHistoryRepair::replace() const
{
    if (exists(recordPath())) {
        if (auto finished = finishInterrupted())
            return *finished;
    }
    return carryAndSwap(m_databasePath);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::moveAside() const
{
    std::optional<Record> record = recordOf(m_databasePath);
    if (!record)
        return failed(QStringLiteral("it ") + nonRegularFileText(m_databasePath).value_or(QString()));
    const std::optional<QString> aside = freeAsideName();
    if (!aside)
        return failed(QStringLiteral("no name is free to move it aside"));
    record->asideName = *aside;
    QString problem;
    bool onDisk = false;
    if (!writeRecord(*record, &problem, &onDisk))
        return onDisk ? unfinished(*record, problem) : failed(problem);
    return moveAsideAndFinish(*record);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::carryAndSwap(const QString &damagedPath) const
{
    // What is carried, as it stands before the carry: a file that changes meanwhile is not
    // the one the carried rows come from.
    std::optional<Record> found = recordOf(damagedPath);
    if (!found)
        return failed(QStringLiteral("it ") + nonRegularFileText(damagedPath).value_or(QString()));
    Record &record = *found;
    record.carriesRows = true;

    const QString carry = carryPath();
    QString problem;
    // Nothing goes into the live file meanwhile: it is the damaged one, or none.
    FocusSpanCarryMerge merge(m_databasePath, m_stop);
    if (!settleStrayCarry(merge, {damagedPath}, false, &problem))
        return failed(problem);
    createWithModeOf(carry, damagedPath);
    auto connection = SqliteDatabase::open(carry, SqliteDatabase::Mode::ReadWriteCreate);
    // This carry comes from the damaged file, which is still there as it was: it holds
    // nothing of its own.
    const auto giveUp = [&](Outcome outcome) {
        if (connection)
            connection->close();
        removeWithCompanions(carry);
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
    if (carried.interrupted) {
        Outcome interrupted;
        interrupted.result = Outcome::Result::interrupted;
        interrupted.heldIn = {damagedPath};
        return giveUp(interrupted);
    }
    if (carried.problem)
        return giveUp(failed(*carried.problem));
    reach(Step::rowsCopied);

    // The live history is always in WAL mode, which the file itself records.
    SqliteStatement mode = connection->prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (mode.step() != SqliteStatement::Step::Row || mode.text(0) != QLatin1StringView("wal"))
        return giveUp(failed(connection->lastFailureReason()));
    mode = SqliteStatement();
    connection->close();
    if (!syncFile(carry, Step::carried))
        return giveUp(failed(systemError()));
    reach(Step::carried);

    if (!Stamp::matches(damagedPath, record.damaged) || logStamp(damagedPath) != record.log)
        return giveUp(failed(damagedPath + QStringLiteral(" changed while its rows were carried")));
    record.carry = Stamp::of(carry);
    record.readRows = carried.read;
    record.readEveryRow = carried.readThrough;
    record.removalsUnreadBefore = carried.removalsUnreadBefore;
    // A file aside already keeps its name.
    const std::optional<QString> aside = damagedPath == m_databasePath ? freeAsideName()
                                                                        : std::optional(QFileInfo(damagedPath).fileName());
    if (!aside)
        return giveUp(failed(QStringLiteral("no name is free to move it aside")));
    record.asideName = *aside;
    bool onDisk = false;
    if (!writeRecord(record, &problem, &onDisk))
        return onDisk ? unfinished(record, problem) : giveUp(failed(problem));
    if (damagedPath == m_databasePath)
        return swap(record);
    return putInPlace(record, damagedPath);
}

bool FocusHistoryRepair::writeRecord(const Record &record, QString *problem, bool *onDisk) const
{
    *onDisk = false;
    if (const std::optional<QString> error = AtomicFile::write(recordPath(), record.toJson())) {
        *problem = *error;
        return false;
    }
    // Nothing moves before the record is on disk to tell the next start about it. One
    // whose folder could not be synced may be there all the same, and stays: an earlier
    // record it replaced is gone.
    *onDisk = true;
    if (!syncFolder(Step::recorded)) {
        *problem = QStringLiteral("its folder could not be synced (%1)").arg(systemError());
        return false;
    }
    reach(Step::recorded);
    return true;
}

void FocusHistoryRepair::dropRecord() const
{
    QFile::remove(recordPath());
}

FocusHistoryRepair::Outcome FocusHistoryRepair::moveAsideAndFinish(Record &record) const
{
    QString problem;
    if (!moveDamagedAside(record, &problem))
        return unfinished(record, problem);
    return finish(record, asidePath(record));
}

FocusHistoryRepair::Outcome FocusHistoryRepair::swap(Record &record) const
{
    QString problem;
    if (!moveDamagedAside(record, &problem))
        return unfinished(record, problem);
    return putInPlace(record, asidePath(record));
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
    bool oursAside = Stamp::matches(aside, record.damaged);
    bool taken = !oursAside && exists(aside);
    for (const Companion &companion : companions) {
        const bool ours = companion.stamp && Stamp::matches(aside + companion.suffix, companion.stamp);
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
        bool onDisk = false;
        if (!writeRecord(record, problem, &onDisk))
            return false;
        aside = asidePath(record);
    }
    // The log and its index first: a log left beside a new file would be read into it.
    for (const Companion &companion : companions) {
        const QString here = m_databasePath + companion.suffix;
        if (exists(here)) {
            if (companion.stamp && Stamp::matches(here, companion.stamp)) {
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

void FocusHistoryRepair::giveBack(const Record &record) const
{
    const QString aside = asidePath(record);
    const std::pair<QString, std::optional<Stamp>> companions[] = {{logSuffix, record.log},
                                                                   {logIndexSuffix, record.logIndex}};
    for (const auto &[suffix, stamp] : companions) {
        // An earlier version's record names no companion: one under the aside name while
        // D is here went ahead of it.
        const bool ours = record.isFromEarlierVersion() ? isRegular(aside + suffix) && !exists(aside)
                                                        : Stamp::matches(aside + suffix, stamp);
        if (!ours)
            continue;
        // One made here since, by a process that only reads, holds nothing; one with
        // commits stays, and this one with it under the aside name.
        const QString here = m_databasePath + suffix;
        if (isRegular(here) && sizeOf(here) == 0)
            QFile::remove(here);
        renameWithoutReplacing(aside + suffix, here);
    }
}

FocusHistoryRepair::Outcome FocusHistoryRepair::putInPlace(const Record &record, const QString &asideToTell) const
{
    // What stands here now was made after the damaged file went (an empty history a
    // reader opened): the carried file takes its place, without the log beside it.
    QFile::remove(m_databasePath + logSuffix);
    QFile::remove(m_databasePath + logIndexSuffix);
    if (!renameOver(carryPath(), m_databasePath, Step::inPlace))
        return unfinished(record, QStringLiteral("the new file could not be put in its place (%1)").arg(systemError()));
    reach(Step::inPlace);
    return finish(record, asideToTell);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::finish(const Record &record, const QString &asideToTell) const
{
    // The renames reach the disk before the record leaves it: after a power cut the next
    // start finds either the record or the swap whole.
    if (!syncFolder(Step::folderSynced))
        return unfinished(record, QStringLiteral("its folder could not be synced (%1)").arg(systemError()));
    reach(Step::folderSynced);
    dropRecord();
    Outcome outcome;
    outcome.result = Outcome::Result::replaced;
    outcome.asidePath = asideToTell;
    if (record.carriesRows) {
        outcome.carriedSpans = countRows(m_databasePath);
        if (record.readRows)
            outcome.readSpans = qsizetype(*record.readRows);
        outcome.readEveryRow = record.readEveryRow;
        outcome.removalsUnreadBefore = record.removalsUnreadBefore;
    }
    return outcome;
}

FocusHistoryRepair::Outcome FocusHistoryRepair::unfinished(const Record &record, QString problem) const
{
    // The record stays: the next start takes the swap up again.
    Outcome outcome = failed(std::move(problem));
    const QString aside = asidePath(record);
    const auto isDamagedFile = [&](const QString &path) {
        return record.isFromEarlierVersion() ? path == aside && isRegular(path) : Stamp::matches(path, record.damaged);
    };
    if (record.carriesRows && !record.isFromEarlierVersion() && Stamp::matches(m_databasePath, record.carry)) {
        outcome.heldIn.append(m_databasePath);
        outcome.liveFileIsCarried = true;
    }
    for (const QString &path : {m_databasePath, aside}) {
        if (isDamagedFile(path))
            outcome.heldIn.append(path);
    }
    if (record.carriesRows && exists(carryPath()))
        outcome.heldIn.append(carryPath());
    return outcome;
}

// --- Carried files the swap does not use ---

bool FocusHistoryRepair::settleStrayCarry(FocusSpanCarryMerge &merge, const QStringList &homes, bool mayWrite,
                                          QString *problem) const
{
    const QString carry = carryPath();
    if (!exists(carry))
        return true;
    if (!isRegular(carry) || merge.settle(carry, homes, mayWrite)) {
        if (isRegular(carry) || !QFileInfo(carry).isDir())
            removeWithCompanions(carry);
        if (!exists(carry))
            return true;
        *problem = QStringLiteral("%1 %2").arg(carry, nonRegularFileText(carry).value_or(QStringLiteral("cannot be removed")));
        return false;
    }
    const QString keptPath =
        unusedAsidePath(m_databasePath, Date::now(), QStringLiteral("carried"), {QString(), logSuffix, logIndexSuffix})
            .value_or(QString());
    if (keptPath.isEmpty() || !renameWithoutReplacing(carry, keptPath)) {
        *problem = QStringLiteral("%1 holds spans the history does not, and could not be kept aside (%2)")
                       .arg(carry, systemError());
        return false;
    }
    // Its log, if one was left, goes with it.
    if (exists(carry + logSuffix))
        renameWithoutReplacing(carry + logSuffix, keptPath + logSuffix);
    QFile::remove(carry + logIndexSuffix);
    syncFolder(Step::recorded);
    return true;
}

void FocusHistoryRepair::settleKeptCarries(FocusSpanCarryMerge &merge) const
{
    const QFileInfo database(m_databasePath);
    const QStringList names = database.absoluteDir().entryList({keptCarryPattern()},
                                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // A history in the live place (the usual case) is not checked to know it is one.
    std::optional<bool> placeIsFree;
    for (const QString &name : names) {
        if (m_stop.isCancelled())
            return;
        const QString path = database.absolutePath() + u'/' + name;
        if (!isRegular(path))
            continue;
        if (!placeIsFree) {
            QString what;
            placeIsFree = !FocusHistoryFileCheck::holdsRows(m_databasePath, m_stop)
                && livePlace(&what) == Survey::Place::free;
        }
        if (*placeIsFree) {
            placeIsFree = !putKeptInPlace(path);
            if (!*placeIsFree)
                merge.wholeFileTookTheLivePlace();
            continue;
        }
        if (merge.settle(path))
            removeWithCompanions(path);
    }
}

bool FocusHistoryRepair::putKeptInPlace(const QString &kept) const
{
    // Only a whole history goes into place, and with the commits of its log in it: the
    // log is folded into the file first, where it lies (which SQLite does so that a kill
    // at any point leaves the file whole), and the file then moves in one rename.
    if (!isWhole(kept, m_stop) || !foldLog(kept))
        return false;
    reach(Step::keptLogFolded);
    // What stands here holds nothing (an empty history a reader made): its log neither.
    QFile::remove(m_databasePath + logSuffix);
    QFile::remove(m_databasePath + logIndexSuffix);
    if (!renameOver(kept, m_databasePath, Step::keptInPlace))
        return false;
    reach(Step::keptInPlace);
    syncFolder(Step::folderSynced);
    return true;
}

bool FocusHistoryRepair::foldLog(const QString &path) const
{
    if (logStamp(path)) {
        auto connection = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
        if (!connection || connection->isReadOnly())
            return false;
        connection->interruptWhen(m_stop);
        connection->exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // The last connection to close removes the emptied log and its index.
        connection->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    if (logStamp(path))
        return false;
    // An empty log, or an index without one, holds nothing.
    QFile::remove(path + logSuffix);
    QFile::remove(path + logIndexSuffix);
    return true;
}

} // namespace qm
