/*
 * Turns a snapshot of tmux and agent state into the texts and flags the card draws, with the time
 * and locale passed in by the caller. sessionsModel() drives the rest: it settles the header and
 * agent lines, indexes the focus summaries by pane id, sorts the panes with that index and then
 * builds one row per sorted pane. The index holds pointers into the caller's summary list, so that
 * list must stay alive and unchanged while the index is in use.
 */
#include "ui/modules/sessions/sessions_model.h"

#include "base/icu_date_text.h"
#include "base/localized_compare.h"
#include "base/sidebar_display_texts.h"
#include "history/since_last_focus_texts.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Trailing slashes are dropped first, so "/home/me/app//" gives "app". The loop stops at one
// character, which keeps the root as "/" instead of an empty text. A path without a slash comes
// back whole, and an empty one stays empty.
QString lastPathComponent(const QString &path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(u'/'))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(u'/');
    if (slash < 0 || view.size() == 1)
        return view.toString();
    return view.mid(slash + 1).toString();
}

} // namespace

// A value without its own case ends at the return below the switch, where the row takes its name
// from the pane's command. Codex is the one listed agent whose two names differ: "Codex CLI" in
// the focused block, "Codex" in a row.
SessionAgentPresentation sessionAgentPresentation(DetectedBinary binary, const QString &currentCommand)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return {"terminal.fill", "Claude Code", "Claude Code"};
    case DetectedBinary::codex: return {"terminal.fill", "Codex CLI", "Codex"};
    case DetectedBinary::openCode: return {"chevron.left.forwardslash.chevron.right", "OpenCode", "OpenCode"};
    case DetectedBinary::geminiCLI: return {"sparkles", "Gemini CLI", "Gemini CLI"};
    case DetectedBinary::t3Code: return {"bolt.horizontal.circle.fill", "T3 Code", "T3 Code"};
    case DetectedBinary::unknown: break;
    }
    return {"questionmark.circle", "Unknown", DetectedBinaryDetection::normalizedCommandLabel(currentCommand)};
}

QString sessionPaneLabel(const QString &session, const QString &window, const QString &pane)
{
    return session + u':' + window + u'.' + pane;
}

// The pane count wins over the focused pane, whose label serves only when the list is empty.
// SessionsModuleView calls this directly as well, so a change here reaches both the header and the
// model.
std::optional<QString> sessionsSubtitle(qsizetype paneCount, const std::optional<TmuxPaneContext> &focused)
{
    if (paneCount >= 1)
        return countedNoun(paneCount, QStringLiteral("live pane"));
    if (focused)
        return sessionPaneLabel(focused->sessionName, focused->windowIndex, focused->paneIndex);
    return std::nullopt;
}

// A 12-character id such as "abcdef123456" becomes "cdef123456". An id that is present but empty
// stays empty; "none" stands for a missing one.
QString sessionIDTail(const std::optional<QString> &sessionID)
{
    if (!sessionID)
        return QStringLiteral("none");
    return sessionID->size() <= 10 ? *sessionID : sessionID->right(10);
}

QHash<QString, const SessionFocusSummary *> sessionSummaryLookup(const QList<SessionFocusSummary> &summaries)
{
    QHash<QString, const SessionFocusSummary *> lookup;
    lookup.reserve(summaries.size());
    // The contains() check is what keeps the first summary, because insert() would replace the
    // value already stored. The stored addresses are those of the caller's elements, not of
    // copies.
    for (const SessionFocusSummary &summary : summaries)
        if (!lookup.contains(summary.paneID))
            lookup.insert(summary.paneID, &summary);
    return lookup;
}

QList<SessionPaneEntry> orderedSessionPanes(const QList<SessionPaneEntry> &panes,
                                            const std::optional<QString> &focusedPaneID,
                                            const QHash<QString, const SessionFocusSummary *> &summaries)
{
    // The sort keys of one pane, worked out once so that comparisons need not look up summaries or
    // build labels again. `index` leads back to the pane in the input list.
    struct Keyed {
        qsizetype index;
        bool focused;
        std::optional<Date> activity;
        QString label;
    };
    QList<Keyed> keyed;
    keyed.reserve(panes.size());
    for (qsizetype index = 0; index < panes.size(); ++index) {
        const SessionPaneEntry &pane = panes[index];
        // value() gives a null pointer for a pane without a summary, and such a pane counts as
        // having no activity.
        const SessionFocusSummary *summary = summaries.value(pane.paneID);
        keyed.append({index, focusedPaneID && pane.paneID == *focusedPaneID,
                      summary ? latestSessionActivity(summary->lastFocusedAt, summary->lastUnfocusedAt) : std::nullopt,
                      sessionPaneLabel(pane.sessionName, pane.windowIndex, pane.paneIndex)});
    }
    // Each test decides only when the ones before it tie. Comparing has_value() first means that
    // both times exist, or neither does, when they are dereferenced. With A active at 10:05, B at
    // 10:00 and C without a time, the order is A, B, C; if C is focused, it is C, A, B.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.focused != b.focused)
            return a.focused;
        if (a.activity.has_value() != b.activity.has_value())
            return a.activity.has_value();
        if (a.activity && *a.activity != *b.activity)
            return *a.activity > *b.activity;
        return localizedStandardLess(a.label, b.label);
    });
    QList<SessionPaneEntry> ordered;
    ordered.reserve(panes.size());
    for (const Keyed &entry : keyed)
        ordered.append(panes[entry.index]);
    return ordered;
}

