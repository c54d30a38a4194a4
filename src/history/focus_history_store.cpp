#include "history/focus_history_store.h"

#include "base/background_work.h"
#include "base/non_regular_file_text.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/release_off_thread.h"
#include "base/standard_error.h"
#include "base/standardized_path.h"
#include "history/daily_project_activity_store.h"
#include "history/focus_history_file_check.h"
#include "history/focus_history_repair.h"
#include "history/focus_history_writer.h"
#include "history/focus_span_copy_rules.h"
#include "history/focus_span_deletions_file.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <sys/stat.h>

namespace qm {

namespace {

FocusHistoryStore::Recording g_sharedRecording = FocusHistoryStore::Recording::recordsFocus;

// Up to this many rows are removed or inserted one by one; more at once (a retention
// pass, an import) rebuild the list in one pass.
constexpr qsizetype fewRowChanges = 16;

// "Quillmarsh: 3 focus spans could not be kept: writing <path> failed: <why>\n".
QByteArray notKeptLine(qsizetype count, const char *what, const QString &why)
{
    return QStringLiteral("Quillmarsh: %1 %2%3 could not be kept: %4\n")
        .arg(QString::number(count), QLatin1StringView(what), count == 1 ? QString() : QStringLiteral("s"), why)
        .toUtf8();
}

// A count in a sentence Settings shows, with separators ("1,722"): the sentences are in
// English whatever the system's locale.
QString countText(qsizetype count)
{
    return QLocale(QLocale::English).toString(qint64(count));
}

// "1 span", "1,722 spans".
QString spansText(qsizetype count)
{
    return countText(count) + (count == 1 ? QStringLiteral(" span") : QStringLiteral(" spans"));
}

} // namespace

// A reading process's reads of the database: the rows' stamps as last read, and the
// look under way on a thread of its own (one at a time), which asks whether the file
// changed and, when it did, reads what changed. The main thread never waits on the file.
struct FocusHistoryStore::DatabaseReading {
    struct Look {
        Date askedAt; // the store's clock as the look was started, on the main thread
        std::optional<qint64> version; // the data_version seen before the read
        std::optional<FocusHistoryDatabase::Changes> changes; // read, when the version moved and the read worked
        bool fileReplaced = false; // the application put a new file in place of a damaged one
    };
    // Runs `then` once the look numbered `look` (or a later one) is taken in.
    struct Waiter {
        quint64 look = 0;
        QPointer<QObject> context;
        std::function<void()> then;
    };
    FocusHistoryDatabase::ReadState state;
    std::optional<QFuture<Look>> look;
    quint64 looksStarted = 0;
    quint64 looksTakenIn = 0; // the number of the last look taken in
    // The list is the file's as of this moment (the last look that reached the file, or
    // the load): an open span in it is known to be open until then, not later.
    std::optional<Date> currentAt;
    QList<Waiter> waiters;
    QFutureWatcher<Look> watcher; // tells the main thread that a look has finished
    QThreadPool pool; // last, so that it waits for a running look before the state ends

    DatabaseReading() { pool.setMaxThreadCount(1); }
    void finishLook()
    {
        if (look)
            look->waitForFinished();
        look.reset();
    }
};

// Lists that left the store, being freed on workers (their deletions handed to the
// writer first). Ends by waiting for them: their work uses the writer.
struct FocusHistoryStore::Retiring {
    QList<QFuture<void>> work;

    ~Retiring() { waitForAll(); }
    void waitForAll()
    {
        for (QFuture<void> &future : work)
            future.waitForFinished();
        work.clear();
    }
    bool isBusy()
    {
        work.removeIf([](const QFuture<void> &future) { return future.isFinished(); });
        return !work.isEmpty();
    }
};

// The span list as the store keeps it, built apart from the store so that a load on a
// worker does all of the work but the hand-over.
struct FocusHistoryStore::LoadedSpans {
    FrontTrimmedList<FocusSpan> spans;
    FrontTrimmedList<SpanKeys> keys;
    QHash<QString, int> pathCounts;
    QHash<QString, int> projectIDCounts;
    std::optional<Date> oldestClosedEndBound;
    std::optional<qint64> dataVersion; // a reading process's, taken before its read
    FocusHistoryDatabase::Status databaseStatus;
    QStringList unwrittenIDs; // spans the load closed, or ended at their start, that the table holds otherwise
    QStringList pendingDeletionIDs; // rows of the pending-deletions file the load did not delete
    QStringList leftOut;      // a sentence for each set of spans the load could not show
    std::optional<DailyProjectActivityStore::Counts> daily;
    bool dailyCounted = false; // spans were counted into `daily` since its file was read
    // A quit ended the load: nothing of it is here (see finishLoading).
    bool endedByQuit = false;

