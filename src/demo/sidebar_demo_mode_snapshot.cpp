/*
 * Assembles a complete demo data set from the scenario's seeds and one point in time. The first
 * seed supplies the path and branch that the focused-project fields share, while the whole seed
 * list feeds the session panes, session summaries and global activity. Builders that return
 * several values at once are called into a local, whose parts are then moved into the snapshot.
 * The same `now` goes to every builder that takes a time, so their dates stay consistent with each
 * other.
 */
#include "demo/sidebar_demo_mode_snapshot.h"

#include "demo/demo_agent_data.h"
#include "demo/demo_focus_activity.h"
#include "demo/demo_project_data.h"
#include "demo/demo_project_seed.h"

namespace qm {

SidebarDemoModeSnapshot demoModeSnapshot(SidebarDemoModeScenario scenario, Date now)
{
    // The three references below point into the seed list and copy nothing, so the list has to
    // outlive this call. It must also hold at least one seed, since first() requires a non-empty
    // list.
    const QList<DemoProjectSeed> &projects = demoProjects(scenario);
    const DemoProjectSeed &focused = projects.first();
    const QString &path = focused.path;
    // Every field starts at its empty value, so one that is not assigned below, such as
    // `statuses`, stays empty.
    SidebarDemoModeSnapshot s;

    // No pane is pinned and no desktop app is frontmost, which leaves the tmux pane as the only
    // focused context in the data set.
    s.tmuxPinnedPaneID = std::nullopt;
    s.tmuxFocusedPane = demoFocusedPane(focused);
    s.isClaudeDesktopFrontmost = false;
    s.claudeDesktopFocusedWindow = std::nullopt;
    s.claudeDesktopFocusStatusText = QStringLiteral("Demo mode");
    s.claudeDesktopResolverStatusText = QStringLiteral("Demo Claude desktop context ready");
    s.isCodexFrontmost = false;
    s.codexFocusedWindow = std::nullopt;
    s.codexAccessibilityTrusted = true;
    s.codexFocusStatusText = QStringLiteral("Demo mode");
    s.codexResolverStatusText = QStringLiteral("Demo Codex context ready");
    s.isT3CodeFrontmost = false;
    s.t3CodeFocusedWindow = std::nullopt;
    s.t3CodeFocusStatusText = QStringLiteral("Demo mode");
    s.t3CodeResolverStatusText = QStringLiteral("Demo T3 Code context ready");

    s.tmuxSessionPanes = demoSessionPanes(projects, path);
    s.tmuxGitRootPath = path;
    s.tmuxProjectRootPath = path;
    s.tmuxDetectionSource = QStringLiteral("demo");
    s.tmuxStatusText = demoTmuxStatusText(scenario);
    s.tmuxLastUpdatedAt = now;
    s.tmuxFileTree = demoFileTree();
    s.tmuxGitHistory = demoGitHistory();
    s.tmuxGitBranch = focused.branch;
    s.tmuxGitDiffSummary = demoGitDiffSummary(focused);
    s.tmuxGitStatusEntries = demoGitStatusEntries();
    s.tmuxGitDiffStats = demoGitDiffStats();
    s.tmuxGitWorktreeSnapshot = demoWorktreeSnapshot(now, path);
    s.tmuxEnvironment = demoEnvironment();
    s.tmuxDependencies = demoDependencies();
    s.tmuxListeningPorts = demoListeningPorts();
    s.tmuxDevProcesses = demoDevProcesses();
    s.tmuxRuntimes = demoRuntimes();
    // Git data, file tree and processes each carry the path of the project they describe. All
    // three get the focused path, matching the root paths set above.
    s.tmuxGitDataProjectPath = path;
    s.tmuxFileTreeProjectPath = path;
    s.tmuxProcessesProjectPath = path;

    DemoOverviewCards cards = demoOverviewCards(now, scenario);
    s.tasks = std::move(cards.tasks);
    s.recentActivity = std::move(cards.recentActivity);
    s.quickNote = std::move(cards.quickNote);
    // Copied, unlike its neighbours; the other parts of `cards` are moved from by now and must not
    // be read again.
    s.lastSyncDate = cards.lastSyncDate;

    DemoFocusActivities focus = demoFocusActivities(now);
    s.sinceLastFocusSummary = std::move(focus.summary);
    s.sinceLastFocusHistory = std::move(focus.history);
    s.globalSessionFocusSummaries = demoSessionSummaries(now, projects);

    DemoGlobalActivity global = demoGlobalActivity(now, path, projects);
    s.globalGitActivityProjects = std::move(global.gitProjects);
    s.globalGitRecentCommits = std::move(global.commits);
    s.globalDailyProjectActivities = std::move(global.daily);
    s.globalProjectActivities = std::move(global.summaries);
    s.globalGitStatusText = demoGlobalGitStatusText(projects);
    s.globalGitIsRefreshing = false;
    s.globalGitLastUpdatedAt = now;

    // Fills the seven writable fields in one step; assignments to them before this line would be
    // overwritten.
    s.setWritableModules(demoWritableModules(now, path));

    DemoAgentData agent = demoAgentData(now, path);
    s.agentSkills = std::move(agent.skills);
    s.agentSkillsStatusText = QStringLiteral("Demo skills loaded from Claude and Codex plugin folders.");
    s.claudeTranscriptSummary = std::move(agent.claudeSummary);
    s.claudeStatusText = QStringLiteral("Demo Claude transcript parsed.");
    s.codexTranscriptSummary = std::move(agent.codexSummary);
    s.codexStatusText = QStringLiteral("Demo Codex transcript parsed.");
    s.openCodeTranscriptSummary = std::move(agent.openCodeSummary);
    s.openCodeStatusText = QStringLiteral("Demo OpenCode session parsed.");
    s.toolCallTimeline = std::move(agent.toolCalls);
    // The 12 here, like the 3 in the to-do text below, is part of the literal and is not counted
    // from the lists, so a change to the example entries has to be carried over by hand.
    s.toolCallTimelineStatusText = QStringLiteral("12 demo tool events across current focus.");
    s.agentTodoItems = std::move(agent.todos);
    s.agentTodoStatusText = QStringLiteral("3 active demo todo items.");
    s.agentCLIConfig = std::move(agent.config);
    s.agentContextLastUpdatedAt = now;

    s.timelineEvents = demoTimeline(now);
    s.compilerAPIStatusText = QStringLiteral("Demo API online");
    s.compilerAPIBaseURL = QStringLiteral("http://127.0.0.1:43124");
    return s;
}

} // namespace qm