QString focusedRelativeText(Date date, Date now, const QLocale &locale)
{
    // A pane focused 59.9 seconds ago is passed on as -59, as negative values mean the past. A
    // time 5 seconds ahead gives +5, a future text. A difference that is not a number fails the
    // test for 60 and is counted as 0.
    const double seconds = now.secondsSince(date);
    if (seconds >= 60)
        return QStringLiteral("focused ") + relativeDateText(date, now, locale);
    // Under a minute, and a time the clock has not reached, in whole seconds.
    const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0;
    return QStringLiteral("focused ")
           + IcuDateText::relative(-whole, IcuDateText::RelativeUnit::second, locale).value_or(QStringLiteral("now"));
}

SessionsModel sessionsModel(const SessionsInputs &inputs, Date now, const QLocale &locale)
{
    SessionsModel model;
    model.subtitle = sessionsSubtitle(inputs.panes.size(), inputs.focusedPane);
    if (const auto &pane = inputs.focusedPane) {
        const SessionAgentPresentation agent = sessionAgentPresentation(pane->detectedBinary, pane->currentCommand);
        model.focused = SessionsModel::Focused{pane->detectedBinary, agent.symbol, agent.focusedLabel,
                                               sessionPaneLabel(pane->sessionName, pane->windowIndex, pane->paneIndex),
                                               pane->currentPath};
    }
    // SessionsBody pairs these entries with its labels by position, so their order must match the
    // names in its constructor.
    model.agents = {{QStringLiteral("Claude"), DetectedBinary::claudeCode, sessionIDTail(inputs.claudeSessionID)},
                    {QStringLiteral("Codex"), DetectedBinary::codex, sessionIDTail(inputs.codexSessionID)},
                    {QStringLiteral("OpenCode"), DetectedBinary::openCode, sessionIDTail(inputs.openCodeSessionID)}};
    if (inputs.pinnedPaneID)
        model.pinnedText = QStringLiteral("Pinned to ") + *inputs.pinnedPaneID;

    const QHash<QString, const SessionFocusSummary *> summaries = sessionSummaryLookup(inputs.summaries);
    const std::optional<QString> focusedID =
        inputs.focusedPane ? std::optional<QString>(inputs.focusedPane->paneID) : std::nullopt;
    const QList<SessionPaneEntry> ordered = orderedSessionPanes(inputs.panes, focusedID, summaries);
    model.rows.reserve(ordered.size());
    for (const SessionPaneEntry &pane : ordered) {
        const SessionAgentPresentation agent = sessionAgentPresentation(pane.detectedBinary, pane.currentCommand);
        const SessionFocusSummary *summary = summaries.value(pane.paneID);
        SessionPaneRowModel row;
        row.paneID = pane.paneID;
        // Panes are matched by id alone, so two entries that share an id are both marked focused,
        // and likewise both pinned.
        row.focused = focusedID && pane.paneID == *focusedID;
        row.pinned = inputs.pinnedPaneID && pane.paneID == *inputs.pinnedPaneID;
        row.binary = pane.detectedBinary;
        row.symbol = agent.symbol;
        row.label = sessionPaneLabel(pane.sessionName, pane.windowIndex, pane.paneIndex);
        row.agentLabel = agent.rowLabel;
        row.folder = lastPathComponent(pane.currentPath);
        // A summary that has just an unfocus time still reads as pending here, although that time
        // can move its pane up in the order.
        row.focusLine = summary && summary->lastFocusedAt ? focusedRelativeText(*summary->lastFocusedAt, now, locale)
                                                          : QStringLiteral("focus history pending");
        // The limit must equal the one in focusedRelativeText(): 59 seconds sets the flag, 60 does
        // not. The negated >= also takes in a difference that is not a number, which that function
        // shows in seconds too. One such row is enough for the whole model.
        if (summary && summary->lastFocusedAt && !(now.secondsSince(*summary->lastFocusedAt) >= 60))
            model.countsSeconds = true;
        // An empty text leaves the optional unset, so the row has no summary instead of a blank
        // one.
        if (summary) {
            const QString text = sessionFocusSummaryText(*summary);
            if (!text.isEmpty())
                row.summaryLine = text;
        }
        model.rows.append(std::move(row));
    }
    return model;
}

} // namespace qm
