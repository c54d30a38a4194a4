#include "history/focus_span_row_salvage.h"

#include "base/sqlite_database.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace qm {

namespace {

const char *const columns =
    "id, started_at, ended_at, project_id, project_path, focus_source, focus_identifier, span_json, updated_at";
constexpr int columnCount = 9;

// Copies rows from the damaged file into the new one, each row once. Each has a
// connection of its own: after SQLite met a damaged page, the connection that met it
// takes no more writes in that transaction.
class RowCopier {
public:
    RowCopier(SqliteDatabase &damaged, SqliteDatabase &into, const CancelToken &stop)
        : m_damaged(damaged),
          m_into(into),
          m_stop(stop),
          m_insert(into.prepare(QStringLiteral("INSERT OR IGNORE INTO focus_spans (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                               "?)")
                                    .arg(QLatin1StringView(columns))))
    {
    }

    bool isValid() const { return m_insert.isValid(); }
    bool hasCopied(qint64 rowid) const { return m_copied.contains(rowid); }
    // The new file took no more: the disk is full, or an I/O error.
    bool hasFailed() const { return m_failed; }

    // The rows of `query` (the rowid, then the columns), until it ends, fails or meets a
    // row copied before. True when it came to its end or to such a row.
    bool copyRows(const QString &query)
    {
        SqliteStatement select = m_damaged.prepare(query);
        return copyRows(select);
    }

    // Every row of `rowids` that can be read, one at a time.
    void copyEach(const QList<qint64> &rowids)
    {
        SqliteStatement select = m_damaged.prepare(
            QStringLiteral("SELECT rowid, %1 FROM focus_spans WHERE rowid = ?").arg(QLatin1StringView(columns)));
        for (qint64 rowid : rowids) {
            // Each lookup is too short for SQLite's own interruption to come round.
            if (m_failed || m_stop.isCancelled())
                return;
            select.reset();
            select.bind(1, rowid);
            copyRows(select);
        }
    }

private:
    bool copyRows(SqliteStatement &select)
    {
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (!m_failed && (step = select.step()) == SqliteStatement::Step::Row) {
            const qint64 rowid = select.integer(0);
            if (m_copied.contains(rowid))
                return true;
            m_copied.insert(rowid);
            m_insert.reset();
            for (int column = 1; column <= columnCount; ++column)
                m_insert.bindColumn(column, select, column);
            // A row the table does not take (a NULL where it needs a value) stays behind;
            // any other failure ends the copy.
            if (m_insert.step() == SqliteStatement::Step::Error && m_into.lastFailure() != SqliteDatabase::Failure::constraint)
                m_failed = true;
        }
        return !m_failed && step == SqliteStatement::Step::Done;
    }

    SqliteDatabase &m_damaged;
    SqliteDatabase &m_into;
    CancelToken m_stop;
    SqliteStatement m_insert;
    QSet<qint64> m_copied;
    bool m_failed = false;
};

// The rowids the indexes of the damaged table list that were not copied yet, each
// index read as far as it can be.
QList<qint64> rowidsListedByIndexes(SqliteDatabase &damaged, const RowCopier &copier)
{
    QStringList indexes;
    {
        SqliteStatement names = damaged.prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'focus_spans'"));
        while (names.step() == SqliteStatement::Step::Row)
            indexes.append(names.text(0));
    }
    QSet<qint64> seen;
    QList<qint64> rowids;
    for (QString index : std::as_const(indexes)) {
        index.replace(u'"', QStringLiteral("\"\""));
        SqliteStatement listed =
            damaged.prepare(QStringLiteral("SELECT rowid FROM focus_spans INDEXED BY \"%1\"").arg(index));
        while (listed.step() == SqliteStatement::Step::Row) {
            const qint64 rowid = listed.integer(0);
            if (!copier.hasCopied(rowid) && !seen.contains(rowid)) {
                seen.insert(rowid);
                rowids.append(rowid);
            }
        }
    }
    return rowids;
}

// False when the new file failed to take a row (the reading of the damaged one fails
// wherever it meets damage, and goes on elsewhere).
bool copyReadableRows(SqliteDatabase &damaged, SqliteDatabase &into, const CancelToken &stop)
{
    RowCopier copier(damaged, into, stop);
    if (!copier.isValid())
        return false;
    const QString scan =
        QStringLiteral("SELECT rowid, %1 FROM focus_spans ORDER BY rowid ").arg(QLatin1StringView(columns));
    if (copier.copyRows(scan + QStringLiteral("ASC")))
        return true; // the table itself is whole
    if (!copier.hasFailed())
        copier.copyRows(scan + QStringLiteral("DESC"));
    if (!copier.hasFailed())
        copier.copyEach(rowidsListedByIndexes(damaged, copier));
    return !copier.hasFailed();
}

} // namespace

FocusSpanRowSalvage::Result FocusSpanRowSalvage::carry(SqliteDatabase &into, const QString &damagedPath,
                                                       const CancelToken &stop)
{
    Result result;
    // The damaged file stays as it was: the read changes nothing in it or beside it.
    auto damaged = SqliteDatabase::openReadOnlyLeavingNoFiles(damagedPath);
    if (!damaged)
        return result;
    // Reading is what takes long; a row written is written at once.
    damaged->interruptWhen(stop);
    const auto fail = [&] {
        if (stop.isCancelled())
            result.interrupted = true;
        else
            result.problem = into.lastFailureReason();
    };
    if (!into.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
        fail();
        return result;
    }
    if (!copyReadableRows(*damaged, into, stop) || stop.isCancelled() || !into.exec(QStringLiteral("COMMIT"))) {
        fail();
        into.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    damaged->close();
    // Counted in the table rather than insert by insert: what it holds is what came
    // across.
    SqliteStatement count = into.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    result.rows = count.step() == SqliteStatement::Step::Row ? count.integer(0) : 0;
    return result;
}

} // namespace qm
