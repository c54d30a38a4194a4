#include "history/focus_history_file_check.h"

#include "base/non_regular_file_text.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"

#include <QtCore/QFileInfo>

namespace qm {

namespace {

using Verdict = FocusHistoryFileCheck::Verdict;
using Result = FocusHistoryFileCheck::Result;

Result unknown(QString problem)
{
    return {Verdict::unknown, false, std::move(problem)};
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
    if (tables->size() > 1)
        return {Verdict::whole, false, {}};
    SqliteStatement any = connection->prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM focus_spans)"));
    if (any.step() != SqliteStatement::Step::Row)
        return failed(*connection);
    return {Verdict::whole, any.integer(0) == 0, {}};
}

} // namespace qm
