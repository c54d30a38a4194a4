#pragma once

#include "history/focus_history_database.h"
#include "history/focus_history_store.h"
#include "models/focus_span.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// What a start does with the JSON copies of spans it finds: focus-history.json (an older
// history, and what a quit could not write) and the older copies beside it and in the
// legacy folder (only ever read). One rule settles each copy: it is done with once the
// table holds its span at least as far as the copy does (closed where the copy is closed,
// ended no earlier) or remembers the span removed. "Could not read it" never counts as
// "it is not there", and what the user removed never comes back.
//
// | the start finds                                   | the table gets                | focus-history.json's copy |
// |---------------------------------------------------|-------------------------------|---------------------------|
// | a copy of a span the table lacks, never removed   | the copy                      | goes once that is on disk |
// | the same, but the retention drops it at once      | its id, remembered removed    | goes once that is on disk |
// | a copy of a span the history removed, or of a     | nothing                       | goes (with the deletion)  |
// |   row whose deletion is pending                   |                               |                           |
// | a copy of a span the table lacks while what the   | nothing                       | stays: it may be a span   |
// |   history removed could not be read (at all, or   |                               |   the user removed, or    |
// |   for spans that started before a moment)         |                               |   the only copy of one    |
// | a closed copy of a span the table holds open      | the row's close, before the   | goes once that is on disk |
// |                                                   |   retention looks at it       |                           |
// | an open copy of a span the table holds            | nothing                       | goes                      |
// | a closed copy of a closed row that ended no       | nothing                       | goes                      |
// |   earlier                                         |                               |                           |
// | a closed copy of a closed row that ended earlier  | nothing (the table's row wins)| stays                     |
// | a copy of a row this version cannot decode that   | nothing (the row stays)       | goes once the import has  |
// |   holds a span of its id (a newer version's)      |                               |   met that row            |
// | a copy of a row that holds no span of its id      | nothing (the row stays)       | stays: it may be the only |
// |   (damaged bytes, not JSON, another span's)       |                               |   copy that can be read;  |
// |                                                   |                               |   Settings names it       |
// | any copy, while the table could not be read       | nothing                       | stays                     |
//
// The older copies are never changed; a copy of theirs that stays is read again at the
// next start. A process that only reads the history shows the copies it would take, and
// writes nothing.
class FocusSpanCopyRules {
public:
    struct Plan {
        QList<FocusSpan> added;    // copies of spans the table lacks: they go into it
        QList<FocusSpan> closing;  // closed copies of spans the table holds open: they close those rows
        QStringList removed;       // copies of spans the table lacks that the retention drops at once
        QSet<QString> held;        // copies the table holds as far, or of spans removed: done with now
        QList<FocusSpan> withheld; // copies of spans the table lacks that the history may have removed
        QList<FocusSpan> behind;   // closed copies of rows that ended earlier: left as they are

        // The import the plan makes, with the pending deletions.
        FocusHistoryDatabase::CopyImport import(const QStringList &deletedIDs) const;
        // The copies done with: those held now, and once the import is on disk (`imported`,
        // with the rows it met), those it wrote or found a span of theirs in place of.
        QSet<QString> doneWith(const std::optional<FocusHistoryDatabase::RowsMet> &imported) const;
    };

    // `tableSpans`: the rows the start read, in span order, without those of `deleting`
    // (the pending deletions). `copies`: one copy of each span of the JSON files. `removals`:
    // what the history removed, among the copies' ids at least; nothing when it could not
    // be read. `retention`: the start's, when spans it would drop at once are not to be
    // taken.
    static Plan plan(const QList<FocusSpan> &tableSpans, const QList<FocusSpan> &copies,
                     const std::optional<FocusHistoryDatabase::Removals> &removals, const QSet<QString> &deleting,
                     const std::optional<FocusHistoryStore::Retention> &retention);

    // The history to show: the table's rows with the plan's copies laid over them (but
    // for `left`, the added copies the import did not write over a row of theirs), in
    // span order.
    static QList<FocusSpan> merged(QList<FocusSpan> tableSpans, const Plan &plan, const QSet<QString> &left = {});

    // An open span that others follow was left open by a session that ended without
    // closing it (a crash, a kill, or a quit before its history had loaded): it is closed
    // where that session's next focus change would have closed it, at `nextStart`, the
    // start of the first span that started after it. Never after `now`, when the start
    // reads the history: a later span from a session whose clock ran fast would stretch a
    // span of seconds over a day, so it ends at the latest there, as a crashed session's
    // span does (without a later span too). One that starts at or after that moment (its
    // own session's clock ran fast) ends at its own start: when it really ended cannot be
    // known, and no span ends before it starts, nor stays open behind others.
    static void closeLeftOpen(FocusSpan &span, std::optional<Date> nextStart, Date now);
    // The newest span, left open by a session whose clock ran ahead of `now`: it ends at
    // its own start, so that no session goes on with it or ends it before it started.
    // Returns whether it did; one that started by `now` stays open.
    static bool closeAheadOfTheClock(FocusSpan &span, Date now);
};

} // namespace qm
