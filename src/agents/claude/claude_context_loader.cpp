/*
 * Picks the project's transcript folder, parses the listed files one at a time and merges the
 * sessions that yielded a summary into one part. Each step that finds nothing returns early with
 * its own status text and no sessions.
 */
#include "agents/claude/claude_context_loader.h"

#include "agents/agent_input_discovery.h"
#include "agents/claude/claude_transcript_parser.h"
#include "agents/transcript_summary_merge.h"

#include <algorithm>

namespace qm::AgentContext {

namespace {

constexpr qsizetype listedTranscripts = 40;
constexpr qsizetype sessionsWanted = 4;
constexpr qsizetype returnedToolCalls = 80;

} // namespace

AgentContextPart loadClaudeContext(const QString &projectPath)
{
    AgentContextPart part;
    const auto folder = claudeProjectDirectory(projectPath);
    if (!folder) {
        part.statusText = QStringLiteral("No Claude project directory matched.");
        return part;
    }
    const QStringList files = collectJSONLFiles({*folder}, listedTranscripts, false);
    if (files.isEmpty()) {
        part.statusText = QStringLiteral("No Claude transcripts found.");
        return part;
    }

    QList<ParsedSessionResult> kept;
    for (const QString &file : files) {
        ParsedSessionResult result = parseClaudeSession(file, projectPath);
        if (!result.summary)
            continue;
        // Read before the move below, after which the contents of `result` can no longer be relied
        // on.
        const bool hasTime = result.summary->updatedAt.has_value();
        kept.append(std::move(result));
        // A session without any timestamp cannot stand for "latest", so it never ends the walk.
        if (hasTime && kept.size() >= sessionsWanted)
            break;
    }
    if (kept.isEmpty()) {
        part.statusText = QStringLiteral("No Claude transcript matched focused project.");
        return part;
    }

    // This replaces the whole part, so the status text has to be set afterwards.
    part = partFromParsedSessions(std::move(kept), returnedToolCalls);
    part.statusText = QString::number(part.summary->toolCallCount) + QStringLiteral(" tool calls in latest Claude session.");
    return part;
}

} // namespace qm::AgentContext
