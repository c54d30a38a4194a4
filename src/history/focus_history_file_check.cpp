#include "history/focus_history_file_check.h"

#include "base/non_regular_file_text.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace qm {

namespace {

using Verdict = FocusHistoryFileCheck::Verdict;
using Result = FocusHistoryFileCheck::Result;

Result unknown(QString problem)
{
    return {Verdict::unknown, false, std::move(problem)};
}

// Whether our tables of `tables` hold a span or a removed span's id: the memory of a
// removal is something a file holds too. Nothing when that cannot be read.
std::optional<bool> holdsARow(SqliteDatabase &connection, const QStringList &tables)
{
    for (const QString &table : {QStringLiteral("focus_spans"), QStringLiteral("focus_span_removals")}) {
        if (!tables.contains(table))
            continue;
        SqliteStatement any = connection.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table));
        if (any.step() != SqliteStatement::Step::Row)
            return std::nullopt;
        if (any.integer(0) != 0)
            return true;
    }
    return false;
}

// A statement that failed: damage, or something that says nothing about the file.
Result failed(const SqliteDatabase &connection)
{
    if (connection.lastFailure() == SqliteDatabase::Failure::notADatabase)
        return {Verdict::damaged, false, {}};
    return unknown(connection.lastFailureReason());
}

} // namespace

FocusHistoryFileCheck::Result FocusHistoryFileCheck::of(const QString &path, const CancelToken &stop)
{
    if (const std::optional<QString> notAFile = nonRegularFileText(path))
        return unknown(*notAFile);
    // Without a byte in the file or its log there is nothing to open.
    if (QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0)
        return {Verdict::empty, false, {}};
    QString error;
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path, &error);
    if (!connection)
        return unknown(error);
    connection->interruptWhen(stop);

    const std::optional<QStringList> tables = FocusHistoryDatabase::tableNames(*connection);
    if (!tables) {
        // A file whose first page is no database's is not ours, whatever else it holds.
        if (connection->lastFailure() == SqliteDatabase::Failure::notADatabase)
            return {Verdict::notOurs, false, {}};
        return failed(*connection);
    }
    if (tables->isEmpty())
        return {Verdict::empty, false, {}};
    if (!tables->contains(QStringLiteral("focus_spans"))
        || !FocusHistoryDatabase::hasOurColumns(connection->tableColumns(QStringLiteral("focus_spans"))))
        return {Verdict::notOurs, false, {}};

    // Stops at the first fault.
    SqliteStatement check = connection->prepare(QStringLiteral("PRAGMA quick_check(1)"));
    if (check.step() != SqliteStatement::Step::Row)
        return failed(*connection);
    if (check.text(0) != QLatin1StringView("ok"))
        return {Verdict::damaged, false, {}};
    check = SqliteStatement();
    // Tables of a newer version may hold anything.
    const QStringList ours = {QStringLiteral("focus_spans"), QStringLiteral("focus_span_removals")};
    if (std::any_of(tables->cbegin(), tables->cend(), [&](const QString &table) { return !ours.contains(table); }))
        return {Verdict::whole, false, {}};
    const std::optional<bool> holdsRows = holdsARow(*connection, *tables);
    if (!holdsRows)
        return failed(*connection);
    return {Verdict::whole, !*holdsRows, {}};
}

bool FocusHistoryFileCheck::holdsRows(const QString &path, const CancelToken &stop)
{
    if (nonRegularFileText(path))
        return false;
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    if (!connection)
        return false;
    connection->interruptWhen(stop);
    const std::optional<QStringList> tables = FocusHistoryDatabase::tableNames(*connection);
    return tables && tables->contains(QStringLiteral("focus_spans")) && holdsARow(*connection, *tables).value_or(false);
}

FocusHistoryFileCheck::Glance FocusHistoryFileCheck::glance(const QString &path)
{
    if (QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0)
        return Glance::empty;
    auto connection = SqliteDatabase::openReadOnlyLeavingNoFiles(path);
    if (!connection)
        return Glance::unreadable;
    const std::optional<QStringList> tables = FocusHistoryDatabase::tableNames(*connection);
    if (!tables)
        return Glance::unreadable;
    if (tables->isEmpty())
        return Glance::empty;
    if (!tables->contains(QStringLiteral("focus_spans")))
        return Glance::foreign;
    const QStringList columns = connection->tableColumns(QStringLiteral("focus_spans"));
    if (columns.isEmpty())
        return Glance::unreadable;
    if (!FocusHistoryDatabase::hasOurColumns(columns))
        return Glance::foreign;
    // Down the left edge of the table: a damaged root page fails here.
    SqliteStatement first = connection->prepare(QStringLiteral("SELECT rowid FROM focus_spans ORDER BY rowid LIMIT 1"));
    return first.isValid() && first.step() != SqliteStatement::Step::Error ? Glance::history : Glance::unreadable;
}

} // namespace qm
