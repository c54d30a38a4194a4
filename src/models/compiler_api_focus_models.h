/*
 * Groups plain value records into one nested response: the response holds one state for each of
 * two desktop agents, and each state holds optional window records. The static from functions make
 * a window record out of a window context, and toJson turns the records into JSON objects. The
 * Claude state has the present window alone, while the Codex state also remembers earlier windows
 * with their status text, time and reason.
 */
#pragma once

// The body of /v1/compiler/focus: how the program sees desktop-agent focus now. Optional
// fields without a value have no key; dates are ISO 8601 text.

#include "base/date.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_focus_diagnostic_snapshot.h"
#include "models/codex_window_context.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct CompilerAPIClaudeDesktopWindow {
    std::optional<QString> sessionID;
    std::optional<QString> cliSessionID;
    std::optional<QString> title;
    std::optional<QString> cwd;
    std::optional<QString> originCwd;
    std::optional<QString> worktreePath;
    std::optional<QString> worktreeName;
    std::optional<QString> projectPath;
    QString displayTitle;
    QString focusIdentifier;
    std::optional<QString> model;
    std::optional<QString> permissionMode;
    std::optional<Date> createdAt;
    std::optional<Date> lastActivityAt;

    // The context's fields with its derived project path, title and focus identifier.
    static CompilerAPIClaudeDesktopWindow from(const ClaudeDesktopWindowContext &context);

    // Compares member by member, so a field added later takes part by itself. An optional that
    // holds an empty string is not equal to one without a value.
    bool operator==(const CompilerAPIClaudeDesktopWindow &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPICodexWindow {
    // Without the initializer a default-constructed record would hold an indeterminate number, and
    // comparing it would be undefined behaviour.
    quint32 windowID = 0;
    std::optional<QString> threadID;
    std::optional<QString> chatTitle;
    std::optional<QString> projectName;
    std::optional<QString> projectPath;
    QString displayTitle;
    QString focusIdentifier;
    std::optional<QString> branch;
    std::optional<QString> model;
    std::optional<QString> reasoningEffort;
    std::optional<QString> sandboxMode;
    std::optional<QString> workMode;
    std::optional<QString> inputDraft;

    static CompilerAPICodexWindow from(const CodexWindowContext &context);

    bool operator==(const CompilerAPICodexWindow &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPIClaudeDesktopFocusState {
    bool isFrontmost = false;
    QString focusStatusText;
    QString resolverStatusText;
    std::optional<CompilerAPIClaudeDesktopWindow> focusedWindow;

    bool operator==(const CompilerAPIClaudeDesktopFocusState &) const = default;
    QJsonObject toJson() const;
};

// The last and the lastInteractive group each have a window, a resolver text, a date and a reason.
// These are separate optionals, so the type does not force a group to be set or cleared as a
// whole.
struct CompilerAPICodexFocusState {
    bool isFrontmost = false;
    bool accessibilityTrusted = false;
    QString focusStatusText;
    QString resolverStatusText;
    std::optional<CompilerAPICodexWindow> focusedWindow;
    std::optional<CompilerAPICodexWindow> lastFocusedWindow;
    std::optional<QString> lastResolverStatusText;
    std::optional<Date> lastFocusUpdatedAt;
    std::optional<QString> lastFocusEnteredBecause;
    std::optional<CompilerAPICodexWindow> lastInteractiveFocusedWindow;
    std::optional<QString> lastInteractiveResolverStatusText;
    std::optional<Date> lastInteractiveFocusUpdatedAt;
    std::optional<QString> lastInteractiveFocusEnteredBecause;
    std::optional<CodexFocusDiagnosticSnapshot> persistedDiagnosticSnapshot;
    std::optional<CodexFocusDiagnosticSnapshot> persistedInteractiveDiagnosticSnapshot;

    // Needs an operator== in CodexFocusDiagnosticSnapshot as well: a member that cannot be
    // compared makes a defaulted operator deleted.
    bool operator==(const CompilerAPICodexFocusState &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPIFocusResponse {
    Date generatedAt;
    // Plain text, so the compiler does not check the word. Of the sources named here, tmux and
    // t3Code have no state member below.
    std::optional<QString> activeFocusSource; // "tmux", "claudeDesktop", "codex", "t3Code"
    std::optional<QString> activeFocusIdentifier;
    QString currentProjectName;
    std::optional<QString> currentProjectPath;
    CompilerAPIClaudeDesktopFocusState claudeDesktop;
    CompilerAPICodexFocusState codex;

    bool operator==(const CompilerAPIFocusResponse &) const = default;
    // With "status" "ok" and "apiVersion" 1.
    QJsonObject toJson() const;
};

} // namespace qm
