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
    RowCopier(SqliteDatabase &damaged, SqliteDatabase &into)
        : m_damaged(damaged),
          m_insert(into.prepare(QStringLiteral("INSERT OR IGNORE INTO focus_spans (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                               "?)")
                                    .arg(QLatin1StringView(columns))))
    {
    }

    bool isValid() const { return m_insert.isValid(); }
    bool hasCopied(qint64 rowid) const { return m_copied.contains(rowid); }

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
            select.reset();
            select.bind(1, rowid);
            copyRows(select);
        }
    }

private:
    bool copyRows(SqliteStatement &select)
    {
        SqliteStatement::Step step = SqliteStatement::Step::Error;
        while ((step = select.step()) == SqliteStatement::Step::Row) {
            const qint64 rowid = select.integer(0);
            if (m_copied.contains(rowid))
                return true;
            m_copied.insert(rowid);
            m_insert.reset();
            for (int column = 1; column <= columnCount; ++column)
                m_insert.bindColumn(column, select, column);
            // A row the table does not take (a NULL where it needs a value) stays behind.
            m_insert.step();
        }
        return step == SqliteStatement::Step::Done;
    }

    SqliteDatabase &m_damaged;
    SqliteStatement m_insert;
    QSet<qint64> m_copied;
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

void copyReadableRows(SqliteDatabase &damaged, SqliteDatabase &into)
{
    RowCopier copier(damaged, into);
    if (!copier.isValid())
        return;
    const QString scan =
        QStringLiteral("SELECT rowid, %1 FROM focus_spans ORDER BY rowid ").arg(QLatin1StringView(columns));
    if (copier.copyRows(scan + QStringLiteral("ASC")))
        return; // the table itself is whole
    copier.copyRows(scan + QStringLiteral("DESC"));
    copier.copyEach(rowidsListedByIndexes(damaged, copier));
}

} // namespace

qsizetype FocusSpanRowSalvage::carry(SqliteDatabase &into, const QString &damagedPath)
{
    // The file kept aside stays as it was: closing folds no log into it, and the read
    // makes nothing beside it.
    auto damaged = SqliteDatabase::openReadOnlyLeavingNoFiles(damagedPath);
    if (!damaged)
        return 0;
    if (into.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
        copyReadableRows(*damaged, into);
        if (!into.exec(QStringLiteral("COMMIT")))
            into.exec(QStringLiteral("ROLLBACK"));
    }
    damaged->close();
    // Counted in the table rather than insert by insert: what it holds is what came
    // across.
    SqliteStatement count = into.prepare(QStringLiteral("SELECT count(*) FROM focus_spans"));
    return count.step() == SqliteStatement::Step::Row ? count.integer(0) : 0;
}

} // namespace qm
