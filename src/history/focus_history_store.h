#pragma once

#include "base/cancel_token.h"
#include "base/date_interval.h"
#include "history/focus_history_database.h"
#include "history/focus_history_writer.h"
#include "history/front_trimmed_list.h"
#include "models/daily_project_activity_record.h"
#include "models/focus_history_retention_policy.h"
#include "models/focus_span.h"
#include "models/history_timeline_entry.h"
#include "models/session_focus_summary.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"
#include "models/tmux_models.h"
#include "platform/user_defaults.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace qm {

class BackgroundWork;
class DailyProjectActivityStore;
struct PendingFocusSpanDeletions;

// The focus history of the process: the retained focus spans, oldest first, loaded once
// from the history database (and older JSON copies) when the store is created. The
// sidebar application records into it: it opens and closes spans as the focus moves,
// as the user goes idle and returns, prunes by the retention policy and a hard cap,
// and writes only the rows it changed, each batch in one transaction. The writes run on
// a background writer (FocusHistoryWriter): an operation hands over the changed rows
// and returns; the history in memory is the one every query and listener reads.
//
// The background service shares the database file but records nothing: it never writes
// a span (its copies would be stale: the application may have closed them since), and
// follows what the application commits. Each query starts a look on a thread of the
// store's own: when the database changed (SQLite's data_version), it compares the rows'
// stamps with the ones it holds and decodes only the rows written since; the query
// answers from the history as it stands, and the finished read is taken in as it ends
// (whenCurrent waits for one), changing the list in place. It closes no span: one open in
// the file may be the application's live span, and counts as focus only up to its last
// look. Both settle the JSON copies at start (FocusSpanCopyRules); only the application
// writes what that takes in, and only it closes the spans earlier sessions left open.
//
// The process's store loads on a worker (Loading::inBackground): it starts with an
// empty history, answers from it, and keeps the operations called meanwhile;
// when the history is loaded it takes it in, runs those operations on it in order and
// announces focusHistoryDidChange and historyLoaded. From then on it is as if it had
// loaded at once. A quit during the load ends it (reads, decoding, check, the daily
// file's read): what it read is dropped, what it had not yet committed into the table
// (the JSON copies it takes in and the pending deletions, one commit) is not written, and
// the operations kept meanwhile run on an empty history, so that what the session
// recorded goes to focus-history.json at close; the daily file is left as it is, and the
// next start counts those spans and closes a span an earlier session left open before
// them (FocusSpanCopyRules::closeLeftOpen).
//
// The file is opened, checked and its schema made off the main thread.
// A load that finds the file locked by another process waits for it (the store answers
// from what it has meanwhile); one that finds it unwritable (read-only, a folder, ...)
// reads what it can, keeps the history in memory for the session and says why in
// recordingProblem(); a damaged file, or another program's, is replaced by a new one
// holding the rows of a damaged history that could still be read (FocusHistoryRepair:
// no kill at any point loses the live history), and movedAsideDatabase() says so. A
// read that fails as corrupt finds the damage; the writer checks the file's pages as it
// starts, once the history is in, before its first write (a store that only reads checks
// them beside its read). Damage found by the writer, then or by a later write, replaces
// the file the same way, and the store then writes its whole history into the new file.
// A file that cannot be replaced (a full disk) is written no more, and
// recordingProblem() says why; the next start tries again. A store that only reads
// never moves a file: it says what it found in leftDamagedMessage(), and when the
// application has put a new file in place, it reads that one. Rows a lock kept out go
// with a later write; what is still unwritten when the process quits goes to
// focus-history.json, which the next start takes in. So do the deletions of dropped spans
// (a shorter retention, the cap): their ids go to focus-history.pending-deletions.json,
// and the next start leaves those spans out and deletes their rows, whatever retention it
// has then.
//
// Lives on the main thread; every operation returns without waiting on the database,
// except closeActiveSpan and close (at quit: at most quitWriteWait for the writer
// between them) and flushDatabaseWrites (for tests, which also waits for a load).
class FocusHistoryStore : public QObject {
    Q_OBJECT
public:
    enum class Recording { recordsFocus, readsOnly };
    enum class Loading { atOnce, inBackground };
    static constexpr int hardMaxRetainedSpans = 100000;
    static inline const QString retentionPolicyKey = QStringLiteral("quillmarsh.history.retentionPolicy");
    static inline const QString migratedLegacyThirtyDayRetentionKey =
        QStringLiteral("quillmarsh.history.migratedLegacyThirtyDayRetention");

