/*
 * Turns focus spans, git activity and recorded actions into the labels, tints and short lines that
 * describe them. The source texts build on one another: sourceLine refines sourceLabel for tmux
 * spans, and sourceTint picks its colour from the resulting text. Git status codes are trimmed and
 * upper-cased before they are compared, both for the label and for the change time. Missing values
 * lead to a fallback text or to no line at all. The functions keep no state, and the one that
 * needs the current time takes it as an argument.
 */
#include "history/history_presentation.h"

#include "models/history_timeline_entry.h"
#include "base/last_path_component.h"
#include "base/number_text.h"

#include <cmath>

namespace qm {

// An empty path counts as no path, so both give the placeholder instead of a blank name.
QString historyProjectName(const std::optional<QString> &projectPath)
{
    if (projectPath && !projectPath->isEmpty())
        return lastPathComponent(*projectPath);
    return QStringLiteral("Unknown Project");
}

QString sourceLabel(FocusSourceKind source)
{
    switch (source) {
    case FocusSourceKind::claudeDesktop: return QStringLiteral("Claude Desktop");
    case FocusSourceKind::codex: return QStringLiteral("Codex App");
    case FocusSourceKind::t3Code: return QStringLiteral("T3 Code");
    case FocusSourceKind::tmux: return QStringLiteral("tmux");
    }
    return QStringLiteral("tmux");
}

// Only a tmux span looks at its command, since a terminal can run different agents. The match is a
// case-insensitive substring, and "claude" is tested first, so a command containing both words
// reads "Claude Code". A missing command becomes empty text and falls through to "tmux".
QString sourceLine(const HistoryTimelineEntry &entry)
{
    if (entry.focusSource != FocusSourceKind::tmux)
        return sourceLabel(entry.focusSource);
    const QString command = entry.currentCommand.value_or(QString()).toLower();
    if (command.contains(QLatin1String("claude")))
        return QStringLiteral("Claude Code");
    if (command.contains(QLatin1String("codex")))
        return QStringLiteral("Codex CLI");
    return QStringLiteral("tmux");
}

// The tint depends on the exact texts sourceLine returns. Rewording a label there without changing
// it here would drop the span to the neutral tint.
HistoryTint sourceTint(const HistoryTimelineEntry &entry)
{
    const QString line = sourceLine(entry);
    if (line == QLatin1String("Codex App") || line == QLatin1String("Codex CLI"))
        return HistoryTint::codexBlue;
    if (line == QLatin1String("Claude Code") || line == QLatin1String("Claude Desktop") ||
        line == QLatin1String("T3 Code"))
        return HistoryTint::orange;
    return HistoryTint::text2;
}

// Session "work", window "2" and pane "1" give "work:2.1". If one of the three is absent, the
// position is skipped and a non-empty title is used instead.
std::optional<QString> focusDescriptionLine(const HistoryTimelineEntry &entry)
{
    if (entry.sessionName && entry.windowIndex && entry.paneIndex)
        return *entry.sessionName + u':' + *entry.windowIndex + u'.' + *entry.paneIndex;
    if (entry.focusTitle && !entry.focusTitle->isEmpty())
        return entry.focusTitle;
    return std::nullopt;
}

// One commit and three tool calls give "1 commit" and "3 tool calls", in the order of the table.
// The list is never empty, because a span without positive counters gets the "Focus span" token.
QList<HistorySummaryToken> summaryTokens(const HistoryTimelineEntry &entry)
{
    struct Counter {
        qint64 count;
        const char *noun;
        const char *plural;
        const char *symbol;
        HistoryTint tint;
    };
    // The nouns carry their leading space because the label is the number and the noun joined
    // directly. The plural ending is kept per row since "process" takes "es".
    const Counter counters[] = {
        {entry.commitDelta, " commit", "s", "arrow.triangle.branch", HistoryTint::green},
        {entry.gitStatusDelta, " file", "s", "doc.text", HistoryTint::green},
        {entry.toolCallDelta, " tool call", "s", "hammer", HistoryTint::orange},
        {entry.agentTodoDelta, " todo", "s", "checklist", HistoryTint::green},
        {entry.goalDelta, " goal", "s", "target", HistoryTint::green},
        {entry.processChangeDelta, " process", "es", "terminal", HistoryTint::red},
    };
    QList<HistorySummaryToken> tokens;
    for (const Counter &c : counters) {
        if (c.count < 1)
            continue;
        QString label = QString::number(c.count) + QLatin1String(c.noun);
        if (c.count != 1)
            label += QLatin1String(c.plural);
        tokens.append({label, QLatin1String(c.symbol), c.tint});
    }
    if (tokens.isEmpty())
        tokens.append({QStringLiteral("Focus span"), QStringLiteral("clock"), HistoryTint::text2});
    return tokens;
}

// A span that has not ended is measured up to `now`. A negative length, as when the clock was set
// back, becomes 0.
double focusedSeconds(const HistoryTimelineEntry &entry, Date now)
{
    return std::max(0.0, entry.endedAt.value_or(now).secondsSince(entry.startedAt));
}

QString statusLabel(const FocusGitActivity &activity)
{
    // Recorded changes carry the one-letter codes of the git status list ("?" untracked,
    // "S" staged); git's own two-letter "??" reads the same.
    const QString status = activity.status.trimmed().toUpper();
    if (status == QLatin1String("A"))
        return QStringLiteral("Added");
    if (status == QLatin1String("D"))
        return QStringLiteral("Deleted");
    if (status == QLatin1String("R"))
        return QStringLiteral("Renamed");
    if (status == QLatin1String("?") || status == QLatin1String("??"))
        return QStringLiteral("Untracked");
    if (status == QLatin1String("S"))
        return QStringLiteral("Staged");
    // Takes "M", but also an empty or unknown code.
    return QStringLiteral("Modified");
}

std::optional<Date> fileChangeTime(const FocusGitActivity &activity)
{
    // The file's time is when its content changed: the action itself for a new, edited
    // or staged file alike (staging leaves the time as the edit set it), but not for
    // one renamed or deleted, whose change came later.
    const QString status = activity.status.trimmed().toUpper();
    const bool contentChange = status == QLatin1String("M") || status == QLatin1String("A") ||
                               status == QLatin1String("S") || status == QLatin1String("?") ||
                               status == QLatin1String("??");
    // A code outside the list gets no time, even though statusLabel shows it as "Modified". A
    // listed code can still give nothing when no time was recorded.
    return contentChange ? activity.modifiedAt : std::nullopt;
}

// For a rename the new name is shown; otherwise the recorded name is used as it stands.
QString displayedFileName(const FocusGitActivity &activity)
{
    if (const auto rename = activity.renameComponents())
        return rename->to;
    return activity.fileName;
}

HistoryTint kindTint(HistoryActionKind kind)
{
    switch (kind) {
    case HistoryActionKind::tool: return HistoryTint::orange;
    case HistoryActionKind::processStopped: return HistoryTint::red;
    default: return HistoryTint::green;
    }
}

// Parts keep the order project, source, secondary text, and blank ones are dropped so no stray
// separator appears. Project "api", source "Codex CLI" and a blank secondary text give "api ·
// Codex CLI". In a view of one project the name is left out.
std::optional<QString> timelineDetailLine(const HistoryActionEvent &event, bool isProjectScoped)
{
    QStringList parts;
    auto add = [&parts](const QString &text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    };
    if (!isProjectScoped)
        add(event.projectName);
    add(event.sourceLine);
    if (event.secondaryText)
        add(*event.secondaryText);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

// Seconds are rounded first and then cut to whole minutes: 119.6 becomes 120 and gives 2 minutes,
// while 119.4 becomes 119 and gives 1.
QString historyDurationText(double seconds)
{
    const double rounded = std::round(seconds); // halves away from zero
    // Negative and NaN count as 0; the cap keeps an absurd span from overflowing.
    return hoursAndMinutesText(rounded > 0 ? qint64(std::min(rounded, 9.0e18)) / 60 : 0);
}

} // namespace qm
