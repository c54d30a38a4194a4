#pragma once

#include "base/cancel_token.h"
#include "models/daily_project_activity_record.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace qm {

// What daily-project-activity.json holds: the records, one per project and day, and the
// ids of the spans counted into them. Over a long history that is tens of thousands of
// records and a hundred thousand ids, megabytes whose parse as one JSON document no quit
// could end (on a busy machine it kept a quit during the start waiting for seconds).
struct DailyProjectActivityFile {
    QList<DailyProjectActivityRecord> records;
    QStringList ingestedSpanIDs;

    // The file's contents; nothing when the bytes do not decode (a record or an id of
    // the wrong shape fails the whole file), or once `stop` is cancelled. A file as
    // DailyProjectActivityStore writes it ({"ingestedSpanIDs":[...],"records":[...]},
    // compact) is read in blocks, `stop` looked at between them; one of any other shape
    // (an older version's, a hand edit) is parsed whole, to the same result.
    static std::optional<DailyProjectActivityFile> decode(const QByteArray &bytes,
                                                          const CancelToken &stop = CancelToken());

    // Test seam: while one is alive, the read in blocks calls `between(readSoFar)` on the
    // reading thread just before each look at `stop` (before each block of ids and of
    // records), so that a test can cancel at a known point, as a quit may come.
    class BlockWatch {
    public:
        explicit BlockWatch(std::function<void(const DailyProjectActivityFile &readSoFar)> between);
        ~BlockWatch();
        BlockWatch(const BlockWatch &) = delete;
        BlockWatch &operator=(const BlockWatch &) = delete;

    private:
        std::function<void(const DailyProjectActivityFile &)> m_between;
    };
};

} // namespace qm
