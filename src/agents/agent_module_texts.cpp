/*
 * Turns goal and transcript figures into the short strings that the agent cards show. The context,
 * goal and metadata texts are built on one shared formatter for counts and one for durations,
 * except that the metadata rows write the token count in full. An optional figure that is missing
 * drops out of the text instead of showing as zero. Nothing is kept between calls: the current
 * time and the locale, where needed, come in as parameters.
 */
#include "agents/agent_module_texts.h"

#include "base/icu_date_text.h"
#include "base/number_text.h"
#include "base/sidebar_display_texts.h"

#include <QtCore/QStringList>
#include <cmath>
#include <cstdlib>

namespace qm {

namespace {

const QString kDetailSeparator = QStringLiteral(" \u00B7 ");

} // namespace

QString abbreviatedCount(qint64 count)
{
    // The magnitude only picks the unit; the divisions below use the signed count, which is how
    // the sign survives.
    const qint64 magnitude = count < 0 ? -count : count;
    if (magnitude < 1000)
        return QString::number(count);
    if (magnitude < 1000000)
        return QString::asprintf("%.1fk", double(count) / 1000.0);
    return QString::asprintf("%.1fM", double(count) / 1000000.0);
}

QString formatDuration(qint64 seconds)
{
    // Leftover seconds are dropped: 7,325 is 2 hours with 125 seconds over, and 125 / 60 is 2, so
    // the text is "2h 2m".
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral("h ") + QString::number(seconds % 3600 / 60) + u'm';
    // Negative counts also end here, so they are never divided into minutes.
    if (seconds < 60)
        return QString::number(seconds) + u's';
    return QString::number(seconds / 60) + u'm';
}

std::optional<QString> contextDisplayText(const AgentTranscriptSummary &summary)
{
    const auto &tokens = summary.contextTokens;
    const auto &window = summary.contextWindow;
    if (!tokens)
        return window ? std::optional(QStringLiteral("Unknown")) : std::nullopt;
    QString text = abbreviatedCount(*tokens);
    // A window below 1 counts as no window, which also keeps the division below away from zero.
    if (!window || *window < 1)
        return text;
    // Rounded to the nearest whole number and not capped: 45,000 of 200,000 is 22.5 and shows 23%,
    // while 250,000 of 200,000 shows 125%.
    const double percent = std::round(double(*tokens) / double(*window) * 100.0);
    return text + QStringLiteral(" / ") + abbreviatedCount(*window) + QStringLiteral(" (") +
           QString::number(qint64(percent)) + QStringLiteral("%)");
}

QString goalDisplayText(const AgentGoalContext &goal, Date now, const QLocale &locale)
{
    QStringList details;
    if (goal.tokensUsed)
        details.append(abbreviatedCount(*goal.tokensUsed) + QStringLiteral(" tokens"));
    if (goal.timeUsedSeconds)
        details.append(formatDuration(*goal.timeUsedSeconds));
    // A completion time hides the update time, and an active goal shows neither unless it has a
    // completion time.
    if (goal.completedAt)
        details.append(QStringLiteral("completed ") + absoluteTimestampText(*goal.completedAt, now, locale));
    else if (goal.updatedAt && goal.status != AgentGoalStatus::active)
        details.append(QStringLiteral("updated ") + absoluteTimestampText(*goal.updatedAt, now, locale));
    if (details.isEmpty())
        return goal.text;
    return goal.text + u'\n' + details.join(kDetailSeparator);
}

QString goalStatusTitle(AgentGoalStatus status)
{
    // There is no default label, so compilers can warn when a new status is not handled; the
    // return below serves the unknown status.
    switch (status) {
    case AgentGoalStatus::active: return QStringLiteral("Active goal");
    case AgentGoalStatus::paused: return QStringLiteral("Goal paused");
    case AgentGoalStatus::complete: return QStringLiteral("Goal complete");
    case AgentGoalStatus::cancelled: return QStringLiteral("Goal cancelled");
    case AgentGoalStatus::unknown: break;
    }
    return QStringLiteral("Goal");
}

QString goalStatusBadge(AgentGoalStatus status)
{
    switch (status) {
    case AgentGoalStatus::paused: return QStringLiteral("Paused");
    case AgentGoalStatus::complete: return QStringLiteral("Done");
    case AgentGoalStatus::cancelled: return QStringLiteral("Cancelled");
    // An active goal shares the neutral badge with an unknown one, whereas goalStatusTitle tells
    // them apart.
    case AgentGoalStatus::active:
    case AgentGoalStatus::unknown: break;
    }
    return QStringLiteral("Goal");
}

std::optional<QString> compactGoalMetadata(const AgentGoalContext &goal, Date now)
{
    QStringList parts;
    if (goal.tokensUsed)
        parts.append(abbreviatedCount(*goal.tokensUsed));
    if (goal.timeUsedSeconds) {
        parts.append(formatDuration(*goal.timeUsedSeconds));
    } else if (goal.createdAt) {
        // A span is worked out only when no used time is recorded. Created at second 100 and last
        // updated at second 220, without completion, gives 120 seconds and "2m".
        const Date end = goal.completedAt.value_or(goal.updatedAt.value_or(now));
        const double elapsed = std::round(end.secondsSince(*goal.createdAt));
        // An end before the creation date, as after a clock change, gives "0s" instead of a
        // negative time.
        parts.append(formatDuration(elapsed > 0 ? qint64(elapsed) : 0));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(kDetailSeparator);
}

QList<std::pair<QString, QString>> goalMetadataRows(const AgentGoalContext &goal, const QLocale &locale)
{
    QList<std::pair<QString, QString>> rows;
    if (goal.createdAt)
        rows.append({QStringLiteral("Created"), IcuDateText::abbreviatedDateShortTime(*goal.createdAt, locale)});
    if (goal.completedAt)
        rows.append({QStringLiteral("Completed"), IcuDateText::abbreviatedDateShortTime(*goal.completedAt, locale)});
    else if (goal.updatedAt)
        rows.append({QStringLiteral("Updated"), IcuDateText::abbreviatedDateShortTime(*goal.updatedAt, locale)});
    // Written in full with the locale's digit grouping, unlike the abbreviated count in
    // compactGoalMetadata.
    if (goal.tokensUsed)
        rows.append({QStringLiteral("Tokens"), locale.toString(*goal.tokensUsed)});
    if (goal.timeUsedSeconds)
        rows.append({QStringLiteral("Time"), formatDuration(*goal.timeUsedSeconds)});
    return rows;
}

QString goalHelpText(const AgentGoalContext &goal, const QLocale &locale)
{
    QStringList lines{goalStatusTitle(goal.status), goal.text};
    for (const auto &[label, value] : goalMetadataRows(goal, locale))
        lines.append(label + QStringLiteral(": ") + value);
    return lines.join(u'\n');
}

// The status and date are part of the key, so a row's key changes when its goal is updated or
// completed, and an expansion remembered under the old key no longer applies.
QString goalExpansionID(const AgentGoalContext &goal, const QString &role)
{
    const std::optional<Date> date = goal.completedAt ? goal.completedAt
                                     : goal.updatedAt ? goal.updatedAt
                                                      : goal.createdAt;
    const QString dateText = date ? shortestNumberText(date->secondsSince1970()) : QStringLiteral("undated");
    return role + u'|' + goal.text + u'|' + rawValue(goal.status) + u'|' + dateText;
}

} // namespace qm
