#pragma once

#include "models/daily_project_activity_record.h"
#include "models/focus_span.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <atomic>

namespace qm {

// Focused time per project and local calendar day, from closed focus spans, kept in
// daily-project-activity.json together with the ids of the spans already counted.
//
// The file follows memory during the run: every span counted while running schedules
// a debounced, atomic write on a thread of its own, so a long session that ends in a
// crash loses nothing (the spans the focus history may prune or cap away before the
// next start are counted already). A store that does not write during the run (the
// background service, which records no focus) keeps what it counts in memory only.
class DailyProjectActivityStore : public QObject {
    Q_OBJECT
public:
    enum class Writes { duringRun, atStartOnly };
    static constexpr int defaultWriteDelayMilliseconds = 2000;

    DailyProjectActivityStore(QString filePath, Writes writes = Writes::duringRun,
                              int writeDelayMilliseconds = defaultWriteDelayMilliseconds, QObject *parent = nullptr);
    ~DailyProjectActivityStore() override;

    // The process's store over ~/.quillmarsh/daily-project-activity.json, created on first
    // use with the given write mode (later calls ignore it).
    static DailyProjectActivityStore &shared(Writes writes = Writes::duringRun);
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    // The start-up catch-up: counts every closed span not counted yet and writes the file
    // at once when any was.
    template <typename Spans = QList<FocusSpan>>
    void ingestClosedSpansIfNeeded(const Spans &spans)
    {
        bool counted = false;
        for (const FocusSpan &span : spans) {
            if (span.endedAt && count(span))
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

    const QHash<QString, DailyProjectActivityRecord> &recordsByID() const { return m_recordsByID; }
    const QSet<QString> &ingestedSpanIDs() const { return m_ingestedSpanIDs; }

    // The pieces of [start, end) cut at local midnights: (day start, seconds).
    struct Piece {
        Date dayStart;
        double duration = 0;
        bool operator==(const Piece &) const = default;
    };
    static QList<Piece> splitSpan(Date startedAt, Date endedAt);

private:
    bool count(const FocusSpan &span);
    void writeNow();
    // Writes the current state on the write thread; returns at once.
    void write();

    QString m_filePath;
    Writes m_writes;
    QHash<QString, DailyProjectActivityRecord> m_recordsByID;
    QSet<QString> m_ingestedSpanIDs;
    QTimer m_writeTimer;
    // The file was there but could not be read or decoded; only the write thread clears it.
    bool m_unreadFileInPlace = false;
    std::atomic<quint64> m_writeGeneration = 0;
    QThreadPool m_writePool; // one thread, so the writes keep their order
};

} // namespace qm
