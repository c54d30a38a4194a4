/*
 * Turns focus durations, focus history entries and activity counts into one-line texts, and
 * decides whether a summary shows any activity. The functions keep no state and can be called in
 * any order. The two count lines work alike: they walk a fixed table, drop counts below 1 and join
 * the rest with one shared separator. The pane line also borrows the highlight picker, which is
 * usable on its own.
 */
#include "history/since_last_focus_texts.h"

#include "base/number_text.h"
#include "base/sidebar_display_texts.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

const QString separator = QStringLiteral(" · ");

} // namespace

QString focusDurationText(double seconds)
{
    // Rounds to whole seconds before cutting to minutes: 59.6 seconds become 60 and give one
    // minute, while 59.4 give none. An undefined duration fails both comparisons below and leaves
    // 0.
    const double minutes = std::floor(std::round(seconds) / 60);
    qint64 m = 0;
    // The limit lies just under the largest qint64, about 9.223e18, so the cast in the other
    // branch stays in range.
    if (minutes >= 9.2e18)
        m = std::numeric_limits<qint64>::max();
    else if (minutes > 0)
        m = qint64(minutes);
    return hoursAndMinutesText(m);
}

QString focusEventTimeText(Date date, Date now, const QLocale &locale)
{
    return absoluteTimestampText(date, now, locale);
}

QString sinceLastFocusCurrentLabel(const SinceLastFocusHistoryEntry &entry)
{
    if (entry.currentFocusTitle) {
        const QString title = entry.currentFocusTitle->trimmed();
        // A title made of blanks alone falls through to the session label.
        if (!title.isEmpty())
            return title;
    }
    return entry.currentSessionName.value_or(QStringLiteral("unknown")) + u':'
           + entry.currentWindowIndex.value_or(QStringLiteral("?")) + u'.'
           + entry.currentPaneIndex.value_or(QStringLiteral("?"));
}

QString sinceLastFocusRollup(qint64 toolCount, qint64 todoCount, qint64 gitCount, qint64 commitCount,
                             qint64 processCount)
{
    // The table's order is the order of the phrases. The nouns are singular, as countedNoun takes
    // the count along with them.
    const std::pair<qint64, const char *> counts[] = {{toolCount, "tool call"},
                                                      {todoCount, "todo change"},
                                                      {gitCount, "file change"},
                                                      {commitCount, "commit"},
                                                      {processCount, "process change"}};
    QStringList phrases;
    for (const auto &[count, noun] : counts) {
        if (count >= 1)
            phrases.append(countedNoun(count, QLatin1String(noun)));
    }
    if (phrases.isEmpty())
        return QStringLiteral("No tracked activity");
    return phrases.join(separator);
}

// Git is tried first although it is the last parameter. All three lists have the same type, so a
// caller that mixes up their order still compiles.
std::optional<QString> firstFocusHighlight(const QStringList &tools, const QStringList &todo, const QStringList &git)
{
    if (!git.isEmpty())
        return QStringLiteral("git ") + git.first();
    if (!tools.isEmpty())
        return QStringLiteral("tool ") + tools.first();
    if (!todo.isEmpty())
        return QStringLiteral("todo ") + todo.first();
    return std::nullopt;
}

QString sessionFocusSummaryText(const SessionFocusSummary &summary)
{
    const std::pair<qint64, const char *> counts[] = {{summary.gitStatusDelta, " files"},
                                                      {summary.toolCallDelta, " tools"},
                                                      {summary.agentTodoDelta, " todo"},
                                                      {summary.processChangeDelta, " proc"}};
    QStringList parts;
    for (const auto &[count, word] : counts) {
        if (count >= 1)
            parts.append(QString::number(count) + QLatin1String(word));
    }
    if (const std::optional<QString> highlight =
            firstFocusHighlight(summary.toolHighlights, summary.todoHighlights, summary.gitHighlights))
        parts.append(*highlight);
    // The highlight comes last, so it is the first to be cut: it shows beside two counts, but
    // three counts already fill the line. With fewer than three parts mid() returns what there is.
    return parts.mid(0, 3).join(separator);
}

// Tests for any nonzero count, so a negative one also means activity, unlike in the texts above,
// which skip it.
bool sinceLastFocusIsIdle(const SinceLastFocusSummary &summary)
{
    if (summary.toolCallDelta != 0 || summary.gitStatusDelta != 0 || summary.commitDelta != 0
        || summary.processChangeDelta != 0)
        return false;
    qint64 additions = 0;
    qint64 deletions = 0;
    // Reached only when the counts are all zero; line numbers that are absent add nothing.
    for (const FocusGitActivity &activity : summary.gitActivities) {
        additions += activity.additions.value_or(0);
        deletions += activity.deletions.value_or(0);
    }
    return additions == 0 && deletions == 0;
}

} // namespace qm