    void append(FocusSpan span)
    {
        SpanKeys spanKeys = keysFor(span.startSnapshot);
        if (spanKeys.path)
            ++pathCounts[*spanKeys.path];
        if (spanKeys.projectID)
            ++projectIDCounts[*spanKeys.projectID];
        if (span.endedAt && (!oldestClosedEndBound || *span.endedAt < *oldestClosedEndBound))
            oldestClosedEndBound = span.endedAt;
        spans.append(std::move(span));
        keys.append(std::move(spanKeys));
    }
    // Closes the spans a session left open behind later ones, and the newest one where it
    // starts ahead of the clock (see FocusSpanCopyRules), for the writer to write; `now` is
    // the moment the load reads the history.
    void closeSpansLeftOpen(Date now)
    {
        qsizetype later = 0; // the first span that started after span i (the list is in start order)
        for (qsizetype i = 0; i < spans.size(); ++i) {
            if (!spans[i].isOpen())
                continue;
            if (i + 1 == spans.size()) {
                // Otherwise the session goes on with it, or ends it at its first focus change.
                if (!FocusSpanCopyRules::closeAheadOfTheClock(spans[i], now))
                    continue;
            } else {
                later = std::max(later, i + 1);
                while (later < spans.size() && spans[later].startedAt <= spans[i].startedAt)
                    ++later;
                const std::optional<Date> nextStart =
                    later < spans.size() ? std::optional(spans[later].startedAt) : std::nullopt;
                FocusSpanCopyRules::closeLeftOpen(spans[i], nextStart, now);
            }
            if (!oldestClosedEndBound || *spans[i].endedAt < *oldestClosedEndBound)
                oldestClosedEndBound = spans[i].endedAt;
            unwrittenIDs.append(spans[i].id);
        }
    }
};

FocusHistoryStore::Configuration FocusHistoryStore::defaultConfiguration(Recording recording)
{
    Configuration configuration;
    configuration.folderPath = QuillmarshStoragePaths::quillmarshDirectoryPath();
    configuration.legacyFolderPath = QuillmarshStoragePaths::legacyMorvendaleDirectoryPath();
    configuration.recording = recording;
    // The recording store's load on a worker reads the daily file too.
    configuration.dailyProjectActivityStore = recording == Recording::recordsFocus
        ? &DailyProjectActivityStore::shared(DailyProjectActivityStore::Writes::duringRun,
                                             DailyProjectActivityStore::Reading::later)
        : &DailyProjectActivityStore::shared(DailyProjectActivityStore::Writes::never);
    configuration.loading = Loading::inBackground;
    return configuration;
}

void FocusHistoryStore::setSharedRecording(Recording recording)
{
    g_sharedRecording = recording;
}

FocusHistoryStore &FocusHistoryStore::shared()
{
    // Never destroyed: the runtime that uses it closes it at quit.
    static auto *store = new FocusHistoryStore(defaultConfiguration(g_sharedRecording));
    return *store;
}

FocusHistoryStore::FocusHistoryStore(Configuration configuration, QObject *parent)
    : QObject(parent),
      m_recording(configuration.recording),
      m_userDefaults(std::move(configuration.userDefaults)),
      m_clock(configuration.clock ? std::move(configuration.clock) : std::function<Date()>(&Date::now)),
      m_hardMaxCount(configuration.hardMaxCount),
      m_jsonPath(configuration.folderPath + QStringLiteral("/focus-history.json")),
      m_quitWriteWait(configuration.quitWriteWait),
      // Opened and checked by the load, off the main thread. Only the process that writes
      // the history moves a damaged file aside: the other may have it open.
      m_database(std::make_unique<FocusHistoryDatabase>(
          configuration.folderPath + QStringLiteral("/focus-history.sqlite"), configuration.busyTimeoutMilliseconds,
          FocusHistoryDatabase::Preparing::later,
          configuration.recording == Recording::recordsFocus ? FocusHistoryDatabase::Repairs::whenUnusable
                                                             : FocusHistoryDatabase::Repairs::never)),
      m_writer(configuration.recording == Recording::recordsFocus
                   ? std::make_unique<FocusHistoryWriter>(*m_database, configuration.writeRetryDelay,
                                                          [this](const FocusHistoryDatabase::Status &status) {
                                                              QMetaObject::invokeMethod(
                                                                  this, [this, status] { takeReplacedDatabase(status); },
                                                                  Qt::QueuedConnection);
                                                          })
                   : nullptr),
      m_dailyProjectActivityStore(configuration.dailyProjectActivityStore),
      m_reading(configuration.recording == Recording::readsOnly ? std::make_unique<DatabaseReading>() : nullptr),
      m_retiring(std::make_unique<Retiring>())
{
    m_pendingDeletionsPath = PendingFocusSpanDeletions::pathBeside(m_database->databasePath());
    if (m_reading)
        connect(&m_reading->watcher, &QFutureWatcherBase::finished, this, &FocusHistoryStore::lookFinished);
    const Date now = currentTime();
    // Read here: the retention policy lives in the user defaults of this thread.
    const Retention retention{loadRetentionPolicy(m_userDefaults), m_hardMaxCount, now};
    LoadSources sources{m_jsonPath, defaultRecoveryJSONPaths(configuration.folderPath, configuration.legacyFolderPath),
                        m_writer ? m_pendingDeletionsPath : QString(), configuration.loading == Loading::inBackground,
                        m_writer != nullptr, m_writer != nullptr};
    if (configuration.loading == Loading::inBackground) {
        m_loaded = false;
        m_loading = std::make_unique<BackgroundWork>(configuration.loadingPool);
        std::optional<QString> dailyFilePath;
        if (m_dailyProjectActivityStore && !m_dailyProjectActivityStore->isRead())
            dailyFilePath = m_dailyProjectActivityStore->filePath();
        m_loading->run(
            [sources = std::move(sources), database = m_database.get(), retention, dailyFilePath,
             readState = m_reading ? &m_reading->state : nullptr, stop = m_loadStop] {
                // A quit ends every part of the load soon after (the database's reads
                // through its lock waits); the JSON copies' read looks at this token.
                const CancelToken::Scope quitting(stop);
                const auto endedByQuit = [&] { return stop.isCancelled() || database->lockWaitsInterrupted(); };
                LoadedSpans ended;
                ended.endedByQuit = true;
                if (endedByQuit())
                    return ended;
                // The daily file is read beside the spans, not after them: with a long
                // history each takes a good part of a second.
                QFuture<std::optional<DailyProjectActivityStore::Counts>> daily;
                if (dailyFilePath)
                    daily = QtConcurrent::run([path = *dailyFilePath, stop] {
                        return DailyProjectActivityStore::Counts::read(path, stop);
                    });
                LoadedSpans loaded = loadFromDisk(sources, *database, retention, readState);
                if (dailyFilePath)
                    loaded.daily = daily.takeResult();
                // What a quit cut short is no history: it is neither shown nor written from,
                // and the quit does not wait for it to be freed.
                if (endedByQuit() || (loaded.daily && !countDailyActivity(loaded, retention, stop))) {
                    releaseOffThread(std::move(loaded));
                    return ended;
                }
                // The decoding's temporaries are freed by now, in pages scattered between
                // the spans kept: hand those pages back, or a long history leaves the
                // process tens of megabytes larger than what it holds.
                malloc_trim(0);
                return loaded;
            },
            [this, now](LoadedSpans loaded) { finishLoading(std::move(loaded), now); });
        return;
    }
    finishLoading(loadFromDisk(sources, *m_database, retention, m_reading ? &m_reading->state : nullptr), now);
}

FocusHistoryStore::LoadedSpans FocusHistoryStore::loadFromDisk(const LoadSources &sources,
                                                               FocusHistoryDatabase &database,
                                                               const Retention &retention,
                                                               FocusHistoryDatabase::ReadState *readState)
{
    LoadedSpans loaded;
    // Rows an earlier session dropped but could not delete before it quit are gone from
    // the history at once, whatever retention this start has, also as JSON copies. A file
    // that does not decode is left as it is.
    const PendingFocusSpanDeletions pending = sources.pendingDeletionsPath.isEmpty()
        ? PendingFocusSpanDeletions()
        : PendingFocusSpanDeletions::read(sources.pendingDeletionsPath);
    const QSet<QString> deleted(pending.ids.cbegin(), pending.ids.cend());
    const QList<FocusSpan> copies = loadMergedJSONSpans(sources.jsonPath, sources.recoveryJSONPaths);
    // Without JSON copies to settle, as at nearly every start, the spans go from the
    // decoder straight into the list instead of through a list of their own.
    QList<FocusSpan> tableSpans;
    const auto take = [&](FocusSpan &&span) {
        if (!deleted.isEmpty() && deleted.contains(span.id))
            return;
        // An earlier version's row: the writer puts it right, as shown.
        if (span.endAtStartWhereEarlier())
            loaded.unwrittenIDs.append(span.id);
        if (copies.isEmpty())
            loaded.append(std::move(span));
        else
            tableSpans.append(std::move(span));
    };
    const auto dropTaken = [&] {
        // Freed apart: a quit that ended the read does not wait for it.
        releaseOffThread(std::pair(std::exchange(loaded, LoadedSpans()), std::exchange(tableSpans, {})));
    };
    const bool settles = !copies.isEmpty() || !deleted.isEmpty();
    const TableRead table = readTable(sources, database, readState, settles, take, dropTaken, loaded);
    if (settles)
        settleCopies(sources, database, retention, table, pending, copies, std::move(tableSpans), loaded);
    if (sources.closesSpansLeftOpen)
        loaded.closeSpansLeftOpen(retention.now);
    return loaded;
}

FocusHistoryStore::TableRead FocusHistoryStore::readTable(const LoadSources &sources, FocusHistoryDatabase &database,
                                                          FocusHistoryDatabase::ReadState *readState, bool writesCopies,
                                                          const std::function<void(FocusSpan &&)> &take,
                                                          const std::function<void()> &dropTaken, LoadedSpans &loaded)
{
    using State = FocusHistoryDatabase::Status::State;
    // A replacement of a damaged file that an earlier run left half done is finished
    // before anything opens the file. One that cannot be finished leaves the file
    // unopened, so that nothing is made or written where the carried file is to go.
    FocusHistoryDatabase::Status status =
        sources.writerChecksFile ? database.finishInterruptedRepair() : FocusHistoryDatabase::Status{};
    const std::optional<FocusHistoryDatabase::MovedAside> finishedRepair = status.movedAside;
    const qsizetype mergedSpans = status.mergedSpans;
    const bool repairUnfinished = status.state == State::unwritable;
    // The repair checked the file as it brought kept spans into it: not again here.
    const bool checkedByRepair = status.fileChecked;
    // Where only the folder's sync is missing, the new file is in place: it is read as it
    // is, and nothing is written into it until a start has finished.
    const bool mayRead = !repairUnfinished || status.liveFileMayBeRead;
    if (!repairUnfinished)
        status = prepareDatabase(database, sources.waitsForLock);
    // The check visits every page of the file. A recording store's writer makes it
    // before its first write, once the panel shows: beside the read it took a core from
    // a long history's decoding. Without a writer, or with JSON copies to write or rows to
    // delete here, it runs beside the read. An unwritable file is left as it is.
    const bool ready = status.state == State::ready;
    std::optional<QFuture<FocusHistoryDatabase::Integrity>> integrity;
    if (ready && !checkedByRepair && (!sources.writerChecksFile || writesCopies))
        integrity = QtConcurrent::run([&database] { return database.checkIntegrity(); });
    FocusHistoryDatabase::ReadReport report;
    bool read = mayRead && status.state != State::locked
        && readDatabase(database, readState, sources.waitsForLock, loaded, take, dropTaken, report);
    const bool damaged = integrity && integrity->result() == FocusHistoryDatabase::Integrity::damaged;
    const bool replacing = ready && (damaged || report.failure == SqliteDatabase::Failure::notADatabase);
    if (replacing) {
        if (readState)
            readState->close();
        database.closeConnections();
        // A store that only reads leaves the file as it is; one that cannot replace it
        // keeps what it read up to the damage.
        status = database.replaceDamaged();
        if (status.movedAside || status.liveFileMayBeRead) {
            // The spans come again from the new file, which holds every row that could be read.
            dropTaken();
            read = status.state != State::locked
                && readDatabase(database, readState, sources.waitsForLock, loaded, take, dropTaken, report);
        } else if (status.state == State::unwritable && !readState
                   && (status.spansHeldIn.isEmpty() || status.spansHeldIn == QStringList{database.databasePath()})) {
            // The damaged file is still in place (something stood in the way of the new
            // one, or there was no room for it): it is read as far as SQLite still reaches,
            // and what is not shown is named.
            read = readDamagedInPlace(database, take, dropTaken, loaded.leftOut);
        }
    } else if (status.state == State::unwritable && !readState
               && report.failure == SqliteDatabase::Failure::notADatabase) {
        read = readDamagedInPlace(database, take, dropTaken, loaded.leftOut);
    }
    if (status.state == State::unwritable && report.logLeftOut)
        loaded.leftOut.append(logLeftOutNote(database.databasePath(), *report.logLeftOut));
    if (!status.movedAside)
        status.movedAside = finishedRepair;
    status.mergedSpans = mergedSpans;
    if (sources.writerChecksFile)
        loaded.leftOut += asideFilesNotes(database.databasePath(), status);
    status.fileChecked = checkedByRepair && !replacing;
    loaded.databaseStatus = status;
    // Nothing is written into a file before its check found it sound, or it was made
    // afresh here out of a damaged one; one that is damaged gets what the load leaves from
    // the writer, after its own check. A store that only reads writes nothing.
    const bool sound = status.fileChecked || (replacing && status.movedAside)
        || (integrity && integrity->result() == FocusHistoryDatabase::Integrity::sound);
    return {read, read && status.state == State::ready && sound && sources.writerChecksFile};
}

void FocusHistoryStore::settleCopies(const LoadSources &sources, const FocusHistoryDatabase &database,
                                     const Retention &retention, const TableRead &table,
                                     const PendingFocusSpanDeletions &pending, const QList<FocusSpan> &copies,
                                     QList<FocusSpan> tableSpans, LoadedSpans &loaded)
{
    // A quit ends the load here: what it read is dropped, and nothing is written.
    if (CancelToken::current().isCancelled() || database.lockWaitsInterrupted())
        return;
    // Without the table's rows, what a copy adds to them is not known: the copies wait in
    // their files for a start that can read it.
    FocusSpanCopyRules::Plan plan;
    if (!table.read) {
        plan.withheld = copies;
    } else if (!copies.isEmpty()) {
        QStringList copyIDs;
        copyIDs.reserve(copies.size());
        for (const FocusSpan &copy : copies)
            copyIDs.append(copy.id);
        const QSet<QString> deleting(pending.ids.cbegin(), pending.ids.cend());
        plan = FocusSpanCopyRules::plan(tableSpans, copies, database.removalsAmong(copyIDs), deleting, retention);
    }
    const FocusHistoryDatabase::CopyImport import = plan.import(pending.ids);
    std::optional<FocusHistoryDatabase::RowsMet> rowsMet;
    if (table.writes && !import.isEmpty())
        rowsMet = database.importCopies(import);
    const bool imported = rowsMet.has_value();
    if (imported) {
        // The table remembers them removed now: no copy brings them back.
        for (const QString &path : pending.readPaths)
            QFile::remove(path);
    } else {
        // The writer deletes them once it can; the files stay for a start that deletes them.
        loaded.pendingDeletionIDs = pending.ids;
    }
    if (!copies.isEmpty()) {
        for (FocusSpan &span :
             FocusSpanCopyRules::merged(std::move(tableSpans), plan, rowsMet ? rowsMet->all() : QSet<QString>()))
            loaded.append(std::move(span));
    }
    if (table.read && !plan.withheld.isEmpty())
        loaded.leftOut.append(withheldCopiesNote(plan.withheld.size()));
    if (rowsMet && !rowsMet->holdingNone.isEmpty())
        loaded.leftOut.append(copiesMeetingUnreadableRowsNote(rowsMet->holdingNone.size()));
    if (sources.writerChecksFile && table.read)
        dropFromJSONFile(sources.jsonPath, plan.doneWith(rowsMet));
}

QString FocusHistoryStore::withheldCopiesNote(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("A span in focus-history.json or its older copies is not taken in: what the history "
                              "removed could not all be read, and it may be one of those; it stays where it is.");
    return QStringLiteral("%1 in focus-history.json or its older copies are not taken in: what the history "
                          "removed could not all be read, and they may be among those; they stay where they are.")
        .arg(spansText(count));
}

QString FocusHistoryStore::copiesMeetingUnreadableRowsNote(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("A span in focus-history.json or its older copies is not taken in: the history holds a "
                              "row of its id that cannot be read as a span, which is left as it is; the copy stays "
                              "where it is.");
    return QStringLiteral("%1 in focus-history.json or its older copies are not taken in: the history holds "
                          "rows of their ids that cannot be read as spans, which are left as they are; the copies "
                          "stay where they are.")
        .arg(spansText(count));
}

namespace {

// Half a second between two tries of a locked file, ending at once when the waits are
// interrupted. False then.
bool pauseBeforeRetry(const FocusHistoryDatabase &database)
{
    for (int nap = 0; nap < 10 && !database.lockWaitsInterrupted(); ++nap)
        QThread::msleep(50);
    return !database.lockWaitsInterrupted();
}

} // namespace

FocusHistoryDatabase::Status FocusHistoryStore::prepareDatabase(FocusHistoryDatabase &database, bool waitsForLock)
{
    for (;;) {
        FocusHistoryDatabase::Status status = database.prepare();
        if (status.state != FocusHistoryDatabase::Status::State::locked || !waitsForLock || !pauseBeforeRetry(database))
            return status;
    }
}

bool FocusHistoryStore::readDatabase(FocusHistoryDatabase &database, FocusHistoryDatabase::ReadState *readState,
                                     bool waitsForLock, LoadedSpans &loaded,
                                     const std::function<void(FocusSpan &&)> &take,
                                     const std::function<void()> &dropTaken, FocusHistoryDatabase::ReadReport &report)
{
    using Failure = SqliteDatabase::Failure;
    for (;;) {
        report = FocusHistoryDatabase::ReadReport();
        if (readState) {
            // A reading process keeps the rows' stamps, so that later it decodes only the
            // rows the application has written since. The version is taken first: a
            // commit in between is then read again rather than missed. After a failed
            // read the next query reads again.
            loaded.dataVersion = database.dataVersion();
            if (database.loadRows(*readState, take, &report.failure))
                return true;
            dropTaken();
        } else {
            database.loadSpans(take, {}, &report);
            // Rows up to a damaged one are kept (and, in a file that can be replaced, read
            // again from the new one). A read a quit ended is no history, as a locked one
            // is not: what it handed over goes.
            if (report.failure == Failure::interrupted)
                dropTaken();
            else if (report.failure != Failure::busy)
                return true;
        }
        if (report.failure != Failure::busy || !waitsForLock || !pauseBeforeRetry(database))
            return false;
    }
}

bool FocusHistoryStore::readDamagedInPlace(FocusHistoryDatabase &database,
                                           const std::function<void(FocusSpan &&)> &take,
                                           const std::function<void()> &dropTaken, QStringList &leftOut)
{
    // What the read handed over up to the damage is read again with the rest.
    dropTaken();
    bool interrupted = false;
    QList<FocusSpan> spans = database.salvageSpans(&interrupted);
    if (interrupted)
        return false;
    const qsizetype count = spans.size();
    for (FocusSpan &span : spans)
        take(std::move(span));
    leftOut.append(QStringLiteral("%1 is damaged: SQLite could still read %2 of its spans through its table and "
                                  "indexes, and any others are only in that file.")
                       .arg(database.databasePath(), countText(count)));
    return true;
}

QString FocusHistoryStore::logLeftOutNote(const QString &databasePath, const QString &why)
{
    return QStringLiteral("The spans last committed to %1-wal are not shown: the history may only be read, and its "
                          "log can then only be read from a copy, which could not be made (%2).")
        .arg(databasePath, why);
}

namespace {

// A sentence naming the files `names` in `folder`: `one` for a single file, else `many`
// (each with %1 for the folder and %2 for the names).
QString filesNote(const QDir &folder, const QStringList &names, const char *one, const char *many)
{
    return QString::fromUtf8(names.size() == 1 ? one : many).arg(folder.path(), names.join(QStringLiteral(", ")));
}

// What stands under a kept carry's name besides the carried files themselves: anything
// but a regular file, and a log whose file is gone.
QStringList keptCarryLeftoverNotes(const QDir &folder, const QString &keptPattern)
{
    QStringList notes;
    // Something else under such a name (a link, a named pipe) is never read or followed.
    const QDir::Filters anything = QDir::AllEntries | QDir::System | QDir::Hidden;
    for (const QString &name : folder.entryList({keptPattern}, anything, QDir::Name)) {
        const QString path = folder.filePath(name);
        const std::optional<QString> what = nonRegularFileText(path);
        if (!what)
            continue;
        if (QFileInfo(path).isSymLink())
            notes.append(QStringLiteral("%1 %2: it has the name of a file of spans carried out of a damaged history, "
                                        "but is not read, and any spans it leads to are not shown.")
                             .arg(path, *what));
        else
            notes.append(QStringLiteral("%1 %2: it has the name of a file of spans carried out of a damaged history, "
                                        "but is not a file, and is not read.")
                             .arg(path, *what));
    }
    // A kept file's log whose file is gone holds the commits that never reached it.
    QStringList logs;
    for (const QString &log : folder.entryList({keptPattern + QStringLiteral("-wal")}, QDir::Files | QDir::Hidden
                                                   | QDir::NoSymLinks, QDir::Name)) {
        struct stat status {};
        const QString file = folder.filePath(log.chopped(4));
        if (QFileInfo(folder.filePath(log)).size() > 0 && ::lstat(QFile::encodeName(file).constData(), &status) != 0)
            logs.append(log);
    }
    if (!logs.isEmpty())
        notes.append(filesNote(folder, logs,
                               "The log of a file of spans carried out of a damaged history is still in %1, without "
                               "its file: %2; any spans committed to it that are not shown here are only there.",
                               "The logs of files of spans carried out of damaged histories are still in %1, without "
                               "their files: %2; any spans committed to them that are not shown here are only there."));
    return notes;
}

} // namespace

QStringList FocusHistoryStore::asideFilesNotes(const QString &databasePath, const FocusHistoryDatabase::Status &status)
{
    const QFileInfo database(databasePath);
    const QDir folder = database.absoluteDir();
    const auto named = [&](const QString &pattern) {
        return folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    };
    const auto note = [&](const QStringList &names, const char *one, const char *many) {
        return filesNote(folder, names, one, many);
    };
    const QString asidePattern = database.completeBaseName() + QStringLiteral(".unreadable-*.sqlite");
    const QStringList asideFiles = named(asidePattern);
    QStringList notes;

    // The one this start moved aside, or could not finish replacing, is told of in full
    // (movedAsideMessage, notRecordingMessage).
    QStringList names = asideFiles;
    QStringList toldOf = status.spansHeldIn;
    if (status.movedAside)
        toldOf.append(status.movedAside->path);
    for (const QString &path : std::as_const(toldOf))
        names.removeAll(QFileInfo(path).fileName());
    if (!names.isEmpty())
        notes.append(note(names,
                          "A history file moved aside earlier because it was damaged or could not be read is still "
                          "in %1: %2; any of its spans not shown here are only there.",
                          "History files moved aside earlier because they were damaged or could not be read are "
                          "still in %1: %2; any of their spans not shown here are only there."));

    // A log that went aside ahead of its file, which then did not follow. What was carried
    // of its commits may be in this history already: only the rest is there alone.
    QStringList logs = named(asidePattern + QStringLiteral("-wal"));
    logs.removeIf([&](const QString &log) { return asideFiles.contains(log.chopped(4)); });
    if (!logs.isEmpty())
        notes.append(note(logs,
                          "The log of a history file that was being moved aside is still in %1, without its file: "
                          "%2; any spans committed to it that are not shown here are only there.",
                          "The logs of history files that were being moved aside are still in %1, without their "
                          "files: %2; any spans committed to them that are not shown here are only there."));

    const QString keptPattern = FocusHistoryRepair(databasePath).keptCarryPattern();
    QStringList kept;
    QStringList unreadable;
    QStringList foreign;
    for (const QString &name : named(keptPattern)) {
        switch (FocusHistoryFileCheck::glance(folder.filePath(name))) {
        case FocusHistoryFileCheck::Glance::unreadable: unreadable.append(name); break;
        case FocusHistoryFileCheck::Glance::foreign: foreign.append(name); break;
        case FocusHistoryFileCheck::Glance::history:
        case FocusHistoryFileCheck::Glance::empty: kept.append(name); break;
        }
    }
    if (!kept.isEmpty())
        notes.append(note(kept,
                          "Spans carried out of a damaged history that could not be brought into this one are kept "
                          "in %1: %2; any of them not shown here are only there.",
                          "Spans carried out of damaged histories that could not be brought into this one are kept "
                          "in %1: %2; any of them not shown here are only there."));
    if (!unreadable.isEmpty())
        notes.append(note(unreadable,
                          "A file of spans carried out of a damaged history could not be read, and is kept as it "
                          "is in %1: %2; any spans in it that are not shown here are only there.",
                          "Files of spans carried out of damaged histories could not be read, and are kept as they "
                          "are in %1: %2; any spans in them that are not shown here are only there."));
    for (const QString &name : std::as_const(foreign))
        notes.append(QStringLiteral("%1 has the name of a file of spans carried out of a damaged history, but is not "
                                    "a history file: it is kept as it is, and not read.")
                         .arg(folder.filePath(name)));
    notes += keptCarryLeftoverNotes(folder, keptPattern);
    return notes;
}

QString FocusHistoryStore::cappedAfterMergingNote(qsizetype merged, qsizetype capped, int cap)
{
    const QString removed = capped == 1 ? QStringLiteral("its oldest span was")
                                        : QStringLiteral("its %1 oldest spans were").arg(countText(capped));
    return QStringLiteral("Bringing in %1 kept aside from a damaged history took the history past its limit of %2, "
                          "so %3 removed.")
        .arg(spansText(merged), spansText(cap), removed);
}

bool FocusHistoryStore::countDailyActivity(LoadedSpans &loaded, const Retention &retention, const CancelToken &stop)
{
    // The spans the retention keeps: the closed ones that end at the cut-off or later,
    // and the open ones, of which the newest `hardMaxCount`.
    const std::optional<Date> cutoff = retentionCutoff(retention.policy, retention.now);
    const auto survivesAge = [&](const FocusSpan &span) { return !cutoff || !span.endedAt || *span.endedAt >= *cutoff; };
    const qsizetype aged = std::count_if(loaded.spans.begin(), loaded.spans.end(), survivesAge);
    qsizetype overCap = std::max<qsizetype>(0, aged - std::max(retention.hardMaxCount, 0));
    bool counted = false;
    for (const FocusSpan &span : loaded.spans) {
        if (!survivesAge(span))
            continue;
        if (overCap > 0) {
            --overCap;
            continue;
        }
        // A span without a project id has it looked up on disk: over a long history
        // the count takes seconds.
        if (stop.isCancelled())
            return false;
        if (span.endedAt && loaded.daily->count(span))
            counted = true;
    }
    loaded.dailyCounted = counted;
    return true;
}

void FocusHistoryStore::adoptSpans(LoadedSpans loaded)
{
    m_spans = std::move(loaded.spans);
    m_spanKeys = std::move(loaded.keys);
    m_pathCounts = std::move(loaded.pathCounts);
    m_projectIDCounts = std::move(loaded.projectIDCounts);
    m_oldestClosedEndBound = loaded.oldestClosedEndBound;
    m_trackedProjectPathsCache.reset();
}

void FocusHistoryStore::finishLoading(LoadedSpans loaded, Date loadedAt)
{
    const bool inBackground = !m_loaded;
    const bool endedByQuit = loaded.endedByQuit;
    if (m_reading) {
        m_dataVersion = loaded.dataVersion;
        m_reading->currentAt = loadedAt;
    }
    std::optional<DailyProjectActivityStore::Counts> daily = std::move(loaded.daily);
    const bool dailyCounted = loaded.dailyCounted;
    const FocusHistoryDatabase::Status status = loaded.databaseStatus;
    const QStringList unwrittenIDs = std::move(loaded.unwrittenIDs);
    const QStringList pendingDeletionIDs = std::move(loaded.pendingDeletionIDs);
    QStringList leftOut = std::move(loaded.leftOut);
    adoptSpans(std::move(loaded));
    m_loaded = true;
    const bool writable = status.state != FocusHistoryDatabase::Status::State::unwritable
        && status.state != FocusHistoryDatabase::Status::State::leftDamaged;
    // A locked file gets the rows once the lock is gone; an unwritable one never: the
    // writer keeps them, and at quit they go to focus-history.json. So does a file whose
    // read a quit ended. Its daily file, maybe not read either, is left to the next start.
    if (m_writer && writable && !endedByQuit)
        m_writer->start(status.fileChecked);
    if (endedByQuit)
        m_dailyProjectActivityStore = nullptr;
    for (const QString &id : unwrittenIDs)
        markChanged(id);
    // Their spans were left out of the history; their rows wait for the writer.
    for (const QString &id : pendingDeletionIDs)
        m_pendingDeletedSpanIDs.insert(id);
    // Counted through the operations kept meanwhile: the session's first span, recorded
    // while a long history loaded, pushes out one more of the oldest at the cap.
    const qsizetype cappedBefore = m_cappedSpans;
    applyRetentionPolicy(loadedAt);
    persist();
    if (m_dailyProjectActivityStore) {
        if (daily && !m_dailyProjectActivityStore->isRead())
            m_dailyProjectActivityStore->takeCounts(std::move(*daily), dailyCounted);
        else
            m_dailyProjectActivityStore->ingestClosedSpansIfNeeded(m_spans);
    }
    for (const std::function<void()> &operation : std::exchange(m_deferredOperations, {}))
        operation();
    if (const qsizetype capped = m_cappedSpans - cappedBefore; status.mergedSpans > 0 && capped > 0)
        leftOut.append(cappedAfterMergingNote(status.mergedSpans, capped, m_hardMaxCount));
    if (inBackground && !endedByQuit) {
        emit focusHistoryDidChange();
        emit historyLoaded();
    }
    if (status.state == FocusHistoryDatabase::Status::State::leftDamaged)
        setLeftDamagedProblem(status.problem);
    setRecordingProblem(status.state == FocusHistoryDatabase::Status::State::unwritable ? std::optional(status.problem)
                                                                                       : std::nullopt);
    if (status.movedAside)
        setMovedAsideDatabase(status.movedAside);
    setLeftOutSpansNotes(std::move(leftOut));
}

void FocusHistoryStore::setLeftOutSpansNotes(QStringList notes)
{
    if (notes == m_leftOutSpansNotes)
        return;
    m_leftOutSpansNotes = std::move(notes);
    emit leftOutSpansChanged();
}

std::optional<QString> FocusHistoryStore::leftOutSpansMessage() const
{
    if (m_leftOutSpansNotes.isEmpty())
        return std::nullopt;
    return m_leftOutSpansNotes.join(u' ');
}

void FocusHistoryStore::setLeftDamagedProblem(std::optional<QString> problem)
{
    if (problem == m_leftDamagedProblem)
        return;
    m_leftDamagedProblem = std::move(problem);
    emit recordingProblemChanged();
}

std::optional<QString> FocusHistoryStore::leftDamagedMessage() const
{
    if (!m_leftDamagedProblem)
        return std::nullopt;
    return *m_leftDamagedProblem + QStringLiteral("; the sidebar application moves it aside when it next starts.");
}

void FocusHistoryStore::setRecordingProblem(std::optional<QString> problem)
{
    if (problem == m_recordingProblem)
        return;
    m_recordingProblem = std::move(problem);
    emit recordingProblemChanged();
}

std::optional<QString> FocusHistoryStore::notRecordingMessage() const
{
    if (!m_recordingProblem)
        return std::nullopt;
    return QStringLiteral("History is not being recorded: ") + *m_recordingProblem + u'.';
}

void FocusHistoryStore::setMovedAsideDatabase(std::optional<FocusHistoryDatabase::MovedAside> movedAside)
{
    if (movedAside == m_movedAsideDatabase)
        return;
    m_movedAsideDatabase = std::move(movedAside);
    emit movedAsideDatabaseChanged();
}

std::optional<QString> FocusHistoryStore::movedAsideMessage() const
{
    if (!m_movedAsideDatabase)
        return std::nullopt;
    const QString name = QFileInfo(m_movedAsideDatabase->path).fileName();
    const std::optional<qsizetype> carried = m_movedAsideDatabase->carriedSpans;
    if (!carried)
        return QStringLiteral("The history database could not be read and was moved aside as %1; a new one was made.")
            .arg(name);
    // Spans kept aside by an earlier replacement that the same start brought in.
    const qsizetype merged = m_movedAsideDatabase->mergedSpans;
    const QString mergedNote = merged == 0 ? QString()
                                           : QStringLiteral(" It also holds %1 brought in from spans kept aside when a "
                                                            "damaged history was replaced earlier.")
                                                 .arg(spansText(merged));
    // What it had removed stays removed only where the new file knows of it: where it could
    // not all be read, copies of what may have been removed are not taken in either.
    const std::optional<double> unreadBefore = m_movedAsideDatabase->removalsUnreadBefore;
    const QString removalsUnreadNote = !unreadBefore
        ? QString()
        : QStringLiteral(" What it had removed could not all be read, so copies of spans from before %1 that the new "
                         "one does not hold are not taken in.")
              .arg(QDateTime::fromSecsSinceEpoch(qint64(std::floor(*unreadBefore)), Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    // Only what SQLite reaches through the table and its indexes comes across: with the
    // table's upper pages damaged that is nothing, although the rows may still lie on its
    // leaves. The rest is in the file aside, which is named as where to look for it; but
    // where the carry read every row (its table's scan and its indexes agree) and every
    // row came across, nothing is.
    const std::optional<qsizetype> read = m_movedAsideDatabase->readSpans;
    if (m_movedAsideDatabase->readEveryRow && read == *carried)
        return QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; ").arg(name)
            + (*carried == 0 ? QStringLiteral("SQLite could read its table through, and it held no spans.")
                             : QStringLiteral("SQLite could still read every span of it, and a new one holds them all "
                                              "(%1).")
                                   .arg(spansText(*carried)))
            + mergedNote + removalsUnreadNote;
    if (*carried == 0 && read.value_or(0) == 0)
        return QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; SQLite "
                              "could read none of its spans through its table or indexes, so the new one starts "
                              "%2 and they are all still in %1.")
                   .arg(name, merged == 0 ? QStringLiteral("empty") : QStringLiteral("without them"))
            + mergedNote + removalsUnreadNote;
    // A row the new table would not take (a span without its text) stays behind.
    if (read && *read != *carried)
        return QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; SQLite "
                              "could still read %2 of it through its table and indexes, and a new one holds %3 of "
                              "them; any others are only in %1.")
                   .arg(name, spansText(*read), countText(*carried))
            + mergedNote + removalsUnreadNote;
    return QStringLiteral("The history database was damaged and was moved aside as %1, kept as it was; a new one "
                          "holds the %2 SQLite could still read through its table and indexes, and any others "
                          "are only in %1.")
               .arg(name, spansText(*carried))
        + mergedNote + removalsUnreadNote;
}

void FocusHistoryStore::takeReplacedDatabase(const FocusHistoryDatabase::Status &status)
{
    if (status.state == FocusHistoryDatabase::Status::State::unwritable) {
        setRecordingProblem(status.problem);
        return;
    }
    if (status.movedAside)
        setMovedAsideDatabase(status.movedAside);
    // Spans of this session's history that the damaged file no longer gave up: the new
    // file gets them from here.
    if (!m_closed && !m_spans.isEmpty())
        m_writer->submit(m_spans.toList(), {});
}

std::chrono::steady_clock::time_point FocusHistoryStore::quitDeadline()
{
    if (!m_quitDeadline)
        m_quitDeadline = std::chrono::steady_clock::now() + m_quitWriteWait;
    return *m_quitDeadline;
}

bool FocusHistoryStore::deferUntilLoaded(std::function<void()> operation)
{
    if (m_loaded)
        return false;
    m_deferredOperations.append(std::move(operation));
    return true;
}

void FocusHistoryStore::waitUntilLoaded()
{
    if (m_loaded)
        return;
    m_loading->waitForDone();
    // The result waits in the event queue of the loader, which lives on this thread.
    QCoreApplication::sendPostedEvents(m_loading.get(), QEvent::MetaCall);
}

FocusHistoryStore::~FocusHistoryStore()
{
    // A load under way (or waiting for a locked file) ends, so that it can be waited for.
    stopLoading();
}

void FocusHistoryStore::stopLoading()
{
    m_loadStop.cancel();
    m_database->interruptLockWaits();
}

Date FocusHistoryStore::currentTime() const
{
    return m_clock();
}

Date FocusHistoryStore::openSpanKnownUntil(Date now) const
{
    if (!m_reading || !m_reading->currentAt)
        return now;
    return std::min(now, *m_reading->currentAt);
}

const FrontTrimmedList<FocusSpan> &FocusHistoryStore::spans()
{
    syncFromDatabaseIfChanged();
    return m_spans;
}

// --- Keys and the span list ---

FocusHistoryStore::SpanKeys FocusHistoryStore::keysFor(const FocusSnapshot &snapshot)
{
    return {normalizedProjectID(snapshot.projectID), normalizedPath(snapshot.projectPath)};
}

void FocusHistoryStore::countKeys(const SpanKeys &keys, int delta)
{
    if (keys.path) {
        int &count = m_pathCounts[*keys.path];
        const bool wasKnown = count > 0;
        count += delta;
        if (count <= 0)
            m_pathCounts.remove(*keys.path);
        if (wasKnown != (count > 0))
            m_trackedProjectPathsCache.reset();
    }
    if (keys.projectID) {
        int &count = m_projectIDCounts[*keys.projectID];
        count += delta;
        if (count <= 0)
            m_projectIDCounts.remove(*keys.projectID);
    }
}

void FocusHistoryStore::noteEnd(const FocusSpan &span)
{
    if (span.endedAt && (!m_oldestClosedEndBound || *span.endedAt < *m_oldestClosedEndBound))
        m_oldestClosedEndBound = span.endedAt;
}

void FocusHistoryStore::appendSpan(FocusSpan span)
{
    SpanKeys keys = keysFor(span.startSnapshot);
    countKeys(keys, +1);
    noteEnd(span);
    m_spans.append(std::move(span));
    m_spanKeys.append(std::move(keys));
}

void FocusHistoryStore::replaceStartSnapshot(qsizetype index, const FocusSnapshot &snapshot)
{
    countKeys(m_spanKeys[index], -1);
    m_spanKeys[index] = keysFor(snapshot);
    countKeys(m_spanKeys[index], +1);
    m_spans[index].startSnapshot = snapshot;
    markChanged(m_spans[index].id);
}

void FocusHistoryStore::closeSpan(qsizetype index, Date endedAt, const QString &reason,
                                  const FocusSpanSnapshot &endSnapshot)
{
    FocusSpan &span = m_spans[index];
    // A clock set back since the span began: it ends where it began, never before.
    endedAt = std::max(endedAt, span.startedAt);
    span.endedAt = endedAt;
    span.endedBecause = reason;
    // An equal end snapshot is held once (see FocusSpan::fromJson).
    if (span.startSnapshot == endSnapshot)
        span.endSnapshot = span.startSnapshot;
    else
        span.endSnapshot = endSnapshot;
    if (!m_oldestClosedEndBound || endedAt < *m_oldestClosedEndBound)
        m_oldestClosedEndBound = endedAt;
    markChanged(span.id);
    if (m_dailyProjectActivityStore)
        m_dailyProjectActivityStore->ingestClosedSpan(span);
}

void FocusHistoryStore::resetSpans(QList<FocusSpan> spans)
{
    LoadedSpans loaded;
    for (FocusSpan &span : spans)
        loaded.append(std::move(span));
    adoptSpans(std::move(loaded));
}

void FocusHistoryStore::removeSpans(const std::function<bool(qsizetype)> &shouldRemove)
{
    FrontTrimmedList<FocusSpan> keptSpans;
    FrontTrimmedList<SpanKeys> keptKeys;
    std::vector<bool> removed(size_t(m_spans.size()), false);
    qsizetype removedCount = 0;
    m_oldestClosedEndBound.reset();
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        if (shouldRemove(i)) {
            removed[size_t(i)] = true;
            ++removedCount;
            continue;
        }
        noteEnd(m_spans[i]);
        keptSpans.append(std::move(m_spans[i]));
        keptKeys.append(std::move(m_spanKeys[i]));
    }
    // Counting down costs two hash look-ups a removed span; when most of the list goes
    // (a shorter retention), counting the kept ones afresh is far cheaper.
    if (removedCount > keptSpans.size()) {
        m_pathCounts.clear();
        m_projectIDCounts.clear();
        m_trackedProjectPathsCache.reset();
        for (const SpanKeys &keys : keptKeys)
            countKeys(keys, +1);
    } else {
        for (qsizetype i = 0; i < m_spans.size(); ++i) {
            if (removed[size_t(i)])
                countKeys(m_spanKeys[i], -1);
        }
    }
    // Between operations nothing is usually waiting to be written.
    if (!m_pendingDatabaseSpanIDs.isEmpty()) {
        for (qsizetype i = 0; i < m_spans.size(); ++i) {
            if (removed[size_t(i)])
                m_pendingDatabaseSpanIDs.remove(m_spans[i].id);
        }
    }
    if (m_recording == Recording::recordsFocus && removedCount > 0)
        m_droppedSpansUnannounced = true;
    retireSpans(std::exchange(m_spans, std::move(keptSpans)), std::exchange(m_spanKeys, std::move(keptKeys)),
                std::move(removed));
}

