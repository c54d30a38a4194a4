/*
 * Goes through the recent session files, parses those related to the project and merges their
 * results into one AgentContextPart with a status line. The full parse is reached only after the
 * check of the file's head has passed.
 */
#include "agents/codex/codex_context_loader.h"

#include "agents/agent_input_discovery.h"
#include "agents/codex/codex_rollout_parser.h"
#include "agents/codex/codex_session_meta.h"
#include "agents/transcript_summary_merge.h"

#include <algorithm>

namespace qm::AgentContext {

namespace {

constexpr double lookBackSeconds = 1209600; // 14 days
constexpr qsizetype candidateFiles = 80;
constexpr qsizetype sessionsWanted = 4;
constexpr qsizetype returnedToolCalls = 80;

} // namespace

AgentContextPart loadCodexContext(const QString &projectPath, Date now)
{
    const QList<RecentCodexFile> files =
        recentCodexFiles(codexSessionsRoot(), now.addingSeconds(-lookBackSeconds), now);
    QList<ParsedSessionResult> kept;
    // The file limit counts unrelated files too, whereas the session limit counts just the kept
    // ones. A related file that gives no summary therefore uses up a candidate but none of the
    // four places.
    for (qsizetype i = 0; i < files.size() && i < candidateFiles && kept.size() < sessionsWanted; ++i) {
        // The head decides cheaply (and cached) whether the session ran in this project.
        const auto meta = parseCodexSessionMeta(files[i].path);
        if (!meta || !meta->cwd || !pathsAreRelated(meta->cwd, projectPath))
            continue;
        ParsedSessionResult result = parseCodexSession(files[i].path, projectPath);
        if (result.summary)
            kept.append(std::move(result));
    }

    AgentContextPart part;
    if (kept.isEmpty()) {
        part.statusText = QStringLiteral("No Codex sessions matched focused project.");
        return part;
    }
    part = partFromParsedSessions(std::move(kept), returnedToolCalls);
    // The count is read from the merged summary, not from the gathered list, which is capped at
    // returnedToolCalls.
    part.statusText = QString::number(part.summary->toolCallCount) + QStringLiteral(" tool calls in latest Codex session.");
    return part;
}

} // namespace qm::AgentContext
