#include "demo/demo_agent_data.h"

#include "base/characters.h"
#include "demo/demo_project_seed.h"

namespace qm {

namespace {

// Equal for equal `now`, so the copies in the Claude and Codex data agree. Its dates run forwards:
// 7200, 900, then 600 seconds back.
AgentGoalContext completedGoal(Date now)
{
    return {QStringLiteral("Prepare screenshot-ready demo mode"), AgentGoalStatus::complete, now.addingSeconds(-7200),
            now.addingSeconds(-900), now.addingSeconds(-600), 48200, 4800};
}

// The last date is nullopt, where completedGoal has one. The date before it, 60 seconds back, is
// also the Claude summary's updatedAt.
AgentGoalContext activeGoal(Date now)
{
    return {QStringLiteral("Capture final Quillmarsh launch screenshot"), AgentGoalStatus::active,
            now.addingSeconds(-420), now.addingSeconds(-60), std::nullopt, 12400, 420};
}

// Filled by position, and five fields in a row share a type: a swapped pair would still compile
// and show only as a wrong label. The pointers are read during the call alone, as transcript()
// copies the texts into QStrings.
struct TranscriptTexts {
    AgentSessionSource source;
    const char *sessionID;
    const char *title;
    const char *lastPrompt;
    const char *model;
    const char *permissionMode;
};

// Sets only what identifies and describes a session. Goal, context size, counts and dates keep
// their defaults until demoAgentData assigns them, so a new session needs both steps.
AgentTranscriptSummary transcript(const TranscriptTexts &texts, const QString &projectPath, QString filePath)
{
    AgentTranscriptSummary summary;
    summary.source = texts.source;
    summary.sessionID = QString::fromUtf8(texts.sessionID);
    summary.cwd = projectPath;
    summary.filePath = std::move(filePath);
    summary.title = QString::fromUtf8(texts.title);
    summary.lastPrompt = QString::fromUtf8(texts.lastPrompt);
    summary.model = QString::fromUtf8(texts.model);
    summary.permissionMode = QString::fromUtf8(texts.permissionMode);
    return summary;
}

// The status is fixed, so a running or failed call would need another parameter. `sessionID` has
// to be spelled as in the matching summary; nothing here checks it.
ToolCallTimelineEntry toolCall(AgentSessionSource source, const char *sessionID, const QString &projectPath,
                               Date timestamp, const char *toolName, QString detail, const char *toolCallID)
{
    return {source,           QString::fromUtf8(sessionID), projectPath,
            timestamp,        QString::fromUtf8(toolName),  std::move(detail),
            ToolCallStatus::succeeded, QString::fromUtf8(toolCallID)};
}

AgentCLIConfig demoConfig(const QString &p)
{
    // The file list, the hook and the project permission all name this one file. For the project
    // "/work/app" it is "/work/app/.claude/settings.local.json".
    const QString settings = p + QStringLiteral("/.claude/settings.local.json");
    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    config.configPaths = {settings};
    // Both values repeat the Claude summary's, and the mode returns in the two fields at the end.
    // Change them together, or the demo contradicts itself.
    config.details = {{QStringLiteral("Model"), QStringLiteral("Opus 4.7"), std::nullopt},
                      {QStringLiteral("Mode"), QStringLiteral("acceptEdits"), std::nullopt}};
    // The two servers show both shapes: the first has the file that defines it and no folder or
    // readme, the plugin has a folder and a readme and no such file.
    config.mcpServers = {
        {QStringLiteral("playwright"), QStringLiteral("npx @playwright/mcp"), QStringLiteral("project"),
         p + QStringLiteral("/.mcp.json"), std::nullopt, std::nullopt},
        {QStringLiteral("frontend-design"), QStringLiteral("plugin"), QStringLiteral("plugin"), std::nullopt,
         p + QStringLiteral("/.claude/plugins/frontend-design"),
         p + QStringLiteral("/.claude/plugins/frontend-design/README.md")},
    };
    config.hooks = {{QStringLiteral("PostToolUse"), QStringLiteral("Edit"), p + QStringLiteral("/scripts/record-edit.sh"),
                     settings}};
    // The global entry keeps its "~" as text, since it lies outside the project and nothing here
    // expands it.
    config.permissions = {
        {QStringLiteral("Bash(swift test:*)"), QStringLiteral("project"), false, settings},
        {QStringLiteral("Read(**)"), QStringLiteral("global"), false, QStringLiteral("~/.claude/settings.json")},
    };
    config.defaultMode = QStringLiteral("acceptEdits");
    config.activePermissionMode = QStringLiteral("acceptEdits");
    return config;
}

} // namespace

QUuid demoAgentBriefID()
{
    // A constant, unlike the random ids of the checklist and staging items, so the brief stays the
    // same module each time the data is built.
    return QUuid(QStringLiteral("00000000-0000-0000-0000-000000000101"));
}

const QString &demoAgentBriefContent()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString content = QStringLiteral("### Current\n"
                                                  "- Polish demo mode and screenshot surface.\n"
                                                  "- Keep project context visible while switching between panes.\n"
                                                  "\n"
                                                  "### Next\n"
                                                  "- Capture hero screenshot after final theme pass.\n"
                                                  "- Verify Git, Files, Agent, and Global tabs.");
    return content;
}

