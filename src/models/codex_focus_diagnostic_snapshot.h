#pragma once

#include "base/date.h"
#include "models/codex_window_context.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// The outcome of one Codex focus refresh, as the two diagnostics files in
// ~/.quillmarsh hold it ("codex-focus-diagnostics.json" and
// "codex-focus-interactive-diagnostics.json").
struct CodexFocusDiagnosticSnapshot {
    Date generatedAt;
    QString refreshReason;
    QString resolverStatusText;
    std::optional<QString> failureReason;
    std::optional<quint32> windowID;
    std::optional<CodexWindowContext> window;
    std::optional<QString> chatTitleSource;
    std::optional<QString> classifiedChatTitle;
    std::optional<QString> classifiedProjectName;
    QStringList titleCandidates;

    static inline const QString fileName = QStringLiteral("codex-focus-diagnostics.json");
    static inline const QString interactiveFileName = QStringLiteral("codex-focus-interactive-diagnostics.json");

    // Dates as ISO 8601 text; absent fields have no key.
    QJsonObject toJson() const;
    // Dates must be ISO 8601 text. `generatedAt`, `refreshReason`, `resolverStatusText`
    // and `titleCandidates` are required; optional keys may be missing or null; a value
    // of the wrong type fails the whole record; unknown keys are ignored.
    static std::optional<CodexFocusDiagnosticSnapshot> fromJson(const QJsonObject &object);
    // The file at `path` decoded, or nullopt when it cannot be read or decoded.
    static std::optional<CodexFocusDiagnosticSnapshot> read(const QString &path);

    bool operator==(const CodexFocusDiagnosticSnapshot &) const = default;
};

// Writes the snapshot as the file at `path` (pretty-printed, keys sorted, dates as ISO
// 8601), creating its folder first. The file is readable by the user only (it holds
// the draft being typed): a private temporary file beside it, renamed over it. The
// reason of a failure; nothing on success.
std::optional<QString> writeDiagnosticSnapshot(const CodexFocusDiagnosticSnapshot &snapshot, const QString &path);

// Writes "codex-focus-diagnostics.json" in `directory`, then, unless the refresh was a
// fallback poll ("codex_poll"), the same snapshot as
// "codex-focus-interactive-diagnostics.json". A failure of the first file leaves the
// second one alone.
std::optional<QString> writeDiagnosticSnapshots(const CodexFocusDiagnosticSnapshot &snapshot, const QString &directory);

} // namespace qm