    struct Configuration {
        QString folderPath;       // holds focus-history.sqlite and the older focus-history.json
        QString legacyFolderPath; // the earlier version's folder, read for older JSON copies
        Recording recording = Recording::recordsFocus;
        UserDefaults userDefaults = UserDefaults::standard();
        DailyProjectActivityStore *dailyProjectActivityStore = nullptr; // not owned; may be null
        std::function<Date()> clock;                                    // Date::now when empty
        int hardMaxCount = hardMaxRetainedSpans;
        int busyTimeoutMilliseconds = FocusHistoryDatabase::defaultBusyTimeoutMilliseconds;
        // A load in the background waits for a locked file; one at once reads what it
        // can at the first try.
        Loading loading = Loading::atOnce;
        QThreadPool *loadingPool = nullptr; // the global pool when null
        // The writer's first wait before it tries a failed write again.
        std::chrono::milliseconds writeRetryDelay = FocusHistoryWriter::defaultRetryDelay;
        // How long quitting waits for the writer, all in all.
        std::chrono::milliseconds quitWriteWait{2000};
    };
    // ~/.quillmarsh, ~/.morvendale, the standard user defaults and the shared daily
    // store; the store loads in the background.
    static Configuration defaultConfiguration(Recording recording);

    explicit FocusHistoryStore(Configuration configuration, QObject *parent = nullptr);
    ~FocusHistoryStore() override;

    // The process's store, created on first use. The runtime sets the recording mode
    // before that first use (the headless service reads only).
    static void setSharedRecording(Recording recording);
    static FocusHistoryStore &shared();

    Recording recording() const { return m_recording; }
    // Where the retention policy is read from.
    const UserDefaults &userDefaults() const { return m_userDefaults; }
    // False while a background load is under way.
    bool isLoaded() const { return m_loaded; }
    // Waits for a background load under way and takes it in now (for shutdown and tests).
    void waitUntilLoaded();
    FocusHistoryDatabase *database() const { return m_database.get(); }
    // The retained spans, oldest first (in a reading process: as the last finished read
    // of the database left them, and a read is started when it has changed). The
    // reference is valid until the next call into the store.
    const FrontTrimmedList<FocusSpan> &spans();

    // --- Recording (no-ops in a reading process) ---