// A shorter retention may drop nearly all of 100,000 spans: listing their rows for the
// writer and freeing them (millions of small blocks) would hold up this thread for a
// good part of a second, so a worker does both. Rows of a dropped span handed over
// before are deleted after them, and no later write can name a dropped span again.
void FocusHistoryStore::retireSpans(FrontTrimmedList<FocusSpan> spans, FrontTrimmedList<SpanKeys> keys,
                                    std::vector<bool> removed)
{
    struct Retired {
        FrontTrimmedList<FocusSpan> spans;
        FrontTrimmedList<SpanKeys> keys;
        std::vector<bool> removed;
    };
    auto retired = std::make_shared<Retired>(Retired{std::move(spans), std::move(keys), std::move(removed)});
    FocusHistoryWriter *writer = m_writer.get();
    m_retiring->isBusy(); // forgets finished work
    m_retiring->work.append(QtConcurrent::run([retired = std::move(retired), writer]() mutable {
        if (writer) {
            QStringList deletedIDs;
            for (qsizetype i = 0; i < retired->spans.size(); ++i) {
                if (retired->removed[size_t(i)])
                    deletedIDs.append(retired->spans[i].id);
            }
            if (!deletedIDs.isEmpty())
                writer->submit({}, deletedIDs);
        }
        retired.reset();
    }));
}

