#pragma once

// What the Sessions card draws, derived from the store's tmux and agent fields on every
// refresh: the subtitle, the focused pane's block, the agents' session lines, the pin
// row, and the panes in their order (the focused one first, then the latest activity,
// then by label) with each pane's texts. Pure: the time is passed in.

#include "models/detected_binary.h"
#include "models/session_focus_summary.h"
#include "models/tmux_models.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct SessionsInputs {
    QList<SessionPaneEntry> panes;
    std::optional<TmuxPaneContext> focusedPane;
    std::optional<QString> pinnedPaneID;
    QList<SessionFocusSummary> summaries;
    // The latest Claude Code, Codex and OpenCode sessions of the focused project.
    std::optional<QString> claudeSessionID;
    std::optional<QString> codexSessionID;
    std::optional<QString> openCodeSessionID;
};

// How a pane's agent is shown: its symbol, its name in the focused block and its name
// in a pane row (an unknown agent's row names the pane's command).
struct SessionAgentPresentation {
    QString symbol;
    QString focusedLabel;
    QString rowLabel;
    bool operator==(const SessionAgentPresentation &) const = default;
};
SessionAgentPresentation sessionAgentPresentation(DetectedBinary binary, const QString &currentCommand);

// "work:2.1".
QString sessionPaneLabel(const QString &session, const QString &window, const QString &pane);
// "1 live pane", "3 live panes"; without panes the focused pane's label; else none.
std::optional<QString> sessionsSubtitle(qsizetype paneCount, const std::optional<TmuxPaneContext> &focused);
// The id whole up to 10 characters, else its last 10; "none" without a session.
QString sessionIDTail(const std::optional<QString> &sessionID);

// Summaries by pane id; of several with one id the first is kept (tmux lists a pane
// once for every session that shows its window).
QHash<QString, const SessionFocusSummary *> sessionSummaryLookup(const QList<SessionFocusSummary> &summaries);
// The panes in display order: the focused pane first; then panes with a latest focus
// or unfocus time, the later first; then by label in the localized standard order. A
// stable sort.
QList<SessionPaneEntry> orderedSessionPanes(const QList<SessionPaneEntry> &panes,
                                            const std::optional<QString> &focusedPaneID,
                                            const QHash<QString, const SessionFocusSummary *> &summaries);

// "focused 5 min. ago": the time since the pane's last focus in the short relative
// style of the locale, counted in its largest whole unit.
QString focusedRelativeText(Date date, Date now, const QLocale &locale = QLocale());

struct SessionPaneRowModel {
    QString paneID;
    bool focused = false;
    bool pinned = false;
    DetectedBinary binary = DetectedBinary::unknown;
    QString symbol;
    QString label;
    QString agentLabel;
    // The last component of the pane's folder.
    QString folder;
    // "focused 5 min. ago" or "focus history pending".
    QString focusLine;
    // What changed in the pane since its last focus; none when nothing did.
    std::optional<QString> summaryLine;
    bool operator==(const SessionPaneRowModel &) const = default;
};

struct SessionAgentLineModel {
    QString label;
    DetectedBinary binary = DetectedBinary::unknown;
    QString value;
    bool operator==(const SessionAgentLineModel &) const = default;
};

struct SessionsModel {
    std::optional<QString> subtitle;
    struct Focused {
        DetectedBinary binary = DetectedBinary::unknown;
        QString symbol;
        QString label;
        QString paneLabel;
        QString path;
        bool operator==(const Focused &) const = default;
    };
    // None: "No active tmux pane.".
    std::optional<Focused> focused;
    // Claude, Codex, OpenCode.
    QList<SessionAgentLineModel> agents;
    // "Pinned to %3" while a pane is pinned.
    std::optional<QString> pinnedText;
    QList<SessionPaneRowModel> rows;
    // A focus line counts seconds, so it changes within the minute.
    bool countsSeconds = false;
    bool operator==(const SessionsModel &) const = default;
};
SessionsModel sessionsModel(const SessionsInputs &inputs, Date now, const QLocale &locale = QLocale());

inline const QString noActiveTmuxPaneText = QStringLiteral("No active tmux pane.");

} // namespace qm