    // The active focus changed from `from` to `to` (nothing focused when absent): closes
    // the open span ("focus_changed" / "focus_cleared"), opens one for `to`, trims,
    // writes. The same target only refreshes the open span. Returns what changed since
    // the new focus's project was last focused.
    std::optional<SinceLastFocusSummary> recordFocusChange(const std::optional<FocusSnapshot> &from,
                                                           const std::optional<FocusSnapshot> &to,
                                                           const QString &enteredBecause, Date now);
    // Keeps the open span's snapshot current; never opens or closes a span.
    std::optional<SinceLastFocusSummary> refreshActiveFocus(const std::optional<FocusSnapshot> &snapshot);
    // Closes the open span at `now` with `reason` ("user_idle", "screens_sleep", ...).
    void suspendActiveFocus(Date now, const QString &reason);
    // Opens a span for the snapshot unless the open span already covers it.
    std::optional<SinceLastFocusSummary> resumeActiveFocus(const std::optional<FocusSnapshot> &snapshot,
                                                           const QString &enteredBecause, Date now);
    // For shutdown: closes the open span with `reason`, so the hours the program is not
    // running are not counted as focus, waits until it and every earlier change are in
    // the database (no longer than quitWriteWait, shared with close()), and writes the
    // daily activity. A load still under way (or waiting for a locked file) ends first.
    void closeActiveSpan(const QString &reason, Date now);
    // For the end of the process, after the last change: writes what is pending (no
    // longer than what is left of quitWriteWait; a write still under way then is rolled
    // back), keeps what could not be written for the next start (the spans in
    // focus-history.json, the ids of rows to delete in
    // focus-history.pending-deletions.json; what cannot be kept either, as on a full disk, is
    // told on standard error, one line each), then closes every connection to the database,
    // folding the write-ahead log into the database file, so that the file alone holds
    // the history (unless the quit cut a fold of a long log short: the log then keeps its
    // commits for the next start). The history stays readable in memory; nothing more is
    // written or read from disk.
    void close();
    bool isClosed() const { return m_closed; }
    // Why this session's history cannot be written to disk ("<path> is read-only"),
    // known once the load has looked at the file; nothing while it can.
    const std::optional<QString> &recordingProblem() const { return m_recordingProblem; }
    // "History is not being recorded: <problem>." while there is one.
    std::optional<QString> notRecordingMessage() const;
    // A store that only reads found the file damaged or unusable and left it as it is
    // for the application, which moves it aside at its next start: says so in one
    // sentence. Nothing otherwise.
    std::optional<QString> leftDamagedMessage() const;
    // The history file this session found unusable and moved aside, known once the load
    // has looked at the file (or a write found it damaged); nothing while none was.
    const std::optional<FocusHistoryDatabase::MovedAside> &movedAsideDatabase() const { return m_movedAsideDatabase; }
    // What became of it, in one sentence: where it went, how many spans SQLite could
    // still read into the new one, and that the rest stays in the file aside (or, where
    // SQLite read every span of it, that the new one holds them all).
    std::optional<QString> movedAsideMessage() const;
    // Spans of the history's files that the load could not show, and where they are: a
    // log a read-only history's read had to leave out, the rows of a damaged read-only
    // file that SQLite cannot reach, the files moved aside by earlier starts. Nothing when
    // it showed every span it found. Also how many the cap removed at the start because
    // spans kept aside from a damaged history were brought in.
    std::optional<QString> leftOutSpansMessage() const;
    // Waits until every change handed to the writer is written, or until an attempt
    // made now has failed (a failed write is retried first). True when nothing is left
    // unwritten. A reading process writes nothing: it waits for its read under way, so
    // that no read of it overlaps what follows (true).
    bool flushDatabaseWrites();
    // Prunes by the stored policy now (after the Settings window stored a new one). The
    // list changes at once; the dropped spans are freed and their rows deleted off the
    // main thread (see retireSpans), as a shorter policy may drop nearly all of them.
    void applyRetentionPolicy(Date now);

    // --- Queries ---

    std::optional<SinceLastFocusSummary> summary(const QString &sinceFocusSpanID, Date now);
    QList<SinceLastFocusHistoryEntry> recentHistory(const std::optional<QString> &projectPath, int limit);
    std::optional<SinceLastFocusSummary> latestSummary(const FocusSnapshot &snapshot, Date now,
                                                       std::optional<Date> currentFocusedAt);
    QList<SessionFocusSummary> recentSessionSummaries(const QList<SessionPaneEntry> &panes, int limit);
    QList<HistoryTimelineEntry> timelineEntries(const std::optional<QString> &projectPath,
                                                const std::optional<QString> &projectID,
                                                const std::optional<DateInterval> &within,
                                                const std::optional<QSet<FocusSourceKind>> &sources,
                                                std::optional<int> limit, Date now);
    // In a reading process the open span counts up to the moment the history in memory
    // was last the file's at most: it may have been closed since.
    DailyProjectActivitySnapshot dailyProjectActivitySnapshot(Date dayContaining, Date now);
    // Runs `then` on this thread once the history in memory is the file's as it is now (in
    // a reading process: after a look at the file started now has been taken in), unless
    // `context` has gone or the store was closed meanwhile. At once in the process that
    // records the history, whose memory is ahead of the file.
    void whenCurrent(QObject *context, std::function<void()> then);

    // The latest span (open or closed) of a tmux pane, by pane id or else by its session,
    // window and pane index; and the latest closed span before `index` of the same
    // tracked project as `snapshot`.
    std::optional<qsizetype> matchingSpanIndex(const SessionPaneEntry &pane) const;
    std::optional<qsizetype> previousSpanIndex(qsizetype before, const FocusSnapshot &matching) const;

    // --- Builders of the since-last-focus records ---

