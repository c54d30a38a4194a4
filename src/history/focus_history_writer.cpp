#include "history/focus_history_writer.h"

#include "history/focus_history_database.h"

#include <pthread.h>

namespace qm {

namespace {

constexpr std::chrono::milliseconds longestRetryDelay{30000};
constexpr std::chrono::milliseconds hurriedRetryDelay{100};
// SQLite's own threshold: the log is folded once this many pages committed to it are not
// in the file yet.
constexpr int foldAtLogPages = 1000;
// A statement that begins clears an interrupt that came before it: past the deadline the
// write is interrupted again until it has ended.
constexpr std::chrono::milliseconds interruptAgainAfter{10};

} // namespace

FocusHistoryWriter::FocusHistoryWriter(const FocusHistoryDatabase &database, std::chrono::milliseconds retryDelay,
                                       Replaced replaced)
    : m_database(database),
      m_firstRetryDelay(retryDelay),
      m_replaced(std::move(replaced)),
      m_retryDelay(retryDelay),
      m_thread([this] { run(); })
{
}

FocusHistoryWriter::~FocusHistoryWriter()
{
    if (!m_stopped)
        flush();
    stop();
}

void FocusHistoryWriter::start(bool fileChecked)
{
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
        m_starting = true;
        m_fileChecked = fileChecked;
        // The first check comes before anything else the thread does.
        m_checking = !fileChecked;
    }
    m_wake.notify_one();
}

bool FocusHistoryWriter::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

void FocusHistoryWriter::stop(Clock::time_point deadline)
{
    if (m_stopped)
        return;
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_quitting = true;
        interruptFold();
        m_wake.notify_one();
        const auto ended = [&] { return m_ended; };
        if (deadline == Clock::time_point::max())
            m_done.wait(lock, ended);
        else if (!m_done.wait_until(lock, deadline, ended)) {
            while (!m_ended) {
                if (m_connection && (m_writing || m_folding))
                    m_connection->interrupt();
                m_done.wait_for(lock, interruptAgainAfter, ended);
            }
        }
    }
    m_thread.join();
    m_stopped = true;
}

void FocusHistoryWriter::interruptFold()
{
    if (m_folding && m_connection)
        m_connection->interrupt();
}

void FocusHistoryWriter::submit(QList<FocusSpan> spans, const QStringList &deletedIDs)
{
    if (spans.isEmpty() && deletedIDs.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (FocusSpan &span : spans) {
            m_pending.deletedIDs.remove(span.id);
            const QString id = span.id;
            m_pending.spans.insert(id, std::move(span));
        }
        for (const QString &id : deletedIDs) {
            m_pending.spans.remove(id);
            m_pending.deletedIDs.insert(id);
        }
        ++m_demand;
    }
    m_wake.notify_one();
}

bool FocusHistoryWriter::flush()
{
    std::unique_lock lock(m_mutex);
    if (m_stopping || !m_started || m_gaveUp)
        return !m_writing && m_pending.isEmpty();
    const quint64 target = ++m_demand;
    m_wake.notify_one();
    // A stop writes nothing more: what the thread was doing is all there is to wait for.
    m_done.wait(lock, [&] {
        return !m_starting && !m_writing && (m_pending.isEmpty() || m_served >= target || m_gaveUp || m_stopping);
    });
    return m_pending.isEmpty();
}

bool FocusHistoryWriter::waitUntilWritten(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    const auto written = [&] { return !m_writing && m_pending.isEmpty(); };
    // A fold would hold the writes up: it waits for the next start.
    m_quitting = true;
    interruptFold();
    if (m_stopping || !m_started || m_gaveUp || m_replacing)
        return written();
    // The check of the file visits every page: a quit does not wait for it, nor writes
    // into a file it did not see through (what is pending goes to focus-history.json).
    if (m_checking)
        m_database.interruptLockWaits();
    m_hurryUntil = deadline;
    ++m_demand;
    m_wake.notify_one();
    m_done.wait_until(lock, deadline, [&] { return written() || (m_gaveUp && !m_writing) || m_replacing; });
    return written();
}

