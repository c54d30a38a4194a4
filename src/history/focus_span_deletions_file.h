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

} // namespace qm
