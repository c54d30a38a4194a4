#pragma once

#include "base/cancel_token.h"
#include "history/focus_history_repair_record.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

class FocusSpanCarryMerge;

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
// into its place, the folder synced and the record removed. A swap that did not end is
// finished by the next start of the process that writes the history (finishInterrupted),
// before anything opens the file.
//
// What that start finds is input like any other: a record names files by inode and size,
// which a reboot keeps but a new file may take over, so a file is acted on only while the
// record's name for it holds and the file is what the record took it for. D is the
// damaged file the record names: taken for it only while SQLite still finds it damaged
// or not ours. C is the carried file it names: only while it is whole and ours.
//
//   D is          C is                the live place    the start
//   ------------  ------------------  ----------------  ---------------------------------------
//   (any)         the live file       -                 finish: syncs the folder, removes the
//                                                       record (the swap was done)
//   the live      at its name, and    -                 swap: moves D's log, its index, then D
//   file          no commit went                        aside; renames C into place; finishes
//                 into D since
//   the live      missing, or D was   -                 gives D back what went aside of it,
//   file          written since                         removes the record: the check of the
//                                                       file finds D again and carries anew
//   the live      (nothing carried:   -                 moves D aside with its log and index;
//   file          D is not ours)                        finishes (a new file is made after)
//   anywhere      -                   in the way        leaves it all as it is: the record
//   else                                                stays, the files holding the spans are
//                                                       named, nothing is written or made
//   anywhere      -                   a history         keeps the history; removes the record
//   else
//   aside         at its name         free              renames C into place; finishes
//   aside         missing             free              carries again from D where it lies
//   aside         (nothing carried)   free              finishes
//   gone          at its name         free              renames C into place (all that is
//                                                       left of D); finishes
//   gone          missing             free              removes the record
//
// "Free" is a live place with nothing there, an empty file, or an empty history a reading
// process made meanwhile. A file that cannot be looked at leaves everything as it is, as
// something in the way does. A record of an earlier version names no file: D is then
// only ever the file at its aside name, and C whatever whole history is at the carried
// file's name. A record that cannot be read names nothing: C is then whatever lies at
// that name. Records are written and removed only with the folder synced around them:
// once on disk, a record goes only when its swap is complete or it no longer matches.
//
// The files a replacement leaves behind are never removed while they may hold the only
// copy of a span:
// - A carried file that the start does not put in place (not the recorded one, or the
//   record was removed) goes only when SQLite read every row of it (its scan and its
//   indexes agree) and each is in the live history, in D or among the spans the history
//   removed (FocusSpanCarryMerge; a carry that was cut short holds nothing else). Any
//   other is kept as "focus-history.carried-<UTC time>.sqlite"; a kept file is brought
//   into a sound live history (the rows it lacks, and closed copies of spans it holds
//   open, as focus-history.json's spans are, but never a span the history removed) and
//   then removed, or, with the place free, put in place with its log's commits folded
//   in; while neither can be done it stays (also one SQLite cannot read through), and
//   Settings names it.
// - D's log and index go back to D only when D is the live file; otherwise they stay
//   under the aside name, and a log there without its file is named in Settings.
//
// Only the process that writes the history repairs: one that only reads it never renames
// a file that the other may have open for writing.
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
        // A carried file kept aside going where there is no history:
        keptLogFolded,      // its log's commits are in it, the log gone; it is still aside
        keptInPlace,        // it is the live one; the folder is not synced yet
    };
    using StepReached = std::function<void(Step)>;

    struct Outcome {
        enum class Result { replaced, failed, interrupted };
        Result result = Result::failed;
        // replaced: where the damaged file is now (empty when it is no longer there)
        QString asidePath;
        // replaced after a carry: the rows the new live file holds, as counted in it
        std::optional<qsizetype> carriedSpans;
        // replaced: the rows the same start then brought in from carried files kept aside
        qsizetype mergedSpans = 0;
        // replaced after a carry: the rows SQLite could still read of the damaged file, as
        // the carry counted them (unknown for a swap an earlier version began)
        std::optional<qsizetype> readSpans;
        // replaced after a carry: SQLite read every row of the damaged file, as its table's
        // scan and its indexes agree (FocusSpanRowSalvage::Result::readThrough; false where
        // unknown)
        bool readEveryRow = false;
        // replaced after a carry that could not read every id the damaged file's history
        // removed: the moment (seconds since 1970) before which the new file may not know
        // what was removed
        std::optional<double> removalsUnreadBefore;
        QString problem; // failed: why ("No space left on device")
        // failed or interrupted part way: the files that hold the history's spans until a
        // later start finishes (the damaged file where it now lies, the carried file)
        QStringList heldIn;
        // failed: the carried file is the live one already, whole, and may be read; nothing
        // may be written into it until a start has finished the swap
        bool liveFileIsCarried = false;
    };

    // `databasePath` is the live history file. A carry under way ends soon after `stop`
    // is cancelled (the process quits), leaving the live file as it was.
    explicit FocusHistoryRepair(QString databasePath, CancelToken stop = CancelToken(),
                                StepReached stepReached = StepReached());

    // For the start of the process that writes the history, before it opens the file:
    // acts on what an earlier process left (see the table above), then settles the
    // carried files kept aside. What a swap it finished came to; nothing when there was
    // none to finish. `liveFileChecked`: whether the live file was checked and found
    // sound meanwhile (FocusSpanCarryMerge::checkedLiveFile). `mergedSpans`: the rows
    // brought in from carried files, also where there was no swap to finish.
    std::optional<Outcome> finishInterrupted(bool *liveFileChecked = nullptr, qsizetype *mergedSpans = nullptr) const;
    // Carries the damaged file's readable rows into a new file and swaps the two. The
    // live file is only read unless the result is `replaced`.
    Outcome replace() const;
    // Moves an unusable file (not a database, another program's) aside as it is, with its
    // log, and puts nothing in its place: the caller makes a new one.
    Outcome moveAside() const;

    QString carryPath() const;
    QString recordPath() const;
    // The name pattern of the carried files kept aside ("focus-history.carried-*.sqlite").
    QString keptCarryPattern() const;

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

    // What a start finds of the files a record names: one row of the table above.
    struct Survey {
        enum class Damaged { live, aside, gone };
        enum class Carried { live, atItsName, missing };
        enum class Place { free, history, inTheWay };
        Damaged damaged = Damaged::gone;
        Carried carried = Carried::missing;
        Place place = Place::free;
        bool logWrittenSince = false; // D is live, and its log holds commits the record does not know
        QString problem;              // in the way: what stands there, or why a file could not be looked at
    };
    enum class Action { finish, swap, giveBack, moveDamagedAside, leaveUnfinished, dropRecord, putInPlace, carryAgain };

    // The record beside the history; nothing when there is none, or none that can be read.
    std::optional<Record> readRecord() const;
    Survey survey(const Record &record) const;
    Survey::Place livePlace(QString *problem) const;
    static Action decide(const Record &record, const Survey &survey);
    std::optional<Outcome> act(Action action, Record &record, const Survey &survey, FocusSpanCarryMerge &merge) const;

    // Carries the rows of the damaged file at `damagedPath` (the live file, or one moved
    // aside already, which keeps its name) and swaps.
    Outcome carryAndSwap(const QString &damagedPath) const;
    Outcome swap(Record &record) const;
    // For a file that goes aside as it is: moves it with its companions and finishes.
    Outcome moveAsideAndFinish(Record &record) const;
    bool moveDamagedAside(Record &record, QString *problem) const;
    Outcome putInPlace(const Record &record, const QString &asideToTell) const;
    Outcome finish(const Record &record, const QString &asideToTell) const;
    Outcome unfinished(const Record &record, QString problem) const;
    void giveBack(const Record &record) const;
    // Writes the record and syncs the folder. False with the problem when the record was
    // not written (an earlier one stays as it was) or its folder not synced (the record
    // then stays, as it may be on disk).
    bool writeRecord(const Record &record, QString *problem, bool *onDisk) const;
    void dropRecord() const;

    // A carried file at its name that no record puts in place: removed when the history
    // (with `otherHomes`, the files besides the live one that hold it now) holds all it
    // holds, once what it lacks is brought in (only with `mayWrite`), else kept aside.
    // False when it could not be moved out of the way.
    bool settleStrayCarry(FocusSpanCarryMerge &merge, const QStringList &otherHomes, bool mayWrite,
                          QString *problem) const;
    // Brings each carried file kept aside into the live history, or into its place.
    void settleKeptCarries(FocusSpanCarryMerge &merge) const;
    // Puts a whole carried file kept aside, with its log's commits, where there is no
    // history. False when it did not go (it stays).
    bool putKeptInPlace(const QString &kept) const;
    // Folds the log of the file at `path` into it; false when a log with commits stays.
    bool foldLog(const QString &path) const;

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
