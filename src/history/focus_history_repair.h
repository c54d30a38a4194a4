#pragma once

#include "base/cancel_token.h"
#include "history/focus_history_repair_record.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

// Puts a new focus history file in the place of a damaged or unusable one, so that a
// process ending at any moment (killed, out of disk space, quitting, the power cut) never
// leaves the live file without a span SQLite could still read from the old one.
//
// The readable rows are first carried into a file of their own beside the history,
// "focus-history.carrying.sqlite", which is synced to disk once it is whole; the live
// file is not touched meanwhile. Only then is the swap written down in
// "focus-history.replacing.json" (FocusHistoryRepairRecord: the name the damaged file goes
// to, and what the damaged file, its log, its log's index and the carried file are), the
// damaged file moved aside with its write-ahead log and the log's index
// ("focus-history.unreadable-<UTC time>.sqlite", "-wal", "-shm"), the carried file renamed
// into its place, the folder synced and the record removed. A carry that did not end is
// thrown away and done again; a swap that did not end is finished by the next start of
// the process that writes the history (finishInterrupted), before anything opens the file.
//
// A record is acted on only while the files are the ones it names: a live file is moved
// aside only when it is the damaged file the record was written for, and replaced only
// when it holds no history (it is missing, or an empty one a reading process made in
// between). A record that does not match what is on disk is dropped and the live file
// kept; a carried file that is missing or not the one recorded is carried again from the
// damaged file, wherever it now lies. Nothing moves over a name that something else holds.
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
        recorded,           // the swap is written down, and the record is on disk
        logMovedAside,      // the damaged file's -wal went aside
        logIndexMovedAside, // its -shm went aside
        movedAside,         // the damaged file went aside
        inPlace,            // the carried file is the live one; the record is still there
        folderSynced,       // the renames are on disk; the record is still there
    };
    using StepReached = std::function<void(Step)>;

    struct Outcome {
        enum class Result { replaced, failed, interrupted };
        Result result = Result::failed;
        // replaced: where the damaged file is now (empty when it is no longer there)
        QString asidePath;
        // replaced after a carry: the rows the new live file holds, as counted in it
        std::optional<qsizetype> carriedSpans;
        QString problem; // failed: why ("No space left on device")
        // failed or interrupted part way: the files that hold the history's spans until a
        // later start finishes (the damaged file where it now lies, the carried file)
        QStringList heldIn;
    };

    // `databasePath` is the live history file. A carry under way ends soon after `stop`
    // is cancelled (the process quits), leaving the live file as it was.
    explicit FocusHistoryRepair(QString databasePath, CancelToken stop = CancelToken(),
                                StepReached stepReached = StepReached());

    // For the start of the process that writes the history, before it opens the file:
    // finishes a swap that an earlier process left half done, or drops its record where
    // the files are no longer the ones it names, and removes a carry it did not finish.
    // What the finished swap came to; nothing when there was none to finish.
    std::optional<Outcome> finishInterrupted() const;
    // Carries the damaged file's readable rows into a new file and swaps the two. The
    // live file is only read unless the result is `replaced`.
    Outcome replace() const;
    // Moves an unusable file (not a database, another program's) aside as it is, with its
    // log, and puts nothing in its place: the caller makes a new one.
    Outcome moveAside() const;

    QString carryPath() const;
    QString recordPath() const;

    // Test seam: while one is alive, the system call of `step` (a rename or a sync) fails
    // in every replacement of the process with the system error `error`, as the disk would
    // have made it fail.
    class InjectedFailure {
    public:
        InjectedFailure(Step step, int error);
        ~InjectedFailure();
        InjectedFailure(const InjectedFailure &) = delete;
        InjectedFailure &operator=(const InjectedFailure &) = delete;
    };

private:
    using Record = FocusHistoryRepairRecord;
    using Stamp = FocusHistoryRepairRecord::FileStamp;

    // Carries the rows of the damaged file at `damagedPath` (the live file, or one moved
    // aside already, which keeps its name) and swaps.
    Outcome carryAndSwap(const QString &damagedPath) const;
    // Acts on a record, as far as the files are still the ones it names; nothing when it
    // was dropped.
    std::optional<Outcome> finish(Record record) const;
    std::optional<Outcome> finishEarlierVersion(const Record &record) const;
    bool moveDamagedAside(Record &record, QString *problem) const;
    bool returnCompanions(const Record &record) const;
    Outcome putInPlace(const Record &record) const;
    Outcome done(const Record &record) const;
    Outcome unfinished(const Record &record, QString problem) const;
    bool writeRecord(const Record &record, QString *problem) const;
    void dropRecord() const;
    void removeCarry() const;
    // What stands where the carried file is to go: nothing (or an empty history a
    // reading process made), a history, or something that is no file to replace.
    enum class LivePlace { free, history, inTheWay };
    LivePlace livePlace() const;
    // Finishes while the live file's place is free; keeps a history there (dropping the
    // record), and leaves the swap unfinished while something else is in the way.
    std::optional<Outcome> keepOrFinish(const Record &record, const std::function<Outcome()> &finishing) const;
    QString asidePath(const Record &record) const;
    // A name beside the history free for the damaged file and its companions.
    std::optional<QString> freeAsideName() const;
    // A record of what the damaged file at `damagedPath` and its companions are now;
    // nothing when it is no regular file.
    std::optional<Record> recordOf(const QString &damagedPath) const;
    bool syncFolder(Step step) const;
    void reach(Step step) const;

    QString m_databasePath;
    CancelToken m_stop;
    StepReached m_stepReached;
};

} // namespace qm
