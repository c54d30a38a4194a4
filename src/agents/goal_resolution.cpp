/*
 * Chooses the current goal and the earlier goals to list from up to three agent summaries.
 * resolveGoals merges the histories once, takes the newest current goal or else the head of that
 * history as fallback, lets activeGoal decide between it and the preferred agent's goal, and
 * filters the history against the result. activeGoalContext and the overload of recentPastGoals
 * that takes the inputs reach the same answers separately, merging the histories again when they
 * need them. Nothing is kept between calls, and a null summary is skipped.
 */
#include "agents/goal_resolution.h"

#include "base/number_text.h"

#include <QtCore/QSet>
#include <algorithm>
#include <array>

namespace qm {

namespace {

// Codex, Claude Code, OpenCode: the order in which the project's goals are gathered and
// ties are broken.
std::array<const AgentTranscriptSummary *, 3> projectOrder(const GoalResolutionInputs &inputs)
{
    return {inputs.codex, inputs.claude, inputs.openCode};
}

// A goal with no date at all gets the distant past and so sorts last.
Date historySortKey(const AgentGoalContext &goal)
{
    if (goal.completedAt)
        return *goal.completedAt;
    if (goal.updatedAt)
        return *goal.updatedAt;
    return goal.createdAt.value_or(Date::distantPast());
}

// Canonically equivalent texts are the same goal.
QString historyIdentity(const AgentGoalContext &goal)
{
    // Goals not yet completed share the time 0, so two of them with equal text and status count as
    // one even if their update dates differ.
    const double seconds = goal.completedAt ? goal.completedAt->secondsSince1970() : 0;
    return goal.text.normalized(QString::NormalizationForm_C) + u'|' + rawValue(goal.status) + u'|' +
           shortestNumberText(seconds);
}

const AgentTranscriptSummary *preferredSummary(const GoalResolutionInputs &inputs)
{
    // A frontmost desktop agent settles the choice even when its summary is null; the focused pane
    // is not consulted then.
    if (inputs.isClaudeDesktopFrontmost)
        return inputs.claude;
    if (inputs.isCodexFrontmost)
        return inputs.codex;
    if (!inputs.focusedPaneBinary)
        return nullptr;
    switch (*inputs.focusedPaneBinary) {
    case DetectedBinary::claudeCode: return inputs.claude;
    case DetectedBinary::codex: return inputs.codex;
    case DetectedBinary::openCode: return inputs.openCode;
    // These have no summary among the inputs, so the caller falls back to the project's goals.
    case DetectedBinary::geminiCLI:
    case DetectedBinary::t3Code:
    case DetectedBinary::unknown: break;
    }
    return nullptr;
}

std::optional<AgentGoalContext> latestCurrentGoal(const GoalResolutionInputs &inputs)
{
    const AgentGoalContext *best = nullptr;
    Date bestDate;
    for (const AgentTranscriptSummary *summary : projectOrder(inputs)) {
        if (!summary || !summary->goal || isBlankGoalText(summary->goal->text))
            continue;
        // The goal's own update date counts first, then the session's update, then its start.
        const Date date = summary->goal->updatedAt.value_or(
            summary->updatedAt.value_or(summary->startedAt.value_or(Date::distantPast())));
        // The strict comparison leaves a tie with the agent earlier in projectOrder. Testing best
        // first lets in a goal dated in the distant past.
        if (!best || date > bestDate) {
            best = &*summary->goal;
            bestDate = date;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

std::optional<AgentGoalContext> activeGoal(const GoalResolutionInputs &inputs,
                                           const std::optional<AgentGoalContext> &latestProjectGoal)
{
    std::optional<AgentGoalContext> goal;
    if (const AgentTranscriptSummary *summary = preferredSummary(inputs); summary && summary->goal)
        goal = summary->goal;
    else
        goal = latestProjectGoal;
    // Checked after the choice, so a blank goal from the preferred agent hides the project's goal
    // instead of giving way to it.
    if (goal && isBlankGoalText(goal->text))
        return std::nullopt;
    return goal;
}

std::optional<AgentGoalContext> latestProjectGoal(const GoalResolutionInputs &inputs,
                                                  const QList<AgentGoalContext> &history)
{
    if (auto goal = latestCurrentGoal(inputs))
        return goal;
    if (history.isEmpty())
        return std::nullopt;
    // Relies on the history being sorted newest first, as projectGoalHistory returns it.
    return history.first();
}

bool sameGoalText(const QString &a, const QString &b)
{
    // An "é" stored as one code point equals an "e" followed by a combining accent. The plain
    // comparison comes first to spare the normalisation.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

bool isBlankGoalText(QStringView text)
{
    return text.trimmed().isEmpty();
}

QList<AgentGoalContext> projectGoalHistory(const GoalResolutionInputs &inputs)
{
    QList<AgentGoalContext> goals;
    for (const AgentTranscriptSummary *summary : projectOrder(inputs)) {
        if (summary)
            goals.append(summary->goalHistory);
    }
    // Sorting before removing duplicates makes the newest copy the one that stays; among equal
    // dates it is the one from the agent earlier in projectOrder.
    std::stable_sort(goals.begin(), goals.end(), [](const AgentGoalContext &a, const AgentGoalContext &b) {
        return historySortKey(a) > historySortKey(b);
    });
    QSet<QString> seen;
    seen.reserve(goals.size());
    QList<AgentGoalContext> unique;
    unique.reserve(goals.size());
    for (AgentGoalContext &goal : goals) {
        if (!seen.contains(historyIdentity(goal))) {
            // The identity must be taken before the goal is moved from, since it is built from the
            // goal's text.
            seen.insert(historyIdentity(goal));
            unique.append(std::move(goal));
        }
    }
    return unique;
}

std::optional<AgentGoalContext> latestProjectTranscriptGoal(const GoalResolutionInputs &inputs)
{
    if (auto goal = latestCurrentGoal(inputs))
        return goal;
    return latestProjectGoal(inputs, projectGoalHistory(inputs));
}

std::optional<AgentGoalContext> activeGoalContext(const GoalResolutionInputs &inputs)
{
    const AgentTranscriptSummary *summary = preferredSummary(inputs);
    // With a goal here the fallback would go unused, so the histories need not be merged.
    if (summary && summary->goal)
        return activeGoal(inputs, std::nullopt);
    return activeGoal(inputs, latestProjectTranscriptGoal(inputs));
}

QList<AgentGoalContext> recentPastGoals(const std::optional<AgentGoalContext> &current,
                                        const QList<AgentGoalContext> &history)
{
    constexpr qsizetype limit = 4;
    QList<AgentGoalContext> past;
    for (const AgentGoalContext &goal : history) {
        if (past.size() == limit)
            break;
        // Only active entries are dropped: a completed goal with the same text as the current one
        // stays listed. Dropped entries do not use up the limit of 4.
        if (current && goal.status == AgentGoalStatus::active && sameGoalText(goal.text, current->text))
            continue;
        past.append(goal);
    }
    return past;
}

QList<AgentGoalContext> recentPastGoals(const GoalResolutionInputs &inputs)
{
    return recentPastGoals(activeGoalContext(inputs), projectGoalHistory(inputs));
}

GoalResolution resolveGoals(const GoalResolutionInputs &inputs)
{
    GoalResolution resolution;
    resolution.history = projectGoalHistory(inputs);
    resolution.current = activeGoal(inputs, latestProjectGoal(inputs, resolution.history));
    resolution.recentPast = recentPastGoals(resolution.current, resolution.history);
    return resolution;
}

} // namespace qm
