#pragma once

#include "base/cancel_token.h"
#include "models/daily_project_activity_record.h"
#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

// Focused time per project and local calendar day, from closed focus spans, kept in
// daily-project-activity.json together with the ids of the spans already counted.
//
// The file follows memory during the run: every span counted while running schedules
// a debounced, atomic write on a thread of its own, so a long session that ends in a
// crash loses nothing (the spans the focus history may prune or cap away before the
// next start are counted already). Only the process that records the history writes the
// file: a store that never writes (the background service's) keeps what it counts in
// memory only. Its counts were read at its start, and the application counts on beside
// it, so a file written from them would take the application's newer spans out of it.
//
// Over a long history the file holds a hundred thousand span ids: a store made with
// Reading::later leaves it to the focus history's load on a worker, which reads it,
// counts the spans not counted yet and hands the result over (takeCounts). Until then
// the store answers from nothing counted.
class DailyProjectActivityStore : public QObject {
    Q_OBJECT
public:
    enum class Writes { duringRun, never };
    enum class Reading { atOnce, later };
    static constexpr int defaultWriteDelayMilliseconds = 2000;

    // What the store has counted, as plain values that any thread can build.
    struct Counts {
        QHash<QString, DailyProjectActivityRecord> recordsByID;
        QSet<QString> ingestedSpanIDs;
        // The file was there but could not be read or decoded.
        bool unreadFileInPlace = false;

        // The file's counts; none when it is missing or unreadable.
        static Counts read(const QString &filePath);
        // The same, ended soon after `stop` is cancelled (a quit during the start's load,
        // where the file is megabytes): nothing then, as the counts are not all in.
        static std::optional<Counts> read(const QString &filePath, const CancelToken &stop);
        // Counts one closed span; true when it was counted now.
        bool count(const FocusSpan &span);
    };
    // Test seam: while one is alive, every Counts::count calls `counting()` first, on the
    // counting thread, so that a test can hold a count at a known point (as a quit may
    // find it).
    class CountWatch {
    public:
        explicit CountWatch(std::function<void()> counting);
        ~CountWatch();
        CountWatch(const CountWatch &) = delete;
        CountWatch &operator=(const CountWatch &) = delete;

    private:
        std::function<void()> m_counting;
    };

    DailyProjectActivityStore(QString filePath, Writes writes = Writes::duringRun,
                              int writeDelayMilliseconds = defaultWriteDelayMilliseconds, QObject *parent = nullptr,
                              Reading reading = Reading::atOnce);
    ~DailyProjectActivityStore() override;

    // The process's store over ~/.quillmarsh/daily-project-activity.json, created on first
    // use with the given modes (later calls ignore them).
    static DailyProjectActivityStore &shared(Writes writes = Writes::duringRun, Reading reading = Reading::atOnce);
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }
    // False while the file is left for takeCounts.
    bool isRead() const { return m_read; }
    // Takes counts read and brought up to date elsewhere, in place of reading the file;
    // `counted` says that spans were counted since the file was read (a store that writes
    // then writes it at once).
    void takeCounts(Counts counts, bool counted);

    // The start-up catch-up: counts every closed span not counted yet and writes the file
    // at once when any was (a store that writes).
    template <typename Spans = QList<FocusSpan>>
    void ingestClosedSpansIfNeeded(const Spans &spans)
    {
        readIfNeeded();
        bool counted = false;
        for (const FocusSpan &span : spans) {
            if (span.endedAt && m_counts.count(span))
                counted = true;
        }
        if (counted)
            writeNow();
    }
    // Counts one closed span; true when it was counted now. Schedules a write when the
    // store writes during the run.
    bool ingestClosedSpan(const FocusSpan &span);
    // The records of the local day that contains the date, in display order.
    DailyProjectActivitySnapshot snapshot(Date dayContaining) const;

    // Writes a scheduled change now and waits until the file is written (for shutdown).
    void flush();
    bool hasPendingWrite() const { return m_writeTimer.isActive(); }
    // Why the last write failed (the file then holds what it held before); nothing after
    // one that succeeded. Call flush() first to see the newest write's outcome.
    std::optional<QString> lastWriteError() const;

    const QHash<QString, DailyProjectActivityRecord> &recordsByID() const { return m_counts.recordsByID; }
    const QSet<QString> &ingestedSpanIDs() const { return m_counts.ingestedSpanIDs; }

    // The pieces of [start, end) cut at local midnights: (day start, seconds).
    struct Piece {
        Date dayStart;
        double duration = 0;
        bool operator==(const Piece &) const = default;
    };
    static QList<Piece> splitSpan(Date startedAt, Date endedAt);

    // The file's bytes for these counts: the compact JSON of {"ingestedSpanIDs": [...],
    // "records": [...]}, as QJsonDocument would write it.
    static QByteArray encodedState(const QHash<QString, DailyProjectActivityRecord> &recordsByID,
                                   const QSet<QString> &ingestedSpanIDs);

private:
    void readIfNeeded();
    void writeNow();
    // Writes the current state on the write thread; returns at once.
    void write();

    QString m_filePath;
    Writes m_writes;
    Counts m_counts;
    bool m_read = false;
    QTimer m_writeTimer;
    // The file was there but could not be read or decoded; only the write thread clears it.
    bool m_unreadFileInPlace = false;
    std::atomic<quint64> m_writeGeneration = 0;
    mutable std::mutex m_lastWriteErrorMutex;
    std::optional<QString> m_lastWriteError; // set on the write thread
    QThreadPool m_writePool; // one thread, so the writes keep their order
};

} // namespace qm