DemoAgentData demoAgentData(Date now, const QString &projectPath)
{
    const QString &p = projectPath;
    DemoAgentData data;
    // The first folder is also the one demoConfig gives for the plugin of that name.
    data.skills = {
        {QStringLiteral("claude"), QStringLiteral("frontend-design"), p + QStringLiteral("/.claude/plugins/frontend-design"),
         true},
        {QStringLiteral("codex"), QStringLiteral("swiftui-ui-patterns"), p + QStringLiteral("/.codex/skills/swiftui-ui-patterns"),
         true},
        {QStringLiteral("codex"), QStringLiteral("build-macos-apps"), p + QStringLiteral("/.codex/plugins/build-macos-apps"),
         true},
    };

    data.claudeSummary = transcript({AgentSessionSource::claudeCode, "demo-claude-session-20260520",
                                     "Make the sidebar screenshot-ready",
                                     "Fill every module with polished data for a screenshot.", "Opus 4.7", "acceptEdits"},
                                    p, p + QStringLiteral("/.claude/demo.jsonl"));
    data.claudeSummary.goal = activeGoal(now);
    // The current goal comes first in its own history. Both calls get the same `now`, so the two
    // copies are equal.
    data.claudeSummary.goalHistory = {activeGoal(now), completedGoal(now)};
    // Here 584500 of 1000000 tokens make 58.45 percent; Codex below has 52000 of 200000, 26
    // percent.
    data.claudeSummary.contextTokens = 584500;
    data.claudeSummary.contextWindow = 1000000;
    data.claudeSummary.sessionFileChangeCount = 7;
    data.claudeSummary.startedAt = now.addingSeconds(-7200);
    data.claudeSummary.updatedAt = now.addingSeconds(-60);
    data.claudeSummary.userMessageCount = 18;
    data.claudeSummary.assistantMessageCount = 21;
    data.claudeSummary.toolCallCount = 12;

    data.codexSummary = transcript({AgentSessionSource::codex, "demo-codex-session-20260520",
                                    "Theme and goal module pass",
                                    "Make goal history and theme selection feel production-ready.", "gpt-5.5",
                                    "workspace-write"},
                                   p, p + QStringLiteral("/.codex/demo.jsonl"));
    data.codexSummary.goal = completedGoal(now);
    data.codexSummary.goalHistory = {completedGoal(now)};
    data.codexSummary.contextTokens = 52000;
    data.codexSummary.contextWindow = 200000;
    data.codexSummary.sessionFileChangeCount = 4;
    data.codexSummary.startedAt = now.addingSeconds(-5000);
    data.codexSummary.updatedAt = now.addingSeconds(-300);
    data.codexSummary.userMessageCount = 9;
    data.codexSummary.assistantMessageCount = 11;
    data.codexSummary.toolCallCount = 8;

    data.openCodeSummary = transcript({AgentSessionSource::openCode, "demo-opencode-session-20260520",
                                       "OpenCode context pass", "Verify live tool and todo ingestion.", "glm-5.2",
                                       "build"},
                                      p, QStringLiteral("~/.local/share/opencode/opencode.db"));
    data.openCodeSummary.goal = activeGoal(now);
    data.openCodeSummary.goalHistory = {activeGoal(now)};
    // No contextWindow is set for this session, so it gives no size to measure these tokens
    // against.
    data.openCodeSummary.contextTokens = 64000;
    data.openCodeSummary.sessionFileChangeCount = 3;
    data.openCodeSummary.startedAt = now.addingSeconds(-3000);
    data.openCodeSummary.updatedAt = now.addingSeconds(-180);
    data.openCodeSummary.userMessageCount = 7;
    data.openCodeSummary.assistantMessageCount = 9;
    data.openCodeSummary.toolCallCount = 6;

    // Oldest first, from 420 to 180 seconds back. Only a sample: the Claude summary counts 12
    // calls, and two of them are listed.
    data.toolCalls = {
        toolCall(AgentSessionSource::claudeCode, "demo-claude-session-20260520", p, now.addingSeconds(-420), "Read",
                 demoSourceFile(u"SidebarRootView"), "read-1"),
        toolCall(AgentSessionSource::claudeCode, "demo-claude-session-20260520", p, now.addingSeconds(-360), "Edit",
                 demoSourceFile(u"SidebarDemoMode"), "edit-1"),
        toolCall(AgentSessionSource::codex, "demo-codex-session-20260520", p, now.addingSeconds(-240), "swift test",
                 QStringLiteral("SidebarStoreTests"), "test-1"),
        toolCall(AgentSessionSource::openCode, "demo-opencode-session-20260520", p, now.addingSeconds(-180), "Grep",
                 QStringLiteral("OpenCode session schema"), "grep-1"),
    };

    data.todos = {
        {QStringLiteral("Wire demo toggle into toolbar"), AgentTodoStatus::completed, AgentSessionSource::codex},
        {QStringLiteral("Verify every module has data"), AgentTodoStatus::inProgress, AgentSessionSource::claudeCode},
        {QStringLiteral("Capture screenshot after relaunch"), AgentTodoStatus::pending, AgentSessionSource::claudeCode},
    };
    data.config = demoConfig(p);
    return data;
}