bool FocusHistoryWriter::hasUnwrittenChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_writing || !m_pending.isEmpty();
}

FocusHistoryWriter::Batch FocusHistoryWriter::unwritten() const
{
    std::lock_guard lock(m_mutex);
    Batch unwritten = m_pending;
    if (m_writing)
        mergeOlder(unwritten, m_writingBatch);
    return unwritten;
}

QList<FocusSpan> FocusHistoryWriter::unwrittenSpans() const
{
    return unwritten().spans.values();
}

QStringList FocusHistoryWriter::unwrittenDeletions() const
{
    const Batch batch = unwritten();
    return QStringList(batch.deletedIDs.cbegin(), batch.deletedIDs.cend());
}

bool FocusHistoryWriter::isWriting() const
{
    std::lock_guard lock(m_mutex);
    return m_writing;
}

void FocusHistoryWriter::mergeOlder(Batch &newer, Batch older)
{
    for (auto it = older.spans.begin(); it != older.spans.end(); ++it) {
        if (!newer.spans.contains(it.key()) && !newer.deletedIDs.contains(it.key()))
            newer.spans.insert(it.key(), std::move(it.value()));
    }
    for (const QString &id : std::as_const(older.deletedIDs)) {
        if (!newer.spans.contains(id))
            newer.deletedIDs.insert(id);
    }
}

bool FocusHistoryWriter::write(const Batch &batch)
{
    QList<FocusSpan> spans;
    spans.reserve(batch.spans.size());
    for (const FocusSpan &span : batch.spans)
        spans.append(span);
    const QStringList deleted(batch.deletedIDs.cbegin(), batch.deletedIDs.cend());
    SqliteDatabase::Failure failure = SqliteDatabase::Failure::none;
    if (applyOnce(spans, deleted, failure))
        return true;
    return failure == SqliteDatabase::Failure::notADatabase && checkFile() == FileCheck::replaced
        && applyOnce(spans, deleted, failure);
}

bool FocusHistoryWriter::applyOnce(const QList<FocusSpan> &spans, const QStringList &deletedIDs,
                                   SqliteDatabase::Failure &failure)
{
    if (!m_connection) {
        auto connection = m_database.openWriterConnection();
        if (!connection)
            return false;
        std::lock_guard lock(m_mutex);
        m_connection = std::make_unique<SqliteDatabase>(std::move(*connection));
    }
    if (FocusHistoryDatabase::applyChanges(*m_connection, spans, deletedIDs, &failure))
        return true;
    // Closing also ends a transaction that a failed ROLLBACK may have left open.
    std::lock_guard lock(m_mutex);
    m_connection.reset();
    return false;
}

FocusHistoryWriter::FileCheck FocusHistoryWriter::checkFile()
{
    {
        std::lock_guard lock(m_mutex);
        m_checking = true;
    }
    const FocusHistoryDatabase::Integrity integrity = m_database.checkIntegrity();
    // A quit ended the check: the file is not known to be sound.
    const bool interrupted =
        integrity == FocusHistoryDatabase::Integrity::unknown && m_database.lockWaitsInterrupted();
    {
        std::lock_guard lock(m_mutex);
        m_checking = false;
        m_gaveUp = m_gaveUp || interrupted;
    }
    if (interrupted) {
        m_done.notify_all();
        return FileCheck::givenUp;
    }
    if (integrity != FocusHistoryDatabase::Integrity::damaged)
        return FileCheck::sound;
    {
        std::lock_guard lock(m_mutex);
        m_replacing = true;
    }
    m_done.notify_all();
    const FocusHistoryDatabase::Status status = m_database.replaceDamaged();
    const bool replaced = status.state == FocusHistoryDatabase::Status::State::ready;
    {
        std::lock_guard lock(m_mutex);
        m_replacing = false;
        m_gaveUp = !replaced;
    }
    if (m_replaced)
        m_replaced(status);
    return replaced ? FileCheck::replaced : FileCheck::givenUp;
}