void FocusHistoryStore::waitForRetiredSpans()
{
    m_retiring->waitForAll();
}

void FocusHistoryStore::removeFirstSpans(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        countKeys(m_spanKeys[i], -1);
    m_spans.removeFirst(count);
    m_spanKeys.removeFirst(count);
}

qsizetype FocusHistoryStore::rowOrderPosition(double startedAt, const QString &id) const
{
    const auto found = std::lower_bound(m_spans.begin(), m_spans.end(), startedAt,
                                        [&id](const FocusSpan &span, double start) {
                                            return FocusHistoryDatabase::rowOrderLess(span, start, id);
                                        });
    return found - m_spans.begin();
}

std::optional<qsizetype> FocusHistoryStore::rowIndex(double startedAt, const QString &id) const
{
    const qsizetype index = rowOrderPosition(startedAt, id);
    if (index < m_spans.size() && m_spans[index].id == id)
        return index;
    return std::nullopt;
}

bool FocusHistoryStore::removeRows(const QList<FocusHistoryDatabase::RowKey> &keys)
{
    // Rows the list does not hold (never decoded, or already pruned here) are passed over.
    QList<qsizetype> indexes;
    for (const auto &key : keys) {
        if (const auto index = rowIndex(key.startedAt, key.id))
            indexes.append(*index);
    }
    if (indexes.isEmpty())
        return false;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.last() == indexes.size() - 1) {
        // The oldest, as at the cap.
        removeFirstSpans(indexes.size());
    } else if (indexes.size() <= fewRowChanges) {
        for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
            countKeys(m_spanKeys[*it], -1);
            m_spans.remove(*it);
            m_spanKeys.remove(*it);
        }
    } else {
        removeSpans([&](qsizetype i) { return std::binary_search(indexes.cbegin(), indexes.cend(), i); });
    }
    return true;
}

