#include "history/daily_project_activity_store.h"

#include "base/local_calendar.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/release_off_thread.h"
#include "base/standardized_path.h"
#include "history/daily_project_activity_file.h"
#include "models/json_text.h"
#include "writable/project_local_state.h"
#include "writable/writable_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <utility>

namespace qm {

namespace {

std::optional<QString> normalizedProjectID(const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    const QString trimmed = id->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool isDecodable(const QByteArray &bytes)
{
    return DailyProjectActivityFile::decode(bytes).has_value();
}

// The file is checked again before every write, not only at load, unless it is still as
// this process left it: one spoiled while the program runs (a hand edit, another
// program, a disk error) is kept aside as well. One that could not be read at load goes
// aside even when it reads well by now (its mode given back, say): the counts were made
// without its days.
std::optional<QString> writeState(const QString &filePath, const QHash<QString, DailyProjectActivityRecord> &recordsByID,
                                  const QSet<QString> &ingestedSpanIDs, bool unreadAtLoad)
{
    const auto keeps = [unreadAtLoad](const QByteArray &bytes) { return !unreadAtLoad && isDecodable(bytes); };
    return writeDataFileKeepingUnreadable(
        filePath, DailyProjectActivityStore::encodedState(recordsByID, ingestedSpanIDs), keeps, Date::now());
}

} // namespace

QByteArray DailyProjectActivityStore::encodedState(const QHash<QString, DailyProjectActivityRecord> &recordsByID,
                                                   const QSet<QString> &ingestedSpanIDs)
{
    // Written as text, not through a QJsonObject: over a long history that document took
    // ten times as long to build and write out as the text, and a quit waits for it.
    QByteArray text;
    text.reserve(64 + ingestedSpanIDs.size() * 40 + recordsByID.size() * 256);
    text += "{\"ingestedSpanIDs\":";
    appendCompactJsonStringArray(text, ingestedSpanIDs);
    text += ",\"records\":[";
    bool first = true;
    for (const DailyProjectActivityRecord &record : recordsByID) {
        if (!std::exchange(first, false))
            text += ',';
        record.appendCompactJson(text);
    }
    text += "]}";
    return text;
}

DailyProjectActivityStore::Counts DailyProjectActivityStore::Counts::read(const QString &filePath)
{
    return *read(filePath, CancelToken());
}

std::optional<DailyProjectActivityStore::Counts> DailyProjectActivityStore::Counts::read(const QString &filePath,
                                                                                        const CancelToken &stop)
{
    Counts counts;
    std::optional<DailyProjectActivityFile> state;
    // Looked at between the steps that each take a good part of a second over a long
    // history (under load), and within them: the ids' scan, the decoding, the sets built.
    const FileContents contents = readDataFile(filePath, [&state, &stop](const QByteArray &bytes) {
        state = stop.isCancelled() ? std::nullopt : DailyProjectActivityFile::decode(bytes, stop);
        return state.has_value();
    });
    // What a quit cut short is freed apart: the quit does not wait for it.
    const auto cancelled = [&] {
        releaseOffThread(std::pair(std::move(state), std::move(counts)));
        return std::nullopt;
    };
    if (stop.isCancelled())
        return cancelled();
    if (contents.status == FileContents::Status::missing)
        return counts;
    if (!state) {
        // It may hold days the focus history no longer has: the first write keeps it aside.
        counts.unreadFileInPlace = true;
        return counts;
    }
    // A file that repeats a record id keeps the last of them.
    for (const DailyProjectActivityRecord &record : state->records)
        counts.recordsByID.insert(record.id(), record);
    counts.ingestedSpanIDs.reserve(state->ingestedSpanIDs.size());
    for (qsizetype i = 0; i < state->ingestedSpanIDs.size(); ++i) {
        if (i % 4096 == 0 && stop.isCancelled())
            return cancelled();
        if (const auto uuid = normalizedUuidString(state->ingestedSpanIDs[i]))
            counts.ingestedSpanIDs.insert(*uuid);
    }
    return counts;
}

DailyProjectActivityStore::DailyProjectActivityStore(QString filePath, Writes writes, int writeDelayMilliseconds,
                                                     QObject *parent, Reading reading)
    : QObject(parent), m_filePath(std::move(filePath)), m_writes(writes)
{
    m_writePool.setMaxThreadCount(1);
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMilliseconds);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { write(); });
    if (reading == Reading::atOnce)
        readIfNeeded();
}

void DailyProjectActivityStore::readIfNeeded()
{
    if (m_read)
        return;
    takeCounts(Counts::read(m_filePath), false);
}

void DailyProjectActivityStore::takeCounts(Counts counts, bool counted)
{
    m_counts = std::move(counts);
    m_unreadFileInPlace = m_counts.unreadFileInPlace;
    m_read = true;
    if (counted)
        writeNow();
}

DailyProjectActivityStore::~DailyProjectActivityStore()
{
    flush();
}

DailyProjectActivityStore &DailyProjectActivityStore::shared(Writes writes, Reading reading)
{
    static DailyProjectActivityStore *store = [writes, reading] {
        auto *created =
            new DailyProjectActivityStore(defaultFilePath(), writes, defaultWriteDelayMilliseconds, nullptr, reading);
        // A change still waiting for its write goes out when the application ends. Not at
        // aboutToQuit: the quit's own work closes the last span and flushes after it, and
        // a flush there wrote the whole file once more just before.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { DailyProjectActivityStore::shared().flush(); });
        return created;
    }();
    return *store;
}

