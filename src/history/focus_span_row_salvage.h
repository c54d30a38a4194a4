#pragma once

#include "base/cancel_token.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

class SqliteDatabase;

// Carries the rows of a damaged focus history file that SQLite can still read into the
// focus_spans table of another. A scan stops at the first page that cannot be read, so
// the table is read from both ends, and then every row that one of its indexes still
// lists is looked up on its own: with a few damaged pages, the rows of the pages between
// them come across too. The indexes are read also after a scan that met no error: a
// damaged page may end it early without one. A row goes across as it is stored (also one
// this version cannot decode). The rows of damaged pages, and all of them when a page
// above the table's leaves is damaged, stay only in the damaged file. What the history removed comes
// across the same way, and where it could not all be read the new file says so.
class FocusSpanRowSalvage {
public:
    struct Result {
        qsizetype rows = 0;             // how many rows the table holds afterwards, or were handed over
        qsizetype read = 0;             // carry, merge: how many rows could be read
        std::optional<QString> problem; // the damaged file could not be opened, or the copy not be
                                        // written ("No space left on device")
        bool interrupted = false;       // `stop` was cancelled before the copy was whole
        // Every row of the file was read: the scan of its table came to its end, nothing
        // failed or was turned down part way, its log's commits were read with it, and what
        // was read is all its indexes list (at least one of them read to its end, and no
        // row any of them lists left unread). Only then is what was read all the file
        // holds. A scan ends as cleanly at a page above the leaves that lists only some of
        // its children as at the table's end: the indexes tell the two apart. A table
        // without an index has only its scan to go by.
        bool readThrough = false;
        // merge: the file was read through, and the history holds every row and removal of
        // it now (what it took is committed): only then may the file go
        bool settled = false;
        // carry: not every id the damaged file's history removed could be read (or it had
        // lost some before): the moment (seconds since 1970) the new file remembers, before
        // which any span it does not hold may have been removed
        std::optional<double> removalsUnreadBefore;
        // merge: its removals (and the moment before which they may be missing) are
        // committed into the target
        bool removalsKept = false;
    };
    // Copies into the focus_spans table of `into` (a new, empty one) in one transaction,
    // with the ids of the spans the damaged file's history removed that can be read, and,
    // when not every one could, the moment before which removals may be missing
    // (FocusHistoryDatabase::Removals::unreadBefore; the damaged file's own moment comes
    // across too, the later one winning). The file at `damagedPath` is only read, and
    // nothing is made beside it. Unless the result is complete, what was copied is rolled
    // back.
    static Result carry(SqliteDatabase &into, const QString &damagedPath, const CancelToken &stop = CancelToken());
    // For a damaged file that may not be replaced (read-only): hands over the stored span
    // text of every row that can be read, each once, in no particular order.
    static Result read(const QString &damagedPath, const std::function<void(QByteArray &&spanJSON)> &take,
                       const CancelToken &stop = CancelToken());

    // What becomes of one row of a merge, known by its id (null when the row has none),
    // whether its span is open (it has no end) and when it started (started_at).
    enum class Take {
        row,  // it goes into the history, in place of any row of that id
        held, // the history holds it already (or removed it): it is passed over
        left, // it can be neither taken nor passed over: it stays, and the file is not settled
    };
    using Wanted = std::function<Take(const QString &id, bool open, double startedAt)>;
    // Where a merge writes: asked for at the first row to take (and at the end, for
    // `removedIDs`), it may first look whether the history may be written; nothing when
    // it may not (the merge then ends).
    using Target = std::function<SqliteDatabase *()>;
    // Copies the rows of the file at `fromPath` that `wanted` takes into the focus_spans
    // table of the target, and remembers `removedIDs` there as removed (and `unreadBefore`
    // as the moment before which removals may be missing), in one transaction. Reads the
    // file once, and asks for the target only when there is something to write. What was
    // copied is committed also when the file could not be read through or a row could not
    // be taken (each row copied is whole); a failed write or a quit leaves the target as
    // it was. `rows` is how many rows it wrote.
    static Result merge(const QString &fromPath, const Wanted &wanted, const Target &target,
                        const QStringList &removedIDs, std::optional<double> unreadBefore,
                        const CancelToken &stop = CancelToken());
};

} // namespace qm