bool FocusHistoryStore::upsertRows(QList<FocusSpan> spans)
{
    // `spans` come in the table's order. A span the list holds is replaced where it
    // stands; the others are inserted.
    bool changed = false;
    QList<FocusSpan> inserted;
    for (FocusSpan &span : spans) {
        const auto index = rowIndex(span.startedAt.secondsSince1970(), span.id);
        if (!index) {
            inserted.append(std::move(span));
            continue;
        }
        if (m_spans[*index] == span)
            continue;
        countKeys(m_spanKeys[*index], -1);
        m_spanKeys[*index] = keysFor(span.startSnapshot);
        countKeys(m_spanKeys[*index], +1);
        noteEnd(span);
        m_spans[*index] = std::move(span);
        changed = true;
    }
    if (inserted.isEmpty())
        return changed;

    if (m_spans.isEmpty() || FocusHistoryDatabase::rowOrderLess(m_spans.last(), inserted.first())) {
        // The usual case: the newest spans, after every span held.
        for (FocusSpan &span : inserted)
            appendSpan(std::move(span));
    } else if (inserted.size() <= fewRowChanges) {
        for (FocusSpan &span : inserted) {
            const qsizetype index = rowOrderPosition(span.startedAt.secondsSince1970(), span.id);
            SpanKeys keys = keysFor(span.startSnapshot);
            countKeys(keys, +1);
            noteEnd(span);
            m_spans.insert(index, std::move(span));
            m_spanKeys.insert(index, std::move(keys));
        }
    } else {
        FrontTrimmedList<FocusSpan> held = std::move(m_spans);
        FrontTrimmedList<SpanKeys> heldKeys = std::move(m_spanKeys);
        m_spans.clear();
        m_spanKeys.clear();
        qsizetype next = 0;
        for (FocusSpan &span : inserted) {
            for (; next < held.size() && FocusHistoryDatabase::rowOrderLess(held[next], span); ++next) {
                m_spans.append(std::move(held[next]));
                m_spanKeys.append(std::move(heldKeys[next]));
            }
            appendSpan(std::move(span));
        }
        for (; next < held.size(); ++next) {
            m_spans.append(std::move(held[next]));
            m_spanKeys.append(std::move(heldKeys[next]));
        }
    }
    return true;
}

