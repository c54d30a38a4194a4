#pragma once

// One read of the frontmost Codex Desktop window, turned into what the store shows:
// the window's accessibility tree is classified (codex_window_classification.h), the
// chat title and project are matched against Codex's threads database and global
// state, the project folder is looked for on disk, and the outcome is written as the
// diagnostics files. Runs on a worker (it waits on the accessibility bus, a database
// and the disk); the Codex focus service applies the result on the main thread.

#include "desktop/codex/codex_thread_info.h"
#include "models/codex_focus_diagnostic_snapshot.h"
#include "models/codex_window_context.h"
#include "platform/application_accessibility.h"

#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <optional>

namespace qm {

class CodexDatabase;

struct CodexFocusRefreshRequest {
    QString reason;
    // The observed Codex application; when there is none, the lookup of
    // `lookUpProcessIdentifier` comes first (when that is not 0).
    std::optional<AccessibilityApplication> application;
    bool looksUpApplication = false;
    qint64 lookUpProcessIdentifier = 0;
    // The Codex window the desktop shows in front.
    std::optional<quint32> windowNumber;
    // In points; none for polls.
    std::optional<QPointF> pointerLocation;
    QString globalStatePath;
    // Searched as ~/repos/<project> and ~/workdays/<project>.
    QString homeDirectory;
    // ~/.quillmarsh when empty.
    QString diagnosticsFolder;
    // The most the accessibility reads of one refresh may take: a hung tree must not
    // hold the worker.
    std::chrono::milliseconds readBudget{1500};
};

struct CodexFocusRefreshResult {
    enum class Outcome { applicationUnavailable, focusUnavailable, windowIDUnavailable, unresolved, resolved };

    bool accessibilityTrusted = false;
    // When the request looked the application up: what it found.
    bool lookedUpApplication = false;
    std::optional<AccessibilityApplication> foundApplication;

    Outcome outcome = Outcome::applicationUnavailable;
    QString resolverStatusText;
    std::optional<quint32> windowID;
    // Resolved refreshes only.
    std::optional<CodexWindowContext> context;
    // As written to the diagnostics files.
    CodexFocusDiagnosticSnapshot snapshot;
};

namespace CodexFocusRefresh {

inline const QString applicationUnavailable = QStringLiteral("codex_application_unavailable");
inline const QString focusUnavailable = QStringLiteral("codex_focus_unavailable");
inline const QString contextUnresolved = QStringLiteral("codex_context_unresolved");

CodexFocusRefreshResult run(const CodexFocusRefreshRequest &request, ApplicationAccessibility &accessibility,
                            const CodexDatabase &database);

// The folder named like the project under one of the roots, first match, standardised;
// none for a name with "/" or one that is "." or "..".
std::optional<QString> resolveLocalProjectPath(const std::optional<QString> &name, const QStringList &searchRoots);
// A matched thread, or a project path that is not blank.
bool hasAuthoritativeProjectContext(const std::optional<CodexThreadInfo> &threadInfo,
                                    const std::optional<QString> &projectPath);
// The trimmed base and source, the blank ones left out, joined with " · ".
QString resolverStatusText(const QString &base, const std::optional<QString> &chatTitleSource);

} // namespace CodexFocusRefresh

} // namespace qm