    static SinceLastFocusSummary summary(const FocusSnapshot &current, const FocusSpan &since, Date now,
                                         std::optional<Date> currentFocusedAt);
    static SinceLastFocusHistoryEntry historyEntry(const FocusSpan &span, const FocusSpan &previousSpan);
    // Current values whose trimmed, lower-cased form the baseline lacks, else the fallback.
    static QStringList highlightValues(const std::optional<QStringList> &current,
                                       const std::optional<QStringList> &baseline, const QStringList &fallback,
                                       int limit);

    // --- Loading, recovery and trimming ---

    static QStringList defaultRecoveryJSONPaths(const QString &folderPath, const QString &legacyFolderPath);
    static QList<FocusSpan> loadMergedJSONSpans(const QString &primaryJSONPath, const QStringList &recoveryJSONPaths);
    // When given, spans that only the JSON copies hold and that this retention would drop
    // are not written into the database (but remembered removed) nor returned, so they do
    // not come back at every start. The copies are settled as a start settles them
    // (FocusSpanCopyRules); the JSON files are left as they are.
    struct Retention {
        FocusHistoryRetentionPolicy policy = FocusHistoryRetentionPolicy::forever;
        int hardMaxCount = hardMaxRetainedSpans;
        Date now;
    };
    static QList<FocusSpan> loadSpans(const QString &jsonPath, const QStringList &recoveryJSONPaths,
                                      const FocusHistoryDatabase *database,
                                      const std::optional<Retention> &retention = std::nullopt);
    // Lays `spans` over those of the JSON file at `jsonPath` (newer copies win) and
    // writes it, so that the next start takes them into the database. For the spans a
    // session could not write before it quit. Nothing when they are kept, else why not,
    // naming the file ("writing <path> failed: No space left on device").
    static std::optional<QString> keepInJSONFile(const QString &jsonPath, const QList<FocusSpan> &spans);
    static QList<FocusSpan> trimmedSpans(const QList<FocusSpan> &spans, FocusHistoryRetentionPolicy policy,
                                         int hardMaxCount, Date now);
    // N calendar days before `now`; nothing for `forever` or when the date cannot be formed.
    static std::optional<Date> retentionCutoff(FocusHistoryRetentionPolicy policy, Date now);
    static FocusHistoryRetentionPolicy loadRetentionPolicy(const UserDefaults &userDefaults);
    static void persistRetentionPolicy(FocusHistoryRetentionPolicy policy, const UserDefaults &userDefaults);
    // Start time, then id text.
    static bool spanOrderLess(const FocusSpan &a, const FocusSpan &b);

    // --- Snapshot matching and activity deltas ---

    static std::optional<QString> normalizedPath(const std::optional<QString> &path);
    static std::optional<QString> normalizedProjectID(const std::optional<QString> &projectID);
    static std::optional<QString> resolveTrackedProjectPath(const std::optional<QString> &path,
                                                            const QStringList &availablePaths);
    static bool matchesTrackedProject(const FocusSnapshot &snapshot, const std::optional<QString> &projectID,
                                      const std::optional<QString> &projectPath);
    static bool sameTrackedProject(const FocusSnapshot &a, const FocusSnapshot &b);
    static bool sameActiveSpan(const FocusSnapshot &a, const FocusSnapshot &b);
    static bool sameFocusTarget(const FocusSnapshot &a, const FocusSnapshot &b);
    static QStringList relatedProjectKeys(const FocusSnapshot &snapshot);
    static double overlapDuration(Date start, Date end, const DateInterval &interval);
    static QString dayKey(Date date);
    static QList<FocusToolActivity> toolActivityDiff(const std::optional<QList<FocusToolActivity>> &current,
                                                     const std::optional<QList<FocusToolActivity>> &baseline,
                                                     int limit);
    // Also the files of both lists whose line counts moved, with the moves as their
    // lines: a file that stays modified keeps its id ("<status>|<file>") through every edit.
    static QList<FocusGitActivity> gitActivityDiff(const std::optional<QList<FocusGitActivity>> &current,
                                                   const std::optional<QList<FocusGitActivity>> &baseline, int limit);
    static QList<FocusCommitActivity> commitActivityDiff(const std::optional<QList<FocusCommitActivity>> &current,
                                                         const std::optional<QList<FocusCommitActivity>> &baseline,
                                                         int limit);
    static QList<FocusProcessActivity> processActivityDiff(const std::optional<QList<FocusProcessActivity>> &current,
                                                           const std::optional<QList<FocusProcessActivity>> &baseline,
                                                           int limit);
    static QList<FocusGoalActivity> goalActivityDiff(const std::optional<QList<FocusGoalActivity>> &current,
                                                     const std::optional<QList<FocusGoalActivity>> &baseline,
                                                     int limit);

