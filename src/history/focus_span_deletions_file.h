#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// A JSON array of focus span ids: the form of focus-history.pending-deletions.json, the
// rows a session dropped (a shorter retention, the cap) but ended before it could delete.

// Every id of the file, or nothing when it cannot be read or is not an array of strings
// (then it is not acted on: it may hold ids this version cannot read).
std::optional<QStringList> readFocusSpanDeletionsFile(const QString &path);
std::optional<QStringList> decodeFocusSpanDeletions(const QByteArray &bytes);
QByteArray focusSpanDeletionsFileBytes(const QStringList &ids);

// The pending deletions of a history: the file at `path` and the files a quit wrote beside
// it while that one could not be decoded ("<base>.more-<UTC time>.json"), which is then
// kept as it is for a version that can read it.
struct PendingFocusSpanDeletions {
    QStringList ids;       // of every file that decoded, each once
    QStringList readPaths; // the files that decoded: done with once their ids are deleted

    // The pending-deletions file of the history file at `databasePath`.
    static QString pathBeside(const QString &databasePath);
    static PendingFocusSpanDeletions read(const QString &path);
    // Adds `ids` to the file at `path` and writes it, or, when that file is there but does
    // not decode, writes them to a new file beside it. Nothing when they are kept, else
    // why not, naming the file ("writing <path> failed: No space left on device").
    static std::optional<QString> keep(const QString &path, const QStringList &ids);
};

} // namespace qm
