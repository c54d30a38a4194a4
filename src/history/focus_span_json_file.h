#pragma once

#include "models/focus_span.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// A JSON array of focus spans: the form of focus-history.json (an older history, and the
// spans a session could not get into the database before it quit) and of its copies.

// Every span of the file, or nothing when it cannot be read or one span does not decode
// (one bad span makes the whole file suspect).
std::optional<QList<FocusSpan>> readFocusSpanJSONFile(const QString &path);
std::optional<QList<FocusSpan>> decodeFocusSpanJSON(const QByteArray &bytes);
QByteArray focusSpanJSONFileBytes(const QList<FocusSpan> &spans);

// Replaces the file at `path` with `spans` (a file it cannot read is moved aside first).
// A file left without a span is removed, but a symbolic link there is the user's: it is
// written through, its target keeping its mode, and never removed (an empty list is
// written to its target then). Nothing when written, else the reason.
std::optional<QString> writeFocusSpanJSONFile(const QString &path, const QList<FocusSpan> &spans);

} // namespace qm
