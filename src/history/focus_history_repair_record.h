#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

namespace qm {

// What a replacement of a damaged focus history writes down before it moves anything
// ("focus-history.replacing.json"): the name the damaged file goes to, and what the
// damaged file, its log, its log's index and the carried file were, so that a later start
// acts on them only while they are still those files. A record is read like any other
// input: one that does not decode, or whose values are out of range, is no record.
struct FocusHistoryRepairRecord {
    // A regular file as it stood: which file (inode) and how long. A history that nothing
    // writes keeps both while a replacement is under way. The device is written down too,
    // but not compared: its number may change at the next boot (the order file systems
    // are mounted or devices found in), and the record has to outlive a power cut. A file
    // system may give a freed inode number to the next file made, so a match is only a
    // hint: what a file is (damaged, whole) is checked before anything acts on it.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        bool operator==(const FileStamp &) const = default;

        bool isSameFileAs(const std::optional<FileStamp> &other) const
        {
            return other && inode == other->inode && size == other->size;
        }
        // The file at `path` itself, not a link's target; nothing when it is not a
        // regular file or cannot be looked at.
        static std::optional<FileStamp> of(const QString &path);
        // Whether the regular file at `path` is the one `stamp` names.
        static bool matches(const QString &path, const std::optional<FileStamp> &stamp);
    };

    QString asideName; // "focus-history.unreadable-<UTC time>.sqlite", beside the history
    // What the damaged file and its companions were when the record was written. A record
    // left by an earlier version holds none of them (see isFromEarlierVersion).
    std::optional<FileStamp> damaged;
    std::optional<FileStamp> log;
    std::optional<FileStamp> logIndex;
    // The carried file, when the readable rows were carried into one; nothing when the
    // file goes aside as it is (not a database, another program's).
    std::optional<FileStamp> carry;
    // An earlier version's record wrote whether rows were carried, and nothing of the files.
    bool carriesRows = false;
    // How many rows SQLite could still read from the damaged file for the carried one;
    // only told, never counted with.
    std::optional<qint64> readRows;
    // Whether SQLite read every row of the damaged file for the carried one (its scan of the
    // table came to its end, with the log's commits, and its indexes list no row that was not
    // read: FocusSpanRowSalvage::Result::readThrough): then no span is only in the file aside.
    // Only told, like readRows; false where unknown.
    bool readEveryRow = false;
    // When not every id of what the damaged file's history removed could be read: the
    // moment (seconds since 1970) the carried file remembers, before which any span it does
    // not hold may have been removed. Only told, like readRows.
    std::optional<double> removalsUnreadBefore;

    bool isFromEarlierVersion() const { return !damaged.has_value(); }

    QByteArray toJson() const;
    // Nothing unless the text is a record naming a file beside the history whose name
    // starts with `asidePrefix` ("focus-history.unreadable-").
    static std::optional<FocusHistoryRepairRecord> fromJson(const QByteArray &bytes, const QString &asidePrefix);
};

} // namespace qm
