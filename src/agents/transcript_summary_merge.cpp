/*
 * Reduces the parsed sessions of one agent to a single summary and a single list of tool calls.
 * partFromParsedSessions orders the sessions, collects their calls and hands their summaries to
 * mergedTranscriptSummary, which picks the leading session and joins the goals. Both work on
 * copies and share no state.
 */
#include "agents/transcript_summary_merge.h"

#include "agents/agent_goals.h"
#include "agents/agent_input_discovery.h"

#include <algorithm>

namespace qm::AgentContext {

std::optional<AgentTranscriptSummary> mergedTranscriptSummary(const QList<AgentTranscriptSummary> &summaries)
{
    if (summaries.isEmpty())
        return std::nullopt;
    QList<AgentTranscriptSummary> sorted = summaries;
    const auto activity = [](const AgentTranscriptSummary &summary) {
        // A session without updatedAt that started at 10:00 ranks above one updated at 09:00; one
        // with neither date goes last.
        return summary.updatedAt.value_or(summary.startedAt.value_or(distantPast()));
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const AgentTranscriptSummary &a, const AgentTranscriptSummary &b) {
                         return activity(a) > activity(b);
                     });
    // Apart from the goal and its history, every field comes from this one session.
    AgentTranscriptSummary merged = sorted.first();
    const QList<AgentGoalContext> goals = mergedGoalContexts(sorted);
    // A goal the newest session holds itself stays, even when another session's is newer.
    if (!merged.goal && !goals.isEmpty())
        merged.goal = goals.first();
    merged.goalHistory = goals;
    return merged;
}

AgentContextPart partFromParsedSessions(QList<ParsedSessionResult> sessions, qsizetype toolCallLimit)
{
    std::stable_sort(sessions.begin(), sessions.end(), [](const ParsedSessionResult &a, const ParsedSessionResult &b) {
        // Dereferences the summary unchecked, so each session must have one. This order also
        // settles later ties, between sessions and between calls with equal timestamps.
        return a.summary->updatedAt.value_or(distantPast()) > b.summary->updatedAt.value_or(distantPast());
    });
    QList<AgentTranscriptSummary> summaries;
    QList<ToolCallTimelineEntry> toolCalls;
    for (const ParsedSessionResult &result : sessions) {
        summaries.append(*result.summary);
        toolCalls += result.toolCalls;
    }
    std::stable_sort(toolCalls.begin(), toolCalls.end(),
                     [](const ToolCallTimelineEntry &a, const ToolCallTimelineEntry &b) {
                         return a.timestamp > b.timestamp;
                     });
    // Cut only after sorting, so the oldest calls go, whichever session they came from.
    if (toolCalls.size() > toolCallLimit)
        toolCalls.resize(toolCallLimit);
    AgentContextPart part;
    part.summary = mergedTranscriptSummary(summaries);
    part.toolCalls = toolCalls;
    return part;
}

} // namespace qm::AgentContext
