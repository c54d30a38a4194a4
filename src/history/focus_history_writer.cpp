#include "history/focus_history_writer.h"

#include "history/focus_history_database.h"

#include <pthread.h>

namespace qm {

FocusHistoryWriter::FocusHistoryWriter(const FocusHistoryDatabase &database)
    : m_database(database), m_thread([this] { run(); })
{
}

FocusHistoryWriter::~FocusHistoryWriter()
{
    if (!m_stopped)
        flush();
    stop();
}

void FocusHistoryWriter::stop()
{
    if (m_stopped)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_stopped = true;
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
    if (m_stopping)
        return m_pending.isEmpty();
    const quint64 target = ++m_demand;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return !m_writing && (m_pending.isEmpty() || m_served >= target); });
    return m_pending.isEmpty();
}

bool FocusHistoryWriter::hasUnwrittenChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_writing || !m_pending.isEmpty();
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
    if (!m_connection) {
        auto connection = m_database.openWriterConnection();
        if (!connection)
            return false;
        m_connection = std::make_unique<SqliteDatabase>(std::move(*connection));
    }
    QList<FocusSpan> spans;
    spans.reserve(batch.spans.size());
    for (const FocusSpan &span : batch.spans)
        spans.append(span);
    QStringList deleted(batch.deletedIDs.cbegin(), batch.deletedIDs.cend());
    if (FocusHistoryDatabase::applyChanges(*m_connection, spans, deleted))
        return true;
    // Closing also ends a transaction that a failed ROLLBACK may have left open.
    m_connection.reset();
    return false;
}

void FocusHistoryWriter::run()
{
    pthread_setname_np(pthread_self(), "focus-history");
    // Opened at once rather than at the first write: opening makes the index that a
    // reading process (the background service) takes the rows' stamps from.
    if (auto connection = m_database.openWriterConnection())
        m_connection = std::make_unique<SqliteDatabase>(std::move(*connection));
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || (!m_pending.isEmpty() && m_served < m_demand); });
        if (m_stopping)
            break;
        Batch batch = std::exchange(m_pending, Batch());
        m_served = m_demand;
        m_writing = true;
        lock.unlock();
        const bool written = write(batch);
        lock.lock();
        m_writing = false;
        if (!written)
            mergeOlder(m_pending, std::move(batch));
        m_done.notify_all();
    }
    lock.unlock();
    if (m_connection)
        FocusHistoryDatabase::closeConnection(*m_connection);
    m_connection.reset();
}

} // namespace qm
