#pragma once

#include <QtCore/QString>

namespace qm::FocusTrace {

// On when QUILLMARSH_FOCUS_TRACE, trimmed and lower-cased, is "1", "true", "yes" or
// "on"; read afresh on every call.
bool focusTraceEnabled();

// `~/.quillmarsh/debug/focus-trace.log`.
QString focusTracePath();

// Appends "<ISO 8601 time with milliseconds> <message>\n" when tracing is on. Lines
// from different threads are serialised; every file error is swallowed.
void appendFocusTrace(const QString &message);

} // namespace qm::FocusTrace
