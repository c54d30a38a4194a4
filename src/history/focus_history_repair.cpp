#include "history/focus_history_repair.h"

#include "base/atomic_file.h"
#include "base/date.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"
#include "history/focus_span_row_salvage.h"
#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

const QString logSuffix = QStringLiteral("-wal");
const QString logIndexSuffix = QStringLiteral("-shm");

QString besideDatabase(const QString &databasePath, const QString &infix, const QString &suffix)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + u'/' + info.completeBaseName() + infix + suffix;
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

void removeWithCompanions(const QString &path)
{
    for (const QString &suffix : {QString(), logSuffix, logIndexSuffix, QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// A file's or a folder's content on disk, so that a rename after it cannot land first.
bool sync(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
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

FocusHistoryRepair::Outcome failed(QString problem)
{
    return {FocusHistoryRepair::Outcome::Result::failed, {}, std::nullopt, std::move(problem)};
}

} // namespace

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

void FocusHistoryRepair::reach(Step step) const
{
    if (m_stepReached)
        m_stepReached(step);
}

void FocusHistoryRepair::removeCarry() const
{
    removeWithCompanions(carryPath());
}

std::optional<FocusHistoryRepair::Outcome> FocusHistoryRepair::finishInterrupted() const
{
    QFile file(recordPath());
    if (!exists(file.fileName())) {
        removeCarry();
        return std::nullopt;
    }
    const QJsonObject record =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    file.close();
    const QString asideName = record.value(QStringLiteral("aside")).toString();
    const QString expectedStart = QFileInfo(m_databasePath).completeBaseName() + QStringLiteral(".unreadable-");
    if (!asideName.startsWith(expectedStart) || asideName.contains(u'/')) {
        // A record that says nothing usable: the carried file is only kept where it is the
        // one history left.
        if (exists(carryPath()) && !exists(m_databasePath))
            QFile::rename(carryPath(), m_databasePath);
        removeCarry();
        QFile::remove(recordPath());
        return std::nullopt;
    }
    const QJsonValue carried = record.value(QStringLiteral("carriedSpans"));
    return finishSwap(QFileInfo(m_databasePath).absolutePath() + u'/' + asideName,
                      carried.isDouble() ? std::optional<qsizetype>(qsizetype(carried.toDouble())) : std::nullopt);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::replace() const
{
    if (auto finished = finishInterrupted())
        return *finished;
    const QString carry = carryPath();
    createWithModeOf(carry, m_databasePath);
    auto connection = SqliteDatabase::open(carry, SqliteDatabase::Mode::ReadWriteCreate);
    const auto giveUp = [&](FocusHistoryRepair::Outcome outcome) {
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

    const FocusSpanRowSalvage::Result carried = FocusSpanRowSalvage::carry(*connection, m_databasePath, m_stop);
    if (carried.interrupted)
        return giveUp({Outcome::Result::interrupted, {}, std::nullopt, {}});
    if (carried.problem)
        return giveUp(failed(*carried.problem));
    reach(Step::rowsCopied);

    // The live history is always in WAL mode, which the file itself records.
    SqliteStatement mode = connection->prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (mode.step() != SqliteStatement::Step::Row || mode.text(0) != QLatin1StringView("wal"))
        return giveUp(failed(connection->lastFailureReason()));
    mode = SqliteStatement();
    connection->close();
    if (!sync(carry, O_RDONLY))
        return giveUp(failed(qt_error_string(errno)));
    reach(Step::carried);

    const std::optional<QString> aside =
        unusedUnreadableAsidePath(m_databasePath, Date::now(), {QString(), logSuffix, logIndexSuffix});
    if (!aside)
        return giveUp(failed(QStringLiteral("no name is free to move it aside")));
    QString problem;
    if (!record(*aside, carried.rows, &problem))
        return giveUp(failed(problem));
    return finishSwap(*aside, carried.rows);
}

FocusHistoryRepair::Outcome FocusHistoryRepair::moveAside() const
{
    // A carry left by an earlier process must not take the place of this file.
    removeCarry();
    const std::optional<QString> aside =
        unusedUnreadableAsidePath(m_databasePath, Date::now(), {QString(), logSuffix, logIndexSuffix});
    if (!aside)
        return failed(QStringLiteral("no name is free to move it aside"));
    QString problem;
    if (!record(*aside, std::nullopt, &problem))
        return failed(problem);
    return finishSwap(*aside, std::nullopt);
}

bool FocusHistoryRepair::record(const QString &asidePath, std::optional<qsizetype> carriedSpans,
                                QString *problem) const
{
    QJsonObject record{{QStringLiteral("aside"), QFileInfo(asidePath).fileName()}};
    if (carriedSpans)
        record.insert(QStringLiteral("carriedSpans"), double(*carriedSpans));
    AtomicFile::Options options;
    options.syncFolder = true;
    const std::optional<QString> error =
        AtomicFile::write(recordPath(), QJsonDocument(record).toJson(QJsonDocument::Compact), options);
    if (error)
        *problem = *error;
    else
        reach(Step::recorded);
    return !error;
}

FocusHistoryRepair::Outcome FocusHistoryRepair::finishSwap(const QString &asidePath,
                                                           std::optional<qsizetype> carriedSpans) const
{
    if (!swap(asidePath)) {
        // The record stays: the next start takes the swap up again.
        return failed(QStringLiteral("it could not be moved aside (%1)").arg(qt_error_string(errno)));
    }
    QFile::remove(recordPath());
    sync(QFileInfo(m_databasePath).absolutePath(), O_RDONLY | O_DIRECTORY);
    return {Outcome::Result::replaced, asidePath, carriedSpans, {}};
}

bool FocusHistoryRepair::swap(const QString &asidePath) const
{
    const bool asideDone = exists(asidePath);
    // The log and its index first: a log left beside a new file would be read into it.
    // One already aside means the one here was made since (by a reader): it holds nothing.
    const std::pair<QString, Step> companions[] = {{logSuffix, Step::logMovedAside},
                                                   {logIndexSuffix, Step::logIndexMovedAside}};
    if (!asideDone) {
        for (const auto &[suffix, step] : companions) {
            if (exists(m_databasePath + suffix)) {
                if (exists(asidePath + suffix))
                    QFile::remove(m_databasePath + suffix);
                else if (!renameWithoutReplacing(m_databasePath + suffix, asidePath + suffix))
                    return false;
            }
            reach(step);
        }
        if (exists(m_databasePath) && !renameWithoutReplacing(m_databasePath, asidePath))
            return false;
        reach(Step::movedAside);
    }
    const QString carry = carryPath();
    if (!exists(carry))
        return true;
    // What stands here now was made after the damaged file went (an empty history a
    // reader opened): the carried file takes its place.
    QFile::remove(m_databasePath + logSuffix);
    QFile::remove(m_databasePath + logIndexSuffix);
    if (::rename(QFile::encodeName(carry).constData(), QFile::encodeName(m_databasePath).constData()) != 0)
        return false;
    reach(Step::inPlace);
    return true;
}

} // namespace qm