    // Changes not in the database yet: marked, being written, or kept after a failed write.
    bool hasPendingDatabaseWrite() const;

signals:
    // "QuillmarshFocusHistoryDidChange": after every change of the history that is
    // handed to the database writer (the span list already shows it), and in a reading
    // process when the other process's changes taken in changed the list.
    void focusHistoryDidChange();
    // A background load was taken in (after its focusHistoryDidChange).
    void historyLoaded();
    // recordingProblem() or leftDamagedMessage() changed.
    void recordingProblemChanged();
    // movedAsideDatabase() changed.
    void movedAsideDatabaseChanged();
    // leftOutSpansMessage() changed.
    void leftOutSpansChanged();

private:
    // The project keys of a span's start snapshot, worked out once per change of the
    // snapshot so that walks over a long history compare plain strings.
    struct SpanKeys {
        std::optional<QString> projectID; // normalised
        std::optional<QString> path;      // standardised, non-empty
    };
    static SpanKeys keysFor(const FocusSnapshot &snapshot);
    static bool matchesKeys(const SpanKeys &keys, const std::optional<QString> &projectID,
                            const std::optional<QString> &projectPath);
    static bool sameTrackedProject(const SpanKeys &a, const SpanKeys &b);

    Date currentTime() const;
    // How far the open span is known to run, at most `now`: a reading process knows it
    // open until its last look at the file, not later (the application may have closed
    // it since).
    Date openSpanKnownUntil(Date now) const;

