#include "history/focus_span_row_salvage.h"

#include "base/sqlite_database.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <functional>

namespace qm {

namespace {

const char *const columns =
    "id, started_at, ended_at, project_id, project_path, focus_source, focus_identifier, span_json, updated_at";
constexpr int columnCount = 9;

// Hands the rows of the damaged file over to a sink, each row once. A sink that fails
// (the new file takes no more: the disk is full, or an I/O error) ends the copy.
class RowCopier {
public:
    // The current row of a select of the rowid, then the columns; false when it failed.
    using Sink = std::function<bool(const SqliteStatement &row)>;

    RowCopier(SqliteDatabase &damaged, Sink sink, const CancelToken &stop)
        : m_damaged(damaged), m_sink(std::move(sink)), m_stop(stop)
    {
    }

    bool hasCopied(qint64 rowid) const { return m_copied.contains(rowid); }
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
            if (!m_sink(select))
                m_failed = true;
        }
        return !m_failed && step == SqliteStatement::Step::Done;
    }

    SqliteDatabase &m_damaged;
    Sink m_sink;
    CancelToken m_stop;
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

// False when the sink failed to take a row (the reading of the damaged file fails
// wherever it meets damage, and goes on elsewhere).
bool copyReadableRows(SqliteDatabase &damaged, const RowCopier::Sink &sink, const CancelToken &stop)
{
    RowCopier copier(damaged, sink, stop);
    const QString scan =
        QStringLiteral("SELECT rowid, %1 FROM focus_spans ORDER BY rowid ").arg(QLatin1StringView(columns));
    if (copier.copyRows(scan + QStringLiteral("ASC")))
        return true; // the table itself is whole
    if (!copier.hasFailed() && !stop.isCancelled())
        copier.copyRows(scan + QStringLiteral("DESC"));
    if (!copier.hasFailed() && !stop.isCancelled())
        copier.copyEach(rowidsListedByIndexes(damaged, copier));
    return !copier.hasFailed();
}

// The damaged file, opened so that nothing in it or beside it changes, and its reads
// interrupted once `stop` is cancelled; nothing, with the reason in the result, when it
// cannot be opened.
std::optional<SqliteDatabase> openDamaged(const QString &damagedPath, const CancelToken &stop,
                                          FocusSpanRowSalvage::Result &result)
{
    QString error;
    auto damaged = SqliteDatabase::openReadOnlyLeavingNoFiles(damagedPath, &error);
    if (!damaged) {
        result.problem = damagedPath + QStringLiteral(" cannot be opened (") + error + u')';
        return std::nullopt;
    }
    // Reading is what takes long; a row written is written at once.
    damaged->interruptWhen(stop);
    return damaged;
}

} // namespace

namespace {

constexpr int idColumn = 1;      // after the rowid
constexpr int endedAtColumn = 3;

// The rows of the file at `fromPath` that `wanted` takes, inserted into `into` with
// `conflict` ("IGNORE", "REPLACE") in one transaction.
FocusSpanRowSalvage::Result copyInto(SqliteDatabase &into, const QString &fromPath, const char *conflict,
                                     const FocusSpanRowSalvage::Wanted &wanted, const CancelToken &stop)
{
    FocusSpanRowSalvage::Result result;
    auto from = openDamaged(fromPath, stop, result);
    if (!from)
        return result;
    SqliteStatement insert = into.prepare(QStringLiteral("INSERT OR %1 INTO focus_spans (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                              .arg(QLatin1StringView(conflict), QLatin1StringView(columns)));
    const RowCopier::Sink sink = [&](const SqliteStatement &row) {
        ++result.read;
        if (wanted && !wanted(row.text(idColumn), row.isNull(endedAtColumn)))
            return true;
        insert.reset();
        for (int column = 1; column <= columnCount; ++column)
            insert.bindColumn(column, row, column);
        // A row the table does not take (a NULL where it needs a value) stays behind;
        // any other failure ends the copy.
        return insert.step() != SqliteStatement::Step::Error || into.lastFailure() == SqliteDatabase::Failure::constraint;
    };
    const auto fail = [&] {
        if (stop.isCancelled())
            result.interrupted = true;
        else
            result.problem = into.lastFailureReason();
    };
    if (!insert.isValid() || !into.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
        fail();
        return result;
    }
    if (!copyReadableRows(*from, sink, stop) || stop.isCancelled() || !into.exec(QStringLiteral("COMMIT"))) {
        fail();
        insert = SqliteStatement();
        into.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    insert = SqliteStatement();
    from->close();
    // Counted in the table rather than insert by insert: what it holds is what came
    // across.
    SqliteStatement count = into.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    result.rows = count.step() == SqliteStatement::Step::Row ? count.integer(0) : 0;
    return result;
}

} // namespace

FocusSpanRowSalvage::Result FocusSpanRowSalvage::carry(SqliteDatabase &into, const QString &damagedPath,
                                                       const CancelToken &stop)
{
    return copyInto(into, damagedPath, "IGNORE", {}, stop);
}

FocusSpanRowSalvage::Result FocusSpanRowSalvage::merge(SqliteDatabase &into, const QString &fromPath,
                                                       const Wanted &wanted, const CancelToken &stop)
{
    return copyInto(into, fromPath, "REPLACE", wanted, stop);
}

std::optional<FocusSpanRowSalvage::RowStates> FocusSpanRowSalvage::rowStates(const QString &path,
                                                                             const CancelToken &stop)
{
    Result result;
    auto file = openDamaged(path, stop, result);
    if (!file)
        return std::nullopt;
    RowStates states;
    const RowCopier::Sink sink = [&](const SqliteStatement &row) {
        if (!row.isNull(idColumn))
            states.insert(row.text(idColumn), row.isNull(endedAtColumn));
        return true;
    };
    copyReadableRows(*file, sink, stop);
    if (stop.isCancelled())
        return std::nullopt;
    return states;
}

FocusSpanRowSalvage::Result FocusSpanRowSalvage::read(const QString &damagedPath,
                                                      const std::function<void(QByteArray &&spanJSON)> &take,
                                                      const CancelToken &stop)
{
    Result result;
    auto damaged = openDamaged(damagedPath, stop, result);
    if (!damaged)
        return result;
    constexpr int spanJSONColumn = 8; // after the rowid
    const RowCopier::Sink sink = [&](const SqliteStatement &row) {
        if (!row.isNull(spanJSONColumn)) {
            take(row.blob(spanJSONColumn));
            ++result.rows;
        }
        return true;
    };
    copyReadableRows(*damaged, sink, stop);
    result.interrupted = stop.isCancelled();
    return result;
}

} // namespace qm