QStringList FocusHistoryStore::trackedProjectPaths()
{
    if (!m_trackedProjectPathsCache) {
        QStringList paths = m_pathCounts.keys();
        paths.sort();
        m_trackedProjectPathsCache = std::move(paths);
    }
    return *m_trackedProjectPathsCache;
}

bool FocusHistoryStore::mayHoldProject(const std::optional<QString> &projectID,
                                       const std::optional<QString> &projectPath) const
{
    // Without a tracked path, snapshots without a path match too.
    if (!projectPath)
        return true;
    return m_pathCounts.contains(*projectPath) || (projectID && m_projectIDCounts.contains(*projectID));
}

// --- Recording ---

void FocusHistoryStore::markChanged(const QString &id)
{
    if (m_recording == Recording::recordsFocus) {
        m_pendingDatabaseSpanIDs.insert(id);
        m_pendingDeletedSpanIDs.remove(id);
    }
}

std::optional<SinceLastFocusSummary> FocusHistoryStore::recordFocusChange(const std::optional<FocusSnapshot> &from,
                                                                          const std::optional<FocusSnapshot> &to,
                                                                          const QString &enteredBecause, Date now)
{
    if (m_recording != Recording::recordsFocus)
        return std::nullopt;
    // Nothing to compare with yet: the summary comes when the history is in.
    if (deferUntilLoaded([=, this] { recordFocusChange(from, to, enteredBecause, now); }))
        return std::nullopt;
    const std::optional<FocusSnapshot> boundedFrom =
        from ? std::optional<FocusSnapshot>(from->boundedForHistoryStorage()) : std::nullopt;
    const std::optional<FocusSnapshot> boundedTo =
        to ? std::optional<FocusSnapshot>(to->boundedForHistoryStorage()) : std::nullopt;

    const bool lastIsOpen = !m_spans.isEmpty() && m_spans.last().isOpen();
    if (boundedTo && lastIsOpen && sameActiveSpan(m_spans.last().startSnapshot, *boundedTo)) {
        const qsizetype last = m_spans.size() - 1;
        if (m_spans[last].startSnapshot != *boundedTo) {
            replaceStartSnapshot(last, *boundedTo);
            persist();
        }
        return latestSummary(*boundedTo, now, m_spans[last].startedAt);
    }

    if (lastIsOpen) {
        const qsizetype last = m_spans.size() - 1;
        closeSpan(last, now, boundedTo ? QStringLiteral("focus_changed") : QStringLiteral("focus_cleared"),
                  boundedFrom ? FocusSpanSnapshot(*boundedFrom) : m_spans[last].startSnapshot);
    }
    if (!boundedTo) {
        persist();
        return std::nullopt;
    }
    // Computed before the new span exists, so the span just closed is part of the
    // history the new focus is compared with.
    auto result = latestSummary(*boundedTo, now, now);
    appendSpan(FocusSpan{newUuidString(), now, std::nullopt, enteredBecause, std::nullopt, *boundedTo, std::nullopt});
    markChanged(m_spans.last().id);
    trimIfNeeded(currentTime());
    persist();
    return result;
}