    // The span list with its keys and counts, as a load builds it (on any thread).
    struct LoadedSpans;
    // Where a load reads from, besides the database.
    struct LoadSources {
        QString jsonPath;
        QStringList recoveryJSONPaths;
        // focus-history.pending-deletions.json; empty for a store that only reads, which
        // neither carries it out nor writes it.
        QString pendingDeletionsPath;
        bool waitsForLock = false;
        // The writer checks the file before its first write (a recording store's), and
        // finishes a replacement of a damaged file that an earlier run left half done.
        bool writerChecksFile = false;
        // Closes the spans earlier sessions left open (FocusSpanCopyRules::closeLeftOpen):
        // only where spans are recorded. A store that only reads shows the history as the
        // file holds it: a span open there may be the recording session's live one.
        bool closesSpansLeftOpen = false;
    };
    static LoadedSpans loadFromDisk(const LoadSources &sources, FocusHistoryDatabase &database,
                                    const Retention &retention, FocusHistoryDatabase::ReadState *readState);
    // What the load's read of the table came to: `read`, its rows were read (as far as
    // they could be); `writes`, the load may write into it (a recording store's, ready,
    // and its check found it sound).
    struct TableRead {
        bool read = false;
        bool writes = false;
    };
    // Finishes a replacement an earlier run left half done, prepares and reads the
    // database through `take`, and replaces a damaged file (a recording store's). The
    // file's check runs beside the read when the load itself `writesCopies`.
    static TableRead readTable(const LoadSources &sources, FocusHistoryDatabase &database,
                               FocusHistoryDatabase::ReadState *readState, bool writesCopies,
                               const std::function<void(FocusSpan &&)> &take, const std::function<void()> &dropTaken,
                               LoadedSpans &loaded);
    // Settles the JSON copies against the table's rows (FocusSpanCopyRules) and carries out
    // the pending deletions, in one commit on disk before focus-history.json or a
    // pending-deletions file loses anything; the history to show goes into `loaded`.
    static void settleCopies(const LoadSources &sources, const FocusHistoryDatabase &database,
                             const Retention &retention, const TableRead &table,
                             const PendingFocusSpanDeletions &pending, const QList<FocusSpan> &copies,
                             QList<FocusSpan> tableSpans, LoadedSpans &loaded);
    // What Settings says of copies left where they are while what the history removed
    // could not all be read.
    static QString withheldCopiesNote(qsizetype count);
    // What Settings says of copies left where they are because the rows of their ids hold
    // no span that can be read (damaged text), so that the copy may be the only one.
    static QString copiesMeetingUnreadableRowsNote(qsizetype count);
    // Writes focus-history.json without its copies of the spans `ids` names (removing it
    // when none is left), so that they are not taken in again. True when it holds none of
    // them (also when it cannot be read: its spans are not taken in either).
    static bool dropFromJSONFile(const QString &jsonPath, const QSet<QString> &ids);
    // Prepares the database, waiting for a lock while `waitsForLock` and the waits are
    // not interrupted.
    static FocusHistoryDatabase::Status prepareDatabase(FocusHistoryDatabase &database, bool waitsForLock);
    // Reads the database's spans through `take` (a reading process's version into
    // `loaded`); false when nothing consistent was read (a lock kept it out, or a reading
    // process's read failed). What the last try met goes to `failure`.
    static bool readDatabase(FocusHistoryDatabase &database, FocusHistoryDatabase::ReadState *readState,
                             bool waitsForLock, LoadedSpans &loaded, const std::function<void(FocusSpan &&)> &take,
                             const std::function<void()> &dropTaken, FocusHistoryDatabase::ReadReport &report);
    // A damaged file that is not replaced (it may only be read) is read as a carry would
    // read it, and `leftOut` says how many spans came; false when a quit ended it.
    static bool readDamagedInPlace(FocusHistoryDatabase &database, const std::function<void(FocusSpan &&)> &take,
                                   const std::function<void()> &dropTaken, QStringList &leftOut);
    // The sentence for a log whose commits were not read, and why.
    static QString logLeftOutNote(const QString &databasePath, const QString &why);
    // A sentence naming the files moved aside by earlier starts that are still beside the
    // history, but for those the load's status tells of.
    static QStringList asideFilesNotes(const QString &databasePath, const FocusHistoryDatabase::Status &status);
    // The sentence for the cap removing `capped` spans (as the load was taken in, with the
    // operations kept meanwhile) once `merged` spans kept aside were brought in.
    static QString cappedAfterMergingNote(qsizetype merged, qsizetype capped, int cap);
    // Brings the daily activity file's counts, read beside the spans into `loaded.daily`,
    // up to date with the closed spans that the retention keeps (as the catch-up after
    // the load would). Without the file that is every span of a long history: a quit
    // (`stop`) ends it where it is, and then false.
    static bool countDailyActivity(LoadedSpans &loaded, const Retention &retention, const CancelToken &stop);
    // Takes a load in: retention, the daily activity, then the operations kept meanwhile.
    void finishLoading(LoadedSpans loaded, Date loadedAt);
    void adoptSpans(LoadedSpans loaded);
    // While a background load runs, keeps `operation` for later and returns true.
    bool deferUntilLoaded(std::function<void()> operation);
    // For quitting: the load under way ends soon after, and what it read is dropped.
    void stopLoading();

    // Every change of the span list goes through these, which keep the key list, the
    // project counts and the retention bound in step with it.
    void appendSpan(FocusSpan span);
    void replaceStartSnapshot(qsizetype index, const FocusSnapshot &snapshot);
    void closeSpan(qsizetype index, Date endedAt, const QString &reason, const FocusSpanSnapshot &endSnapshot);
    void resetSpans(QList<FocusSpan> spans);
    void countKeys(const SpanKeys &keys, int delta);
    void noteEnd(const FocusSpan &span);
    void removeSpans(const std::function<bool(qsizetype)> &shouldRemove);
    // On a worker: hands the deletion of the rows of the spans marked `removed` to the
    // writer, then frees the old list (its kept spans moved out).
    void retireSpans(FrontTrimmedList<FocusSpan> spans, FrontTrimmedList<SpanKeys> keys, std::vector<bool> removed);
    // Waits until every retired list is freed and its deletions are with the writer.
    void waitForRetiredSpans();
    void removeFirstSpans(qsizetype count);
    // A reading process keeps its list in the table's order, so a row's span is found
    // by a binary search: these keep that order.
    qsizetype rowOrderPosition(double startedAt, const QString &id) const;
    std::optional<qsizetype> rowIndex(double startedAt, const QString &id) const;
    bool removeRows(const QList<FocusHistoryDatabase::RowKey> &keys);
    bool upsertRows(QList<FocusSpan> spans);
    void applyDatabaseChanges(FocusHistoryDatabase::Changes changes);

