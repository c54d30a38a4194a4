#include "history/focus_span_row_salvage.h"

#include "base/date.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <string_view>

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

// What the indexes of the damaged table list.
struct IndexListing {
    // The rowids they list that were not copied yet, each once.
    QList<qint64> uncopied;
    // The table has an index (or its indexes could not be named).
    bool anyIndex = false;
    // At least one index was read to its end without an error.
    bool oneReadThrough = false;
};

// Each index of the damaged table read as far as it can be.
IndexListing listRowidsOfIndexes(SqliteDatabase &damaged, const RowCopier &copier)
{
    IndexListing listing;
    QStringList indexes;
    {
        SqliteStatement names = damaged.prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'focus_spans'"));
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (names.isValid() && (step = names.step()) == SqliteStatement::Step::Row)
            indexes.append(names.text(0));
        // Indexes that cannot be named may be there all the same.
        listing.anyIndex = !indexes.isEmpty() || step != SqliteStatement::Step::Done;
    }
    QSet<qint64> seen;
    for (QString index : std::as_const(indexes)) {
        index.replace(u'"', QStringLiteral("\"\""));
        SqliteStatement listed =
            damaged.prepare(QStringLiteral("SELECT rowid FROM focus_spans INDEXED BY \"%1\"").arg(index));
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (listed.isValid() && (step = listed.step()) == SqliteStatement::Step::Row) {
            const qint64 rowid = listed.integer(0);
            if (!copier.hasCopied(rowid) && !seen.contains(rowid)) {
                seen.insert(rowid);
                listing.uncopied.append(rowid);
            }
        }
        listing.oneReadThrough = listing.oneReadThrough || step == SqliteStatement::Step::Done;
    }
    return listing;
}