std::optional<SinceLastFocusSummary> FocusHistoryStore::refreshActiveFocus(const std::optional<FocusSnapshot> &snapshot)
{
    if (!snapshot)
        return std::nullopt;
    if (deferUntilLoaded([=, this] { refreshActiveFocus(snapshot); }))
        return std::nullopt;
    syncFromDatabaseIfChanged();
    const FocusSnapshot bounded = snapshot->boundedForHistoryStorage();
    const bool lastIsOpen = !m_spans.isEmpty() && m_spans.last().isOpen();
    if (lastIsOpen && m_recording == Recording::recordsFocus) {
        const qsizetype last = m_spans.size() - 1;
        const FocusSnapshot &start = m_spans[last].startSnapshot;
        const bool belongs = start.focusIdentifier && bounded.focusIdentifier
            ? sameFocusTarget(start, bounded)
            : sameFocusTarget(start, bounded) || sameTrackedProject(start, bounded);
        if (belongs && start != bounded) {
            replaceStartSnapshot(last, bounded);
            persist();
        }
    }
    const Date now = currentTime();
    const Date focusStart = lastIsOpen && sameActiveSpan(m_spans.last().startSnapshot, bounded)
        ? m_spans.last().startedAt
        : now;
    return latestSummary(bounded, now, focusStart);
}

void FocusHistoryStore::suspendActiveFocus(Date now, const QString &reason)
{
    if (deferUntilLoaded([=, this] { suspendActiveFocus(now, reason); }))
        return;
    if (m_recording != Recording::recordsFocus || m_spans.isEmpty() || !m_spans.last().isOpen())
        return;
    const qsizetype last = m_spans.size() - 1;
    closeSpan(last, now, reason, m_spans[last].endSnapshot.value_or(m_spans[last].startSnapshot));
    persist();
}

std::optional<SinceLastFocusSummary> FocusHistoryStore::resumeActiveFocus(const std::optional<FocusSnapshot> &snapshot,
                                                                          const QString &enteredBecause, Date now)
{
    if (m_recording != Recording::recordsFocus || !snapshot)
        return std::nullopt;
    if (deferUntilLoaded([=, this] { resumeActiveFocus(snapshot, enteredBecause, now); }))
        return std::nullopt;
    const FocusSnapshot bounded = snapshot->boundedForHistoryStorage();
    if (!m_spans.isEmpty() && m_spans.last().isOpen() && sameActiveSpan(m_spans.last().startSnapshot, bounded))
        return latestSummary(bounded, now, m_spans.last().startedAt);
    auto result = latestSummary(bounded, now, now);
    appendSpan(FocusSpan{newUuidString(), now, std::nullopt, enteredBecause, std::nullopt, bounded, std::nullopt});
    markChanged(m_spans.last().id);
    trimIfNeeded(currentTime());
    persist();
    return result;
}

void FocusHistoryStore::closeActiveSpan(const QString &reason, Date now)
{
    const auto deadline = quitDeadline();
    // Quitting does not wait for the load, nor for a locked file.
    if (!m_loaded)
        stopLoading();
    waitUntilLoaded();
    suspendActiveFocus(now, reason);
    if (m_writer && !m_closed) {
        persist();
        waitForRetiredSpans();
        m_writer->waitUntilWritten(deadline);
    }
    if (m_dailyProjectActivityStore && m_recording == Recording::recordsFocus)
        m_dailyProjectActivityStore->flush();
}