SidebarDemoModeWritableModules demoWritableModules(Date now, const QString &projectPath)
{
    AgentEditableModuleRecord brief;
    brief.id = demoAgentBriefID();
    brief.name = QStringLiteral("Agent Brief");
    brief.scopeKey = projectPath;
    brief.contentFormat = AgentEditableModuleContentFormat::markdown;
    brief.content = demoAgentBriefContent();
    brief.updatedAt = now.addingSeconds(-120);
    brief.updatedBy = {AgentEditableModuleWriterSource::claude, QStringLiteral("demo-claude"), QStringLiteral("%42")};
    // The newest audit entry below has to match: both say revision 7, 120 seconds back, by the
    // same writer.
    brief.revision = 7;
    brief.agentWritesEnabled = true;

    SidebarDemoModeWritableModules modules;
    // The brief is complete by now because the list and the single record each take their own
    // copy; a later change to it would reach neither.
    modules.agentEditableModuleRecords = {brief};
    modules.selectedAgentEditableModuleID = brief.id;
    modules.agentEditableModuleRecord = brief;
    // Newest first. Entry 7 describes the current content, so its size is counted and follows an
    // edit of the text; entry 6 stands for an earlier text that is not kept, so its 412 is written
    // out.
    modules.agentEditableModuleAuditEntries = {
        {7, AgentEditableModuleAuditAction::patch, now.addingSeconds(-120), brief.updatedBy,
         QStringLiteral("Added screenshot checklist and current focus notes."), characterCount(brief.content)},
        {6, AgentEditableModuleAuditAction::append, now.addingSeconds(-900),
         {AgentEditableModuleWriterSource::codex, QStringLiteral("demo-codex"), QStringLiteral("%43")},
         QStringLiteral("Captured launch copy direction."), 412},
    };
    modules.shouldPromptForRepoLocalStateApproval = false;
    // Each build makes new random ids for these and for the staging items, even with the same
    // `now`. Keep one result where ids must not change.
    modules.projectChecklistItems = {
        {QUuid::createUuid(), QStringLiteral("Review screenshot modules in narrow width"), false,
         now.addingSeconds(-7200), now.addingSeconds(-400)},
        {QUuid::createUuid(), QStringLiteral("Open diff viewer from Git Status"), false, now.addingSeconds(-5400),
         now.addingSeconds(-380)},
        {QUuid::createUuid(), QStringLiteral("Confirm theme button dropdown"), true, now.addingSeconds(-3600),
         now.addingSeconds(-300)},
    };
    modules.commandStagingItems = {
        {QUuid::createUuid(), CommandStagingItemKind::command, QStringLiteral("Run focused tests"),
         QStringLiteral("swift test --filter SidebarStoreTests"), now.addingSeconds(-1800), now.addingSeconds(-1800)},
        {QUuid::createUuid(), CommandStagingItemKind::note, QStringLiteral("Screenshot checklist"),
         QStringLiteral("Overview tab, Git tab, Files tab, Agent tab, Global tab."), now.addingSeconds(-1500),
         now.addingSeconds(-1200)},
    };
    return modules;
}

DemoOverviewCards demoOverviewCards(Date now, SidebarDemoModeScenario scenario)
{
    // The scenario needs at least one project, as first() may not be called on an empty list.
    const DemoProjectSeed &focused = demoProjects(scenario).first();
    DemoOverviewCards cards;
    cards.tasks = {
        {QUuid::createUuid(), QStringLiteral("Capture final screenshots"), false, QStringLiteral("Today"),
         TaskPriority::high},
        {QUuid::createUuid(), QStringLiteral("Package signed beta build"), true, QStringLiteral("Done"),
         TaskPriority::medium},
    };
    // With the label "demo", window "1" and pane "2", the first entry reads "demo:1.2".
    cards.recentActivity = {
        {QUuid::createUuid(), QStringLiteral("Focus switched"),
         demoSessionLabel(scenario) + u':' + focused.windowIndex + u'.' + focused.paneIndex,
         QStringLiteral("cursorarrow.click")},
        {QUuid::createUuid(), QStringLiteral("Diff opened"), demoSourceFile(u"Sources/AppShell"),
         QStringLiteral("doc.text.magnifyingglass")},
        {QUuid::createUuid(), QStringLiteral("Goal updated"), QStringLiteral("Screenshot-ready demo pass"),
         QStringLiteral("target")},
    };
    cards.quickNote = QStringLiteral("Demo mode fills every module with stable example data for screenshots.\n\n"
                                     "Use the toolbar sparkle button to exit and return to live context.");
    // Ninety seconds before `now`, so the sync looks recent on whatever day the cards are built.
    cards.lastSyncDate = now.addingSeconds(-90);
    return cards;
}

} // namespace qm