bool FocusHistoryWriter::writeIsDue(Clock::time_point now) const
{
    if (m_pending.isEmpty() || m_gaveUp)
        return false;
    return m_served < m_demand || (m_retryAt && now >= *m_retryAt);
}

void FocusHistoryWriter::run()
{
    pthread_setname_np(pthread_self(), "focus-history");
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stopping || m_started; });
    if (!m_stopping) {
        lock.unlock();
        // The load leaves the file's check to here: it reads every page, which would
        // compete with a long history's decoding, and a damaged file must go aside
        // before anything is written into it.
        // Opened at once rather than at the first write: opening makes the index that a
        // reading process (the background service) takes the rows' stamps from.
        std::optional<SqliteDatabase> connection;
        if (m_fileChecked || checkFile() != FileCheck::givenUp)
            connection = m_database.openWriterConnection();
        lock.lock();
        if (connection)
            m_connection = std::make_unique<SqliteDatabase>(std::move(*connection));
        m_starting = false;
        // A flush waits for the start; whoever waited for a write learns if none comes.
        m_done.notify_all();
        // What an earlier process or this start's merge of a kept carry left in the log.
        if (m_connection && m_connection->unfoldedLogPages() >= foldAtLogPages)
            fold(lock);
    }
    for (;;) {
        const auto ready = [&] { return m_stopping || writeIsDue(Clock::now()); };
        if (m_retryAt)
            m_wake.wait_until(lock, *m_retryAt, ready);
        else
            m_wake.wait(lock, ready);
        if (m_stopping)
            break;
        if (!writeIsDue(Clock::now()))
            continue;
        m_writingBatch = std::exchange(m_pending, Batch());
        m_served = m_demand;
        m_retryAt.reset();
        m_writing = true;
        lock.unlock();
        const bool written = write(m_writingBatch);
        lock.lock();
        m_writing = false;
        const Clock::time_point now = Clock::now();
        if (written) {
            m_retryDelay = m_firstRetryDelay;
        } else {
            mergeOlder(m_pending, std::move(m_writingBatch));
            const bool hurried = m_hurryUntil && now < *m_hurryUntil;
            m_retryAt = now + (hurried ? std::min(hurriedRetryDelay, m_retryDelay) : m_retryDelay);
            if (!hurried)
                m_retryDelay = std::min(m_retryDelay * 2, longestRetryDelay);
        }
        m_writingBatch = Batch();
        m_done.notify_all();
        if (written && m_connection && m_connection->unfoldedLogPages() >= foldAtLogPages)
            fold(lock);
    }
    // A stop that came before the thread woke for the start leaves the start undone: a
    // flush waiting for it must not wait on.
    m_starting = false;
    m_checking = false;
    m_done.notify_all();
    closeConnection(lock);
    m_ended = true;
    m_done.notify_all();
}

void FocusHistoryWriter::fold(std::unique_lock<std::mutex> &lock)
{
    if (m_quitting) {
        m_foldCutShort = true;
        return;
    }
    m_folding = true;
    lock.unlock();
    const SqliteDatabase::Fold folded = m_connection->foldLog();
    lock.lock();
    m_folding = false;
    if (folded == SqliteDatabase::Fold::interrupted)
        m_foldCutShort = true;
}

void FocusHistoryWriter::closeConnection(std::unique_lock<std::mutex> &lock)
{
    if (!m_connection)
        return;
    // The log is emptied into the file, and the last connection to close removes it: the
    // file alone then holds the history. Not after a fold cut short, nor while the log is
    // long (readers held a fold back): that would hold the quit while hundreds of
    // megabytes go into the file, and the log keeps the commits for the next start.
    bool folded = false;
    if (!m_foldCutShort && m_connection->unfoldedLogPages() < foldAtLogPages) {
        m_folding = true;
        lock.unlock();
        // A lock held elsewhere is not waited for: closing is part of quitting.
        m_connection->setBusyTimeout(0);
        folded = m_connection->foldLog(true) == SqliteDatabase::Fold::whole;
        lock.lock();
        m_folding = false;
    }
    m_connection->setCheckpointOnClose(folded);
    m_connection.reset();
}

} // namespace qm