    // The distinct standardised project paths of the start snapshots (sorted, so that
    // ties in the path resolution are settled the same way every time).
    QStringList trackedProjectPaths();
    // True when some start snapshot may match the tracked project: lets a query for a
    // project the history never saw skip the walk over the whole list.
    bool mayHoldProject(const std::optional<QString> &projectID, const std::optional<QString> &projectPath) const;

    bool trimIfNeeded(Date now);
    void markChanged(const QString &id);
    void persist();
    void syncFromDatabaseIfChanged();
    // A reading process's looks: takes in the one that finished (false when none had),
    // starts the next, and, as one finishes, runs what waited for it.
    bool takeInFinishedLook();
    void startLook();
    void lookFinished();
    // When quitting must be done with the writer: set by the first of closeActiveSpan and
    // close.
    std::chrono::steady_clock::time_point quitDeadline();
    void setRecordingProblem(std::optional<QString> problem);
    void setLeftDamagedProblem(std::optional<QString> problem);
    void setMovedAsideDatabase(std::optional<FocusHistoryDatabase::MovedAside> movedAside);
    void setLeftOutSpansNotes(QStringList notes);
    // The writer replaced a damaged file (or could not): on the main thread.
    void takeReplacedDatabase(const FocusHistoryDatabase::Status &status);

    // For each of the given span indices (newest first), the snapshot its project had
    // before it (null for a project's first span).
    QList<const FocusSnapshot *> timelineBaselines(const QList<qsizetype> &indices) const;
    static HistoryTimelineEntry timelineEntry(const FocusSpan &span, const FocusSnapshot *baseline);

    Recording m_recording;
    UserDefaults m_userDefaults;
    std::function<Date()> m_clock;
    int m_hardMaxCount;
    qsizetype m_cappedSpans = 0; // how many the cap has removed since the store was made
    // focus-history.json: an older history, and the spans a quit could not write; read at
    // start, written only at quit when spans are left unwritten
    QString m_jsonPath;
    // focus-history.pending-deletions.json: the rows a quit could not delete; carried out
    // and removed at the next start, written only at quit when deletions are left unwritten
    QString m_pendingDeletionsPath;
    std::chrono::milliseconds m_quitWriteWait;
    std::optional<std::chrono::steady_clock::time_point> m_quitDeadline;
    std::optional<QString> m_recordingProblem;
    std::optional<QString> m_leftDamagedProblem;
    std::optional<FocusHistoryDatabase::MovedAside> m_movedAsideDatabase;
    QStringList m_leftOutSpansNotes;
    std::unique_ptr<FocusHistoryDatabase> m_database;
    std::unique_ptr<FocusHistoryWriter> m_writer; // recording only; ends before m_database, which it uses
    DailyProjectActivityStore *m_dailyProjectActivityStore;

    FrontTrimmedList<FocusSpan> m_spans;
    FrontTrimmedList<SpanKeys> m_spanKeys; // parallel to m_spans
    QHash<QString, int> m_pathCounts;
    QHash<QString, int> m_projectIDCounts;
    std::optional<QStringList> m_trackedProjectPathsCache;
    // At most the earliest end of any retained closed span: while the retention cut-off
    // lies before it, no span can have aged out and the age pass is skipped.
    std::optional<Date> m_oldestClosedEndBound;

    QSet<QString> m_pendingDatabaseSpanIDs;
    QSet<QString> m_pendingDeletedSpanIDs;
    // removeSpans dropped spans (their rows handed over apart) since the last persist.
    bool m_droppedSpansUnannounced = false;

    // A reading process: the database's data_version its list follows, and its reads.
    std::optional<qint64> m_dataVersion;
    struct DatabaseReading;
    std::unique_ptr<DatabaseReading> m_reading; // ends before m_database, which its reads use

    // Retired lists being freed and their deletions handed to the writer.
    struct Retiring;
    std::unique_ptr<Retiring> m_retiring;

    bool m_loaded = true;
    bool m_closed = false;
    QList<std::function<void()>> m_deferredOperations;
    CancelToken m_loadStop; // cancelled as quitting begins
    std::unique_ptr<BackgroundWork> m_loading; // ends first: its work reads m_database
};

} // namespace qm
