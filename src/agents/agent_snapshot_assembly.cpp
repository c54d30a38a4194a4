#include "agents/agent_snapshot_assembly.h"

#include "agents/agent_config_loading.h"
#include "agents/agent_todo_lists.h"
#include "agents/claude/claude_context_loader.h"
#include "agents/codex/codex_context_loader.h"

#include <algorithm>

namespace qm::AgentContext {

namespace {

struct AgentShare {
    std::optional<AgentTranscriptSummary> summary;
    QList<ToolCallTimelineEntry> toolCalls;
    QList<AgentTodoItem> todos;
    QString statusText;
};

// Leaves the summary empty and the lists without entries, so a paused agent adds nothing to the
// timeline but its status line.
AgentShare paused(const char *agentName)
{
    AgentShare share;
    share.statusText = QStringLiteral("Paused while focusing ") + QLatin1StringView(agentName) + QStringLiteral(" pane.");
    return share;
}

AgentShare share(AgentContextPart part)
{
    return {std::move(part.summary), std::move(part.toolCalls), {}, std::move(part.statusText)};
}

AgentShare share(OpenCodeAgentContext context)
{
    return {std::move(context.summary), std::move(context.toolCalls), std::move(context.todos),
            std::move(context.statusText)};
}

// The null result doubles as the sign that no known agent is focused, and buildSnapshot then reads
// all three.
const char *focusedAgentName(DetectedBinary binary)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return "Claude Code";
    case DetectedBinary::codex: return "Codex";
    case DetectedBinary::openCode: return "OpenCode";
    default: return nullptr;
    }
}

} // namespace

SnapshotLoaders SnapshotLoaders::live()
{
    SnapshotLoaders loaders;
    loaders.skills = cachedOrLoadSkillEntries;
    loaders.claude = loadClaudeContext;
    loaders.codex = [](const QString &projectPath) { return loadCodexContext(projectPath); };
    loaders.openCode = loadOpenCodeContext;
    loaders.todos = loadAgentTodoItems;
    loaders.cliConfig = loadCLIConfig;
    return loaders;
}

AgentContextSnapshot buildSnapshot(const QString &projectPath, DetectedBinary focusedBinary,
                                   const SnapshotInputState &inputState, Date now, const SnapshotLoaders &loaders)
{
    AgentContextSnapshot snapshot;
    snapshot.updatedAt = now;

    const SkillEntriesResult skills = loaders.skills(inputState.skillsFingerprint, now);
    snapshot.skills = skills.entries;
    snapshot.skillsStatusText = skills.statusText;

    // Only the focused agent is parsed when the pane runs one; the other two wait.
    const char *focusedAgent = focusedAgentName(focusedBinary);
    // With Codex focused only readsCodex is true; with a plain shell all three are. A flag can be
    // false only when focusedAgent is set, so paused() never receives null.
    const bool readsClaude = !focusedAgent || focusedBinary == DetectedBinary::claudeCode;
    const bool readsCodex = !focusedAgent || focusedBinary == DetectedBinary::codex;
    const bool readsOpenCode = !focusedAgent || focusedBinary == DetectedBinary::openCode;
    AgentShare claude = readsClaude ? share(loaders.claude(projectPath)) : paused(focusedAgent);
    AgentShare codex = readsCodex ? share(loaders.codex(projectPath)) : paused(focusedAgent);
    AgentShare openCode = readsOpenCode ? share(loaders.openCode(projectPath)) : paused(focusedAgent);

    snapshot.claudeSummary = claude.summary;
    snapshot.codexSummary = codex.summary;
    snapshot.openCodeSummary = openCode.summary;
    snapshot.claudeStatusText = claude.statusText;
    snapshot.codexStatusText = codex.statusText;
    snapshot.openCodeStatusText = openCode.statusText;

    // Stable, so calls at the same instant keep Claude Code, Codex, OpenCode order.
    QList<ToolCallTimelineEntry> timeline = claude.toolCalls + codex.toolCalls + openCode.toolCalls;
    // Newest first. The comparison must stay strict, since the sort needs equal timestamps to
    // compare false both ways.
    std::stable_sort(timeline.begin(), timeline.end(), [](const ToolCallTimelineEntry &a, const ToolCallTimelineEntry &b) {
        return a.timestamp > b.timestamp;
    });
    // Cut after the merge and sort, so the oldest calls go whichever agent made them: 80 and 60
    // calls make 140, and the 20 oldest are dropped. The status line counts what is left.
    if (timeline.size() > toolTimelineLimit)
        timeline.resize(toolTimelineLimit);
    snapshot.toolTimeline = timeline;
    snapshot.toolTimelineStatusText = timeline.isEmpty()
        ? QStringLiteral("No tool calls found.")
        : QString::number(timeline.size()) + QStringLiteral(" recent tool calls.");

    QList<AgentTodoItem> todos = loaders.todos(projectPath, inputState.markdownFingerprint);
    // OpenCode's own list replaces the loaded one as a whole, and only while its pane is focused;
    // an empty list leaves the loaded items in place.
    if (focusedBinary == DetectedBinary::openCode && !openCode.todos.isEmpty())
        todos = openCode.todos;
    snapshot.agentTodoItems = todos;
    if (todos.isEmpty()) {
        snapshot.agentTodoStatusText = QStringLiteral("No agent todo found.");
    } else {
        // Items in any state other than completed count only towards the total: two completed out
        // of five give "2/5 complete."
        const auto completed = std::count_if(todos.cbegin(), todos.cend(), [](const AgentTodoItem &item) {
            return item.status == AgentTodoStatus::completed;
        });
        snapshot.agentTodoStatusText =
            QString::number(completed) + u'/' + QString::number(todos.size()) + QStringLiteral(" complete.");
    }

    // Taken from the focused agent alone. For any other pane it stays empty, even though the
    // summaries of all three agents were read.
    std::optional<QString> permissionMode;
    switch (focusedBinary) {
    case DetectedBinary::claudeCode:
        permissionMode = claude.summary ? claude.summary->permissionMode : std::nullopt;
        break;
    case DetectedBinary::codex:
        permissionMode = codex.summary ? codex.summary->permissionMode : std::nullopt;
        break;
    case DetectedBinary::openCode:
        permissionMode = openCode.summary ? openCode.summary->permissionMode : std::nullopt;
        break;
    default:
        break;
    }
    snapshot.cliConfig = loaders.cliConfig(projectPath, focusedBinary, permissionMode, inputState.cliConfigFingerprint);
    return snapshot;
}

AgentContextBuildResult buildSnapshotIfInputsChanged(const QString &projectPath, DetectedBinary focusedBinary,
                                                     bool force, const std::optional<qint64> &previousFingerprint,
                                                     const SnapshotLoaders &loaders)
{
    // Taken before any loader runs. If a file changes during the build, the returned fingerprint
    // still describes the earlier state, so the next poll sees a difference and builds again.
    const SnapshotInputState inputState = computeSnapshotInputState(projectPath, focusedBinary);
    // Without a previous fingerprint, as on a first poll, a build always follows.
    if (!force && previousFingerprint && *previousFingerprint == inputState.fingerprint)
        return {std::nullopt, *previousFingerprint};
    return {buildSnapshot(projectPath, focusedBinary, inputState, Date::now(), loaders), inputState.fingerprint};
}

} // namespace qm::AgentContext
