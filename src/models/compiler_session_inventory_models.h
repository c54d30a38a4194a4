#pragma once

// The compiler API's list of coding-agent sessions in tmux panes, one per pane, and its
// summary counted per agent and per project. Optional fields without a value have no
// key; dates are ISO 8601 text.

#include "base/date.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct CompilerSessionInventory {
    QString sessionKey; // "<session>:<window>.<pane>"
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString displayLabel; // the same text as sessionKey
    QString projectName;
    QString projectPath;
    QString currentCommand;
    QString detectedBinary; // "claude", "codex", ... or "unknown"
    bool isCurrent = false;
    QString focusState; // "current", "recent", "background" or "untracked"
    std::optional<Date> lastFocusedAt;
    std::optional<Date> lastUnfocusedAt;
    std::optional<Date> lastActivityAt;
    std::optional<qint64> lastFocusAgeSeconds;

    bool operator==(const CompilerSessionInventory &) const = default;
    QJsonObject toJson() const;
};

struct CompilerSessionBinarySummary {
    QString detectedBinary;
    qint64 sessionCount = 0;

    bool operator==(const CompilerSessionBinarySummary &) const = default;
    QJsonObject toJson() const;
};

struct CompilerSessionProjectSummary {
    QString projectName;
    QString projectPath;
    qint64 sessionCount = 0;
    qint64 currentSessionCount = 0;

    bool operator==(const CompilerSessionProjectSummary &) const = default;
    QJsonObject toJson() const;
};

struct CompilerSessionInventorySummary {
    qint64 totalSessions = 0;
    std::optional<QString> currentPaneID;
    std::optional<QString> currentSessionKey;
    QList<CompilerSessionBinarySummary> byBinary;
    QList<CompilerSessionProjectSummary> byProject;

    // From the ordered sessions: the first current one names the current pane; agents
    // by count (most first), then label; projects (by exact path) by current sessions,
    // then sessions (most first), then name.
    static CompilerSessionInventorySummary build(const QList<CompilerSessionInventory> &sessions);

    bool operator==(const CompilerSessionInventorySummary &) const = default;
    QJsonObject toJson() const;
};

// The body of /v1/compiler/sessions and /v1/compiler/sessions/updates.
struct CompilerAPISessionsResponse {
    Date generatedAt;
    CompilerSessionInventorySummary summary;
    QList<CompilerSessionInventory> sessions;

    bool operator==(const CompilerAPISessionsResponse &) const = default;
    // With "status" "ok" and "apiVersion" 1.
    QJsonObject toJson() const;
};

} // namespace qm
