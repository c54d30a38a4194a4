#pragma once

#include "base/cancel_token.h"
#include "base/sqlite_database.h"
#include "history/focus_history_database.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

// Settles a file of spans carried out of a damaged focus history (one a replacement left
// at the carried file's name, or kept aside) against the live history: tells whether the
// history holds every row of it, and brings in the ones it lacks. A row is held where the
// live history holds its span (a closed copy where the row is closed), where another file
// that holds the history for now does, or where the history removed it (its retention,
// its cap, a deletion an earlier session left pending, or the carried file's own history):
// a span the user removed never comes back from a carried file. A file is held only when
// every row of it was read (a file SQLite cannot read through may hold anything, and one
// whose indexes list rows its table's scan did not reach holds those).
//
// A row the live history lacks that it may have removed without knowing which (it was
// carried out of a damaged file whose removals could not all be read, and the row's span
// started before that) is neither taken nor held: it stays in the file, which is kept.
//
// What the live history lacks goes into it, with the carried file's removals (and the
// moment before which they may be missing), only while it is a sound history of ours that
// takes writes and its own removals can be read; a closed copy of a span it holds open
// replaces its row.
//
// One object serves one start: the live file's removals, the pending deletions and the
// live file's check are taken once for every file it settles, each file is read once, and
// the live file is looked into by id, one row at a time, rather than read whole (through a
// map only once this start checked it whole: a damaged file is read by calls).
class FocusSpanCarryMerge {
public:
    FocusSpanCarryMerge(QString databasePath, CancelToken stop = CancelToken());
    ~FocusSpanCarryMerge();
    FocusSpanCarryMerge(const FocusSpanCarryMerge &) = delete;
    FocusSpanCarryMerge &operator=(const FocusSpanCarryMerge &) = delete;

    // Whether the history holds all the carried file at `path` holds, once its missing
    // rows are brought in (only with `mayWrite`). `otherHomes`: files besides the live one
    // that hold the history's spans for now (a damaged file about to be carried again).
    bool settle(const QString &path, const QStringList &otherHomes = {}, bool mayWrite = true);

    // A file this start found whole has gone into the live place: what the history
    // removed is read again, from it, and it is not checked again.
    void wholeFileTookTheLivePlace();

    // The spans brought into the live history so far.
    qsizetype mergedSpans() const { return m_merged; }
    // Whether the live file was checked this start and found sound before anything went
    // into it: its writer need not check it again.
    bool checkedLiveFile() const { return m_liveIsWhole.value_or(false); }

    // Test seam: while one is alive, each lookup of carried rows into a file that holds the
    // history (the live file, or another) calls `seen` with the file's path and the size
    // SQLite maps of it (PRAGMA mmap_size) as the lookups begin.
    class LookUpWatch {
    public:
        using Seen = std::function<void(const QString &path, qint64 mappedBytes)>;
        explicit LookUpWatch(Seen seen);
        ~LookUpWatch();
        LookUpWatch(const LookUpWatch &) = delete;
        LookUpWatch &operator=(const LookUpWatch &) = delete;

    private:
        Seen m_seen;
    };

private:
    struct Home;
    // What no carried row is taken for: what the live history removed (and the moment
    // before which it may not know), and the pending deletions. `m_removalsKnown` is false
    // when the live file's could not be read.
    const FocusHistoryDatabase::Removals &removals();
    // The live file open for writing, when it is a sound history of ours that takes
    // writes; checked and opened once.
    SqliteDatabase *writableLive();

    QString m_databasePath;
    CancelToken m_stop;
    std::optional<FocusHistoryDatabase::Removals> m_removals;
    bool m_removalsKnown = false;
    std::optional<bool> m_liveIsWhole;
    std::optional<SqliteDatabase> m_live;
    qsizetype m_merged = 0;
};

} // namespace qm
