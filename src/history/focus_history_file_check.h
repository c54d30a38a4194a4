#pragma once

#include "base/cancel_token.h"

#include <QtCore/QString>

namespace qm {

// What a file beside the focus history is, looked at without changing it or making
// anything beside it: for a start that finds files an earlier replacement left, and acts
// on one only while it is what that replacement took it for. The look visits every page
// (SQLite's quick check): seconds over a history of 100,000 spans, so it is made only
// where a file's name or stamp says it may be one of ours.
class FocusHistoryFileCheck {
public:
    enum class Verdict {
        whole,   // our table, and SQLite's quick check finds nothing wrong
        empty,   // a database without a table (or a file without a byte)
        damaged, // our table, in a file the check finds damaged or SQLite cannot read
        notOurs, // not a database, or another program's tables
        unknown, // could not be looked at: `problem` says why
    };
    struct Result {
        Verdict verdict = Verdict::unknown;
        // whole: our tables, without a span or a removed span's id (what a process that
        // only reads makes where it finds no file); a file that remembers removed spans
        // holds that memory, and is a history
        bool isEmptyHistory = false;
        QString problem;      // unknown: why ("Permission denied")

        // What a replacement moves aside: a file no use as a history as it is.
        bool isUnusable() const { return verdict == Verdict::damaged || verdict == Verdict::notOurs; }
    };

    // `path` should be a regular file; anything else is unknown. A look under way ends
    // soon after `stop` is cancelled (unknown then).
    static Result of(const QString &path, const CancelToken &stop = CancelToken());
    // Whether the regular file at `path` holds a span or a removed span's id of ours, as a
    // quick look at the first row of each table finds without the check: such a file is a
    // history, damaged or not. False also when that could not be looked at.
    static bool holdsRows(const QString &path, const CancelToken &stop = CancelToken());

    // What the regular file at `path` is as far as a glance at its schema and the first row
    // of its table shows, without the check (a few pages, however long the history).
    enum class Glance {
        history,    // our table, its first row readable (other pages may still be damaged)
        empty,      // a database without a table (or a file without a byte)
        foreign,    // a database, but another program's: no focus_spans table with our columns
        unreadable, // SQLite cannot read it: no database's header, an unreadable schema or
                    // table, or it cannot be opened
    };
    static Glance glance(const QString &path);
};

} // namespace qm
