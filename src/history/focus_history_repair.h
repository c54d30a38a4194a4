#pragma once

#include "base/cancel_token.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

// Puts a new focus history file in the place of a damaged or unusable one, so that a
// process ending at any moment (killed, out of disk space, quitting) never leaves the
// live file without a span SQLite could still read from the old one.
//
// The readable rows are first carried into a file of their own beside the history,
// "focus-history.carrying.sqlite", which is synced to disk once it is whole; the live
// file is not touched meanwhile. Only then is the swap written down in
// "focus-history.replacing.json" (the name the damaged file goes to, and how many rows
// came across), the damaged file moved aside with its write-ahead log and the log's
// index ("focus-history.unreadable-<UTC time>.sqlite", "-wal", "-shm"), the carried file
// renamed into its place and the record removed. A carry that did not end is thrown
// away and done again; a swap that did not end is finished by the next start of the
// process that writes the history (finishInterrupted), before anything opens the file.
//
// Only that process repairs: one that only reads the history never renames a file that
// the other may have open for writing.
class FocusHistoryRepair {
public:
    // The points a replacement passes, in order; for tests that end the process at one.
    enum class Step {
        carryMade,          // the new file exists with its schema, no row yet
        rowsCopied,         // the readable rows are in it, not yet synced
        carried,            // it is whole and on disk
        recorded,           // the swap is written down
        logMovedAside,      // the damaged file's -wal went aside
        logIndexMovedAside, // its -shm went aside
        movedAside,         // the damaged file went aside
        inPlace,            // the carried file is the live one; the record is still there
    };
    using StepReached = std::function<void(Step)>;

    struct Outcome {
        enum class Result { replaced, failed, interrupted };
        Result result = Result::failed;
        QString asidePath;                     // replaced: where the old file went
        std::optional<qsizetype> carriedSpans; // replaced after a carry: the rows the new file holds
        QString problem;                       // failed: why ("No space left on device")
    };

    // `databasePath` is the live history file. A carry under way ends soon after `stop`
    // is cancelled (the process quits), leaving the live file as it was.
    explicit FocusHistoryRepair(QString databasePath, CancelToken stop = CancelToken(),
                                StepReached stepReached = StepReached());

    // For the start of the process that writes the history, before it opens the file:
    // finishes a swap that an earlier process left half done (the carried file goes in
    // place, the damaged one aside) and removes a carry it did not finish. What the
    // finished swap came to; nothing when there was none.
    std::optional<Outcome> finishInterrupted() const;
    // Carries the damaged file's readable rows into a new file and swaps the two. The
    // live file is only read unless the result is `replaced`.
    Outcome replace() const;
    // Moves an unusable file (not a database, another program's) aside as it is, with its
    // log, and puts nothing in its place: the caller makes a new one.
    Outcome moveAside() const;

    QString carryPath() const;
    QString recordPath() const;

private:
    // Moves the live file aside to `asidePath` and the carried file, if there is one, into
    // its place, taking up wherever an earlier try stopped.
    bool swap(const QString &asidePath) const;
    Outcome finishSwap(const QString &asidePath, std::optional<qsizetype> carriedSpans) const;
    bool record(const QString &asidePath, std::optional<qsizetype> carriedSpans, QString *problem) const;
    void removeCarry() const;
    void reach(Step step) const;

    QString m_databasePath;
    CancelToken m_stop;
    StepReached m_stepReached;
};

} // namespace qm