QString DailyProjectActivityStore::defaultFilePath()
{
    return QuillmarshStoragePaths::quillmarshDirectoryPath() + QStringLiteral("/daily-project-activity.json");
}

QList<DailyProjectActivityStore::Piece> DailyProjectActivityStore::splitSpan(Date startedAt, Date endedAt)
{
    QList<Piece> pieces;
    if (!(endedAt > startedAt))
        return pieces;
    Date cursor = startedAt;
    while (cursor < endedAt) {
        const DateInterval day = LocalCalendar::dayInterval(cursor);
        if (!(day.end > cursor))
            break;
        const Date pieceEnd = std::min(day.end, endedAt);
        const double duration = std::max(0.0, pieceEnd.secondsSince(cursor));
        if (duration > 0)
            pieces.append({day.start, duration});
        cursor = pieceEnd;
    }
    return pieces;
}

namespace {

// The CountWatch alive, if any.
std::atomic<const std::function<void()> *> g_countWatch = nullptr;

} // namespace

DailyProjectActivityStore::CountWatch::CountWatch(std::function<void()> counting) : m_counting(std::move(counting))
{
    g_countWatch.store(&m_counting, std::memory_order_release);
}

DailyProjectActivityStore::CountWatch::~CountWatch()
{
    g_countWatch.store(nullptr, std::memory_order_release);
}

bool DailyProjectActivityStore::Counts::count(const FocusSpan &span)
{
    if (const auto *watch = g_countWatch.load(std::memory_order_acquire))
        (*watch)();
    if (!span.endedAt)
        return false;
    const FocusSnapshot &start = span.startSnapshot;
    if (!start.projectPath || start.projectPath->isEmpty())
        return false;
    // Checked before the path work: at start every retained span passes through here.
    if (ingestedSpanIDs.contains(span.id))
        return false;
    const QString path = standardizedPath(*start.projectPath);
    std::optional<QString> projectID = normalizedProjectID(start.projectID);
    if (!projectID)
        projectID = ProjectLocalState::currentProjectID(path);
    const QString identity = projectID.value_or(path);

    for (const Piece &piece : splitSpan(span.startedAt, *span.endedAt)) {
        const QString dayKey = LocalCalendar::dayKey(piece.dayStart);
        const QString key = dayKey + u'|' + identity;
        const QString pathKey = dayKey + u'|' + path;
        std::optional<DailyProjectActivityRecord> record;
        if (auto found = recordsByID.find(key); found != recordsByID.end()) {
            record = *found;
            recordsByID.erase(found);
        } else if (pathKey != key) {
            // A record made while the project had no known id moves to the id key.
            if (auto byPath = recordsByID.find(pathKey); byPath != recordsByID.end()) {
                record = *byPath;
                recordsByID.erase(byPath);
            }
        }
        if (!record)
            record = DailyProjectActivityRecord{dayKey, path, projectID};
        record->projectPath = path;
        record->projectID = projectID;
        record->totalFocusedSeconds += piece.duration;
        record->focusSpanCount += 1;
        if (!record->lastFocusedAt || *record->lastFocusedAt < span.startedAt) {
            record->lastFocusedAt = span.startedAt;
            record->lastSessionName = start.sessionName;
            record->lastPaneID = start.paneID;
        }
        if (!record->lastUnfocusedAt || *record->lastUnfocusedAt < *span.endedAt)
            record->lastUnfocusedAt = span.endedAt;
        recordsByID.insert(key, *record);
    }
    ingestedSpanIDs.insert(span.id);
    return true;
}

bool DailyProjectActivityStore::ingestClosedSpan(const FocusSpan &span)
{
    readIfNeeded();
    if (!m_counts.count(span))
        return false;
    if (m_writes == Writes::duringRun)
        m_writeTimer.start();
    return true;
}

void DailyProjectActivityStore::writeNow()
{
    if (m_writes == Writes::never)
        return;
    m_writeTimer.stop();
    write();
}

void DailyProjectActivityStore::flush()
{
    if (m_writeTimer.isActive()) {
        m_writeTimer.stop();
        write();
    }
    m_writePool.waitForDone();
}

void DailyProjectActivityStore::write()
{
    // Over a long history the file holds the id of every counted span, megabytes that
    // the main thread should not wait for: it is written on a thread of its own, from
    // copies that share the containers' data (the next change detaches them, usually
    // long after the write has ended).
    const quint64 generation = ++m_writeGeneration;
    m_writePool.start([this, generation, records = m_counts.recordsByID, ids = m_counts.ingestedSpanIDs] {
        // A newer state queued behind this one makes this one moot.
        if (generation != m_writeGeneration.load())
            return;
        const std::optional<QString> error = writeState(m_filePath, records, ids, m_unreadFileInPlace);
        if (!error)
            m_unreadFileInPlace = false;
        const std::lock_guard lock(m_lastWriteErrorMutex);
        m_lastWriteError = error;
    });
}

std::optional<QString> DailyProjectActivityStore::lastWriteError() const
{
    const std::lock_guard lock(m_lastWriteErrorMutex);
    return m_lastWriteError;
}

DailyProjectActivitySnapshot DailyProjectActivityStore::snapshot(Date dayContaining) const
{
    DailyProjectActivitySnapshot result{LocalCalendar::dayKey(dayContaining), {}};
    for (const DailyProjectActivityRecord &record : m_counts.recordsByID) {
        if (record.dayKey == result.dayKey)
            result.records.append(record);
    }
    sortDailyProjectActivityRecords(result.records);
    return result;
}

} // namespace qm
