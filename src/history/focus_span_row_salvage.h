#pragma once

#include "base/cancel_token.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

class SqliteDatabase;

// Carries the rows of a damaged focus history file that SQLite can still read into the
// focus_spans table of another. A scan stops at the first page that cannot be read, so
// the table is read from both ends, and then every row that one of its indexes still
// lists is looked up on its own: with a few damaged pages, the rows of the pages between
// them come across too. A row goes across as it is stored (also one this version cannot
// decode). The rows of damaged pages, and all of them when a page above the table's
// leaves is damaged, stay only in the damaged file.
class FocusSpanRowSalvage {
public:
    struct Result {
        qsizetype rows = 0;             // how many rows the table holds afterwards, or were handed over
        qsizetype read = 0;             // carry, merge: how many rows could be read
        std::optional<QString> problem; // the damaged file could not be opened, or the copy not be
                                        // written ("No space left on device")
        bool interrupted = false;       // `stop` was cancelled before the copy was whole
    };
    // Copies into the focus_spans table of `into` (a new, empty one) in one transaction;
    // the file at `damagedPath` is only read, and nothing is made beside it. Unless the
    // result is complete, what was copied is rolled back.
    static Result carry(SqliteDatabase &into, const QString &damagedPath, const CancelToken &stop = CancelToken());
    // For a damaged file that may not be replaced (read-only): hands over the stored span
    // text of every row that can be read, each once, in no particular order.
    static Result read(const QString &damagedPath, const std::function<void(QByteArray &&spanJSON)> &take,
                       const CancelToken &stop = CancelToken());

    // The id of every row that can be read, and whether that span is still open (it has
    // no end). Nothing when the file cannot be opened or `stop` was cancelled.
    using RowStates = QHash<QString, bool>;
    static std::optional<RowStates> rowStates(const QString &path, const CancelToken &stop = CancelToken());
    // Copies into the focus_spans table of `into` (a history of its own) the rows of the
    // file at `fromPath` that `wanted` takes, by id and whether the span is open, in place
    // of any row of the same id; in one transaction, rolled back unless complete.
    using Wanted = std::function<bool(const QString &id, bool open)>;
    static Result merge(SqliteDatabase &into, const QString &fromPath, const Wanted &wanted,
                        const CancelToken &stop = CancelToken());
};

} // namespace qm