void FocusHistoryStore::close()
{
    if (m_closed)
        return;
    const auto deadline = quitDeadline();
    if (!m_loaded)
        stopLoading();
    waitUntilLoaded();
    if (m_writer) {
        persist();
        waitForRetiredSpans();
        m_writer->waitUntilWritten(deadline);
    }
    // A write or read still waiting for another process's lock gives up now.
    m_database->interruptLockWaits();
    if (m_writer) {
        m_writer->stop(deadline);
        // Carried out at the next start: the spans go into the database and the deleted
        // rows out of it, whatever retention that start has (a longer one would keep them).
        // What cannot be kept is lost with the process: said where no logging rule hides it.
        const QList<FocusSpan> spans = m_writer->unwrittenSpans();
        if (const std::optional<QString> error = keepInJSONFile(m_jsonPath, spans))
            writeToStandardError(notKeptLine(spans.size(), "focus span", *error));
        const QStringList deletions = m_writer->unwrittenDeletions();
        if (const std::optional<QString> error = PendingFocusSpanDeletions::keep(m_pendingDeletionsPath, deletions))
            writeToStandardError(notKeptLine(deletions.size(), "focus span deletion", *error));
    }
    if (m_reading) {
        // What waited for the file is not built at quit.
        m_reading->waiters.clear();
        m_reading->finishLook();
        m_database->closeReadState(m_reading->state);
    }
    m_database->closeConnections();
    m_closed = true;
}

bool FocusHistoryStore::flushDatabaseWrites()
{
    if (m_reading && m_reading->look)
        m_reading->look->waitForFinished(); // the next query takes its result in
    if (!m_writer)
        return true;
    waitUntilLoaded();
    persist();
    waitForRetiredSpans();
    return m_writer->flush();
}

bool FocusHistoryStore::hasPendingDatabaseWrite() const
{
    return !m_pendingDatabaseSpanIDs.isEmpty() || !m_pendingDeletedSpanIDs.isEmpty() || m_retiring->isBusy()
        || (m_writer && m_writer->hasUnwrittenChanges());
}

// --- Retention and writing ---

bool FocusHistoryStore::trimIfNeeded(Date now)
{
    const FocusHistoryRetentionPolicy policy = loadRetentionPolicy(m_userDefaults);
    const std::optional<Date> cutoff = retentionCutoff(policy, now);
    const qsizetype before = m_spans.size();
    if (cutoff && m_oldestClosedEndBound && *m_oldestClosedEndBound < *cutoff) {
        removeSpans([&](qsizetype i) { return m_spans[i].endedAt && *m_spans[i].endedAt < *cutoff; });
    }
    if (m_spans.size() > m_hardMaxCount) {
        // The oldest go; removing them from the front keeps this cheap at the cap, where
        // every new span pushes one out.
        const qsizetype excess = m_spans.size() - m_hardMaxCount;
        m_cappedSpans += excess;
        if (m_recording == Recording::recordsFocus) {
            for (qsizetype i = 0; i < excess; ++i) {
                m_pendingDatabaseSpanIDs.remove(m_spans[i].id);
                m_pendingDeletedSpanIDs.insert(m_spans[i].id);
            }
        }
        removeFirstSpans(excess);
    }
    return m_spans.size() != before;
}

void FocusHistoryStore::applyRetentionPolicy(Date now)
{
    if (deferUntilLoaded([=, this] { applyRetentionPolicy(now); }))
        return;
    if (!trimIfNeeded(now))
        return;
    if (m_recording == Recording::recordsFocus)
        persist();
    else
        emit focusHistoryDidChange();
}

void FocusHistoryStore::persist()
{
    if (m_recording != Recording::recordsFocus)
        return;
    // The rows of spans dropped in bulk are already on their way (removeSpans).
    const bool dropped = std::exchange(m_droppedSpansUnannounced, false);
    if (m_pendingDatabaseSpanIDs.isEmpty() && m_pendingDeletedSpanIDs.isEmpty()) {
        if (dropped)
            emit focusHistoryDidChange();
        return;
    }
    // Pending spans are nearly always the newest, so look for them from the end.
    QList<FocusSpan> changed;
    qsizetype remaining = m_pendingDatabaseSpanIDs.size();
    for (qsizetype i = m_spans.size() - 1; i >= 0 && remaining > 0; --i) {
        if (m_pendingDatabaseSpanIDs.contains(m_spans[i].id)) {
            changed.prepend(m_spans[i]);
            --remaining;
        }
    }
    m_pendingDatabaseSpanIDs.clear();
    if (!changed.isEmpty() || !m_pendingDeletedSpanIDs.isEmpty()) {
        // The writer keeps what a failed write held and sends it with the next one.
        m_writer->submit(std::move(changed),
                         QStringList(m_pendingDeletedSpanIDs.cbegin(), m_pendingDeletedSpanIDs.cend()));
        m_pendingDeletedSpanIDs.clear();
    } else if (!dropped) {
        return;
    }
    emit focusHistoryDidChange();
}

void FocusHistoryStore::syncFromDatabaseIfChanged()
{
    if (m_recording != Recording::readsOnly || m_closed || !m_loaded)
        return;
    if (m_reading->look && !m_reading->look->isFinished())
        return;
    takeInFinishedLook();
    startLook();
}

bool FocusHistoryStore::takeInFinishedLook()
{
    DatabaseReading &reading = *m_reading;
    if (!reading.look || !reading.look->isFinished())
        return false;
    DatabaseReading::Look look = reading.look->takeResult();
    reading.look.reset();
    reading.looksTakenIn = reading.looksStarted;
    // A look that reached the file holds the history as it stood then.
    if (look.version)
        reading.currentAt = look.askedAt;
    // A failed read leaves the version behind, so the next look reads again; after a
    // new file came, whose versions count apart from the old one's, in any case.
    if (look.changes) {
        m_dataVersion = look.version;
        applyDatabaseChanges(std::move(*look.changes));
    } else if (look.fileReplaced) {
        m_dataVersion.reset();
    }
    return true;
}

void FocusHistoryStore::startLook()
{
    DatabaseReading &reading = *m_reading;
    ++reading.looksStarted;
    // The version is taken before the read: a commit during the read moves it again,
    // and a later look reads once more. A file put in place of the one read (the
    // application replaced a damaged one) is read whole against the rows held.
    reading.look = QtConcurrent::run(&reading.pool, [database = m_database.get(), state = &reading.state,
                                                     known = m_dataVersion, askedAt = currentTime()] {
        DatabaseReading::Look look;
        look.askedAt = askedAt;
        look.fileReplaced = database->followReplacedFile(*state);
        look.version = database->dataVersion();
        if (look.version && (look.fileReplaced || look.version != known))
            look.changes = database->readChanges(*state);
        return look;
    });
    reading.watcher.setFuture(*reading.look);
}

void FocusHistoryStore::lookFinished()
{
    if (m_closed)
        return;
    DatabaseReading &reading = *m_reading;
    // A query may have taken this look in already, and started the next.
    takeInFinishedLook();
    QList<DatabaseReading::Waiter> served;
    QList<DatabaseReading::Waiter> waiting;
    for (DatabaseReading::Waiter &waiter : reading.waiters)
        (waiter.look <= reading.looksTakenIn ? served : waiting).append(std::move(waiter));
    reading.waiters = std::move(waiting);
    if (!reading.waiters.isEmpty() && !reading.look)
        startLook();
    for (const DatabaseReading::Waiter &waiter : std::as_const(served)) {
        if (waiter.context)
            waiter.then();
    }
}

void FocusHistoryStore::whenCurrent(QObject *context, std::function<void()> then)
{
    // A quit builds nothing more.
    if (m_closed || m_loadStop.isCancelled())
        return;
    // The history in memory is ahead of the file in the process that records it.
    if (!m_reading) {
        then();
        return;
    }
    if (!m_loaded) {
        deferUntilLoaded([this, context = QPointer<QObject>(context), then = std::move(then)] {
            if (context)
                whenCurrent(context, then);
        });
        return;
    }
    DatabaseReading &reading = *m_reading;
    // A look under way may have read the file before this call: the one after it counts.
    reading.waiters.append({reading.looksStarted + 1, context, std::move(then)});
    if (!reading.look || reading.look->isFinished())
        syncFromDatabaseIfChanged();
}

void FocusHistoryStore::applyDatabaseChanges(FocusHistoryDatabase::Changes changes)
{
    if (changes.isEmpty())
        return;
    QList<FocusHistoryDatabase::RowKey> closed;
    for (FocusSpan &span : changes.upserted) {
        span.endAtStartWhereEarlier();
        if (span.endedAt)
            closed.append({span.startedAt.secondsSince1970(), span.id});
    }
    bool changed = removeRows(changes.removed);
    changed = upsertRows(std::move(changes.upserted)) || changed;
    changed = trimIfNeeded(currentTime()) || changed;
    if (m_dailyProjectActivityStore) {
        // Spans counted before are passed over by id; the ones just closed are counted.
        for (const auto &key : std::as_const(closed)) {
            if (const auto index = rowIndex(key.startedAt, key.id))
                m_dailyProjectActivityStore->ingestClosedSpan(m_spans[*index]);
        }
    }
    if (changed)
        emit focusHistoryDidChange();
}

} // namespace qm
