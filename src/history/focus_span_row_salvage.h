#pragma once

#include "base/cancel_token.h"

#include <QtCore/QByteArray>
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
};

} // namespace qm