// False when the sink failed to take a row (the reading of the damaged file fails
// wherever it meets damage, and goes on elsewhere). `readEveryRow`: whether the rows
// handed over are all the file lists (see Result::readThrough).
bool copyReadableRows(SqliteDatabase &damaged, const RowCopier::Sink &sink, const CancelToken &stop,
                      bool *readEveryRow = nullptr)
{
    RowCopier copier(damaged, sink, stop);
    const QString scan =
        QStringLiteral("SELECT rowid, %1 FROM focus_spans ORDER BY rowid ").arg(QLatin1StringView(columns));
    const bool scanEnded = copier.copyRows(scan + QStringLiteral("ASC"));
    if (!scanEnded && !copier.hasFailed() && !stop.isCancelled())
        copier.copyRows(scan + QStringLiteral("DESC"));
    // The indexes are read also after a scan that came to its end: a page above the
    // table's leaves that lists only some of its children (a stray write into its cell
    // count), or a leaf whose cells are not counted, ends a scan as cleanly as the table's
    // last row does, while the indexes still list every row.
    IndexListing listed;
    if (!copier.hasFailed() && !stop.isCancelled()) {
        listed = listRowidsOfIndexes(damaged, copier);
        copier.copyEach(listed.uncopied);
    }
    if (readEveryRow) {
        // A table without an index has only its scan to go by. An index that cannot be
        // read through vouches for nothing, but no row it lists may be missing either.
        const bool indexesAgree = !listed.anyIndex
            || (listed.oneReadThrough
                && std::all_of(listed.uncopied.cbegin(), listed.uncopied.cend(),
                               [&](qint64 rowid) { return copier.hasCopied(rowid); }));
        *readEveryRow = scanEnded && indexesAgree && !copier.hasFailed() && !stop.isCancelled();
    }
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
constexpr int startedAtColumn = 2;
constexpr int endedAtColumn = 3;

QString insertStatement(const char *conflict)
{
    return QStringLiteral("INSERT OR %1 INTO focus_spans (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(QLatin1StringView(conflict), QLatin1StringView(columns));
}

// Inserts the current row of a scan; false when the insert failed.
bool insertRow(SqliteStatement &insert, const SqliteStatement &row)
{
    insert.reset();
    for (int column = 1; column <= columnCount; ++column)
        insert.bindColumn(column, row, column);
    return insert.step() != SqliteStatement::Step::Error;
}

// The ids the damaged file's history removed, read as its rows are: a scan stops at the
// first page it cannot read, so the table (keyed by id) is read from both ends, then from
// many points of the key space on (and back), so that a damaged page hides only the ids
// it holds, not those of the pages beyond it.
class RemovalIDReader {
public:
    explicit RemovalIDReader(SqliteDatabase &damaged) : m_damaged(damaged) {}

    // Every id SQLite reaches, each once; `whole` is false when any pass met an error (some
    // may not have been reached).
    QSet<QString> read(bool *whole)
    {
        *whole = scan(QStringLiteral("SELECT id FROM focus_span_removals ORDER BY id ASC"), {});
        if (*whole)
            return std::move(m_ids);
        scan(QStringLiteral("SELECT id FROM focus_span_removals ORDER BY id DESC"), {});
        const QStringList points = seekPoints();
        for (qsizetype i = 0; i <= points.size(); ++i) {
            // From one point to the next; the first range is open below, the last above.
            QStringList bounds;
            QStringList conditions;
            if (i > 0) {
                bounds.append(points[i - 1]);
                conditions.append(QStringLiteral("id >= ?%1").arg(bounds.size()));
            }
            if (i < points.size()) {
                bounds.append(points[i]);
                conditions.append(QStringLiteral("id < ?%1").arg(bounds.size()));
            }
            const QString select = QStringLiteral("SELECT id FROM focus_span_removals WHERE %1 ORDER BY id ")
                                       .arg(conditions.join(QStringLiteral(" AND ")));
            if (!scan(select + QStringLiteral("ASC"), bounds))
                scan(select + QStringLiteral("DESC"), bounds);
        }
        return std::move(m_ids);
    }

private:
    // Every two-character prefix of hex digits, upper- and lower-case, in SQLite's binary
    // order: ids are UUIDs, spread evenly over them.
    static QStringList seekPoints()
    {
        static const char digits[] = "0123456789ABCDEFabcdef";
        QStringList points;
        for (const char first : std::string_view(digits))
            for (const char second : std::string_view(digits))
                points.append(QString(QLatin1Char(first)) + QLatin1Char(second));
        return points;
    }

    // True when the scan came to its end.
    bool scan(const QString &sql, const QStringList &bounds)
    {
        SqliteStatement select = m_damaged.prepare(sql);
        for (qsizetype i = 0; i < bounds.size(); ++i)
            select.bind(int(i + 1), bounds[i]);
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while (select.isValid() && (step = select.step()) == SqliteStatement::Step::Row) {
            if (!select.isNull(0))
                m_ids.insert(select.text(0));
        }
        return step == SqliteStatement::Step::Done;
    }

    SqliteDatabase &m_damaged;
    QSet<QString> m_ids;
};

// Carries what the damaged file's history removed into `into`, as far as it can be read,
// with the moment before which that history itself may have lost some. Where not every id
// could be read, that moment is the carry's ("could not read them" is never "none
// removed"): any span from before it that the new file does not hold may have been
// removed; it goes to `unreadBefore`. False when it could not be written.
bool carryRemovals(SqliteDatabase &damaged, SqliteDatabase &into, std::optional<double> *unreadBefore)
{
    bool whole = false;
    QSet<QString> ids;
    std::optional<double> before;
    if (const std::optional<QStringList> tables = FocusHistoryDatabase::tableNames(damaged)) {
        whole = true;
        if (tables->contains(QStringLiteral("focus_span_removals")))
            ids = RemovalIDReader(damaged).read(&whole);
        // Its own history may have lost removals too (it was carried out of a damaged file).
        const auto own = FocusHistoryDatabase::removalsUnreadBefore(damaged, *tables);
        whole = whole && own.has_value();
        before = own.value_or(std::nullopt);
    }
    if (!whole) {
        // The latest moment wins: an earlier carry's stays in force up to its own.
        const double now = Date::now().secondsSince1970();
        before = std::max(before.value_or(now), now);
        *unreadBefore = before;
    }
    if (before && !FocusHistoryDatabase::rememberRemovalsUnreadBefore(into, *before))
        return false;
    return FocusHistoryDatabase::rememberRemovals(into, QStringList(ids.cbegin(), ids.cend()));
}

} // namespace

FocusSpanRowSalvage::Result FocusSpanRowSalvage::carry(SqliteDatabase &into, const QString &damagedPath,
                                                       const CancelToken &stop)
{
    Result result;
    auto from = openDamaged(damagedPath, stop, result);
    if (!from)
        return result;
    SqliteStatement insert = into.prepare(insertStatement("IGNORE"));
    const RowCopier::Sink sink = [&](const SqliteStatement &row) {
        ++result.read;
        // A row the table does not take (a NULL where it needs a value) stays behind;
        // any other failure ends the copy.
        return insertRow(insert, row) || into.lastFailure() == SqliteDatabase::Failure::constraint;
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
    bool readThrough = false;
    if (!copyReadableRows(*from, sink, stop, &readThrough) || stop.isCancelled()
        || !carryRemovals(*from, into, &result.removalsUnreadBefore) || stop.isCancelled()
        || !into.exec(QStringLiteral("COMMIT"))) {
        fail();
        insert = SqliteStatement();
        into.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    result.readThrough = readThrough && !from->logLeftOut();
    insert = SqliteStatement();
    from->close();
    // Counted in the table rather than insert by insert: what it holds is what came
    // across.
    SqliteStatement count = into.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    result.rows = count.step() == SqliteStatement::Step::Row ? count.integer(0) : 0;
    return result;
}

namespace {

// One merge's writes: a transaction on the target, begun at the first of them.
class MergeWrites {
public:
    explicit MergeWrites(const FocusSpanRowSalvage::Target &target) : m_target(target) {}
    ~MergeWrites() { rollBack(); }
    MergeWrites(const MergeWrites &) = delete;
    MergeWrites &operator=(const MergeWrites &) = delete;

    // False when there is no target to write into (nothing failed), or it failed.
    bool begin()
    {
        if (m_into || m_failed)
            return m_inTransaction;
        m_into = m_target ? m_target() : nullptr;
        if (!m_into)
            return false;
        m_insert = m_into->prepare(insertStatement("REPLACE"));
        m_inTransaction = m_insert.isValid() && m_into->exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        m_failed = !m_inTransaction;
        return m_inTransaction;
    }
    bool insert(const SqliteStatement &row)
    {
        if (insertRow(m_insert, row))
            return true;
        m_failed = m_into->lastFailure() != SqliteDatabase::Failure::constraint;
        return false;
    }
    bool remember(const QStringList &ids, std::optional<double> unreadBefore)
    {
        m_failed = !FocusHistoryDatabase::rememberRemovals(*m_into, ids)
            || (unreadBefore && !FocusHistoryDatabase::rememberRemovalsUnreadBefore(*m_into, *unreadBefore));
        return !m_failed;
    }
    bool commit()
    {
        m_insert = SqliteStatement();
        if (!m_inTransaction)
            return true;
        m_failed = !m_into->exec(QStringLiteral("COMMIT"));
        m_inTransaction = m_failed;
        return !m_failed;
    }
    void rollBack()
    {
        m_insert = SqliteStatement();
        if (m_inTransaction)
            m_into->exec(QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
    }
    bool hasFailed() const { return m_failed; }
    QString failureReason() const { return m_into ? m_into->lastFailureReason() : QString(); }

private:
    const FocusSpanRowSalvage::Target &m_target;
    SqliteDatabase *m_into = nullptr;
    SqliteStatement m_insert;
    bool m_inTransaction = false;
    bool m_failed = false;
};

} // namespace

FocusSpanRowSalvage::Result FocusSpanRowSalvage::merge(const QString &fromPath, const Wanted &wanted,
                                                       const Target &target, const QStringList &removedIDs,
                                                       std::optional<double> unreadBefore, const CancelToken &stop)
{
    Result result;
    auto from = openDamaged(fromPath, stop, result);
    if (!from)
        return result;
    MergeWrites writes(target);
    bool everyRowHeld = true;
    const RowCopier::Sink sink = [&](const SqliteStatement &row) {
        ++result.read;
        const QString id = row.isNull(idColumn) ? QString() : row.text(idColumn);
        switch (wanted(id, row.isNull(endedAtColumn), row.real(startedAtColumn))) {
        case Take::held: return true;
        case Take::left: everyRowHeld = false; return true;
        case Take::row: break;
        }
        if (writes.begin() && writes.insert(row)) {
            ++result.rows;
            return true;
        }
        // A row the table does not take stays behind; nothing to write into ends the merge.
        everyRowHeld = false;
        return !writes.hasFailed() && writes.begin();
    };
    bool readThrough = false;
    copyReadableRows(*from, sink, stop, &readThrough);
    result.readThrough = readThrough && !from->logLeftOut();
    from->close();
    const bool removalsKept = (removedIDs.isEmpty() && !unreadBefore)
        || (!writes.hasFailed() && writes.begin() && writes.remember(removedIDs, unreadBefore));
    if (stop.isCancelled() || writes.hasFailed() || !writes.commit()) {
        result.interrupted = stop.isCancelled();
        if (!result.interrupted)
            result.problem = writes.failureReason();
        result.rows = 0;
        result.readThrough = false;
        return result;
    }
    result.removalsKept = removalsKept;
    result.settled = result.readThrough && everyRowHeld && removalsKept;
    return result;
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
    copyReadableRows(*damaged, sink, stop, &result.readThrough);
    result.interrupted = stop.isCancelled();
    return result;
}

} // namespace qm
