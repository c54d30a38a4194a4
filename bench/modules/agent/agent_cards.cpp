// The agent cards (Agent Todo, Tool Calls, Claude Code, Codex, Agent Skills, Agent
// Config, Goal) in a real off-screen panel, every card open:
//   SnapshotRefreshesAllCards: an agent snapshot of 120 tool calls, 220 skills, 50 hooks,
//       50 rules, 20 todos and two transcripts (alternating with one that differs in
//       every list) applied; every card refreshes and the panel paints. Target < 20 ms.
//   GoalResolution: the current goal, the merged history and the past goals of three
//       sessions of 50 history goals each, worked out once.            Target < 0.5 ms.
//   OpenInspector: a tool call opened in the inspector and the panel painted. Counter:
//       card bodies rebuilt (0).                                        Target < 16 ms.
//   ToolCallTimelineChange: a new tool call in the store; the Tool Calls card repaints.
//       Counters: observation refreshes per change (the Tool Calls subtitle and body,
//       the Goal card's check), Goal card rebuilds (0).                  Target < 5 ms.
// Every file lives in a temporary HOME. The machine may be shared and loaded.

#include "agents/goal_resolution.h"
#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/agent/goal_module.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_overlay_host.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;
using M = SidebarModuleID;

// Bench turns on these modules and no others. OpenInspector also pairs its saved bodies with this
// list by index, so the order must not change during a run.
const QList<M> kAgentCards{M::goal,        M::agentTodo,   M::toolCallTimeline, M::claudeCode,
                           M::codex,       M::agentSkills, M::agentCLISettings};

// The variant goes into the session and call IDs, so call 5 is call-0-5 in one snapshot and
// call-1-5 in the other and no entry compares equal across them. Every fifth call has an empty
// detail, which covers rows without one.
ToolCallTimelineEntry toolCall(int i, int variant)
{
    static const char *const tools[] = {"Bash", "Read", "Edit", "Grep", "Glob", "Write", "Task"};
    ToolCallTimelineEntry entry;
    entry.source = i % 2 ? AgentSessionSource::codex : AgentSessionSource::claudeCode;
    entry.sessionID = QStringLiteral("session-%1").arg(variant);
    entry.toolName = QString::fromLatin1(tools[(i + variant) % 7]);
    entry.detail = i % 5 ? QStringLiteral("src/module_%1/file_%2.cpp --flag").arg(i % 13).arg(i) : QString();
    // Time falls as i grows, so a list built from i = 0 upwards runs from newest to oldest: with
    // variant 0, call 2 is 14 s older than call 0.
    entry.timestamp = Date::fromReferenceSeconds(800000000 - i * 7 + variant);
    entry.status = ToolCallStatus(i % 3);
    entry.toolCallID = QStringLiteral("call-%1-%2").arg(variant).arg(i);
    entry.cwd = QStringLiteral("/work/project");
    return entry;
}

// One session with an active goal and `historyGoals` past ones. The variant changes the session
// ID, prompt, counts and update times, while the past goals depend only on their index and the
// source and so are the same in both variants.
AgentTranscriptSummary transcript(AgentSessionSource source, int variant, int historyGoals)
{
    AgentTranscriptSummary summary;
    summary.source = source;
    summary.sessionID = QStringLiteral("%1-session-%2").arg(rawValue(source)).arg(variant);
    summary.cwd = QStringLiteral("/work/project");
    summary.filePath = QStringLiteral("/home/me/.agent/sessions/%1.jsonl").arg(summary.sessionID);
    summary.title = QStringLiteral("Refactor the sidebar cards");
    summary.lastPrompt = QStringLiteral("Make the agent cards fast, variant %1").arg(variant);
    summary.model = QStringLiteral("model-x");
    summary.contextTokens = 45000 + variant;
    summary.contextWindow = 200000;
    summary.sessionFileChangeCount = 12;
    summary.startedAt = Date::fromReferenceSeconds(799990000);
    summary.updatedAt = Date::fromReferenceSeconds(800000000 + variant);
    summary.userMessageCount = 40 + variant;
    summary.assistantMessageCount = 80;
    summary.toolCallCount = 120;
    AgentGoalContext goal;
    goal.text = QStringLiteral("Ship the agent cards (%1)").arg(rawValue(source));
    goal.status = AgentGoalStatus::active;
    goal.createdAt = Date::fromReferenceSeconds(799990000);
    goal.updatedAt = Date::fromReferenceSeconds(800000000 + variant);
    goal.tokensUsed = 12345;
    summary.goal = goal;
    for (int i = 0; i < historyGoals; ++i) {
        AgentGoalContext past;
        past.text = QStringLiteral("Goal %1 of %2").arg(i).arg(rawValue(source));
        past.status = AgentGoalStatus(i % 5);
        past.createdAt = Date::fromReferenceSeconds(799000000 + i * 100);
        // Past goals come in three shapes: i = 1 and 2 have a completion time, i = 3 has only an
        // update time besides its creation (799,000,320 after 799,000,300), and i = 0 and 6 have
        // neither. The status follows i % 5 on its own, so it need not agree with these dates.
        if (i % 3)
            past.completedAt = Date::fromReferenceSeconds(799000000 + i * 100 + 50);
        else if (i % 2)
            past.updatedAt = Date::fromReferenceSeconds(799000000 + i * 100 + 20);
        summary.goalHistory.append(past);
    }
    return summary;
}

// Two snapshots of different variants have lists of equal length with changed contents, so
// alternating them measures a refresh and not a growing panel. The MCP servers and the status
// texts do not use the variant and stay the same.
AgentContextSnapshot snapshot(int variant)
{
    AgentContextSnapshot result;
    for (int i = 0; i < 120; ++i)
        result.toolTimeline.append(toolCall(i, variant));
    for (int i = 0; i < 220; ++i)
        result.skills.append({i % 3 ? QStringLiteral("claude") : QStringLiteral("codex"),
                              QStringLiteral("skill-%1-%2").arg(i).arg(variant), QStringLiteral("/skills/%1").arg(i),
                              i % 4 != 0});
    for (int i = 0; i < 20; ++i)
        result.agentTodoItems.append({QStringLiteral("Todo item %1 (%2): a longer text that may wrap").arg(i).arg(variant),
                                      AgentTodoStatus(i % 4), AgentSessionSource::claudeCode});
    result.claudeSummary = transcript(AgentSessionSource::claudeCode, variant, 10);
    result.codexSummary = transcript(AgentSessionSource::codex, variant, 10);
    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    for (int i = 0; i < 8; ++i)
        config.details.append({QStringLiteral("setting%1").arg(i), QStringLiteral("value %1").arg(variant), {}});
    for (int i = 0; i < 50; ++i) {
        config.hooks.append({QStringLiteral("PreToolUse"), QStringLiteral("Bash"),
                             QStringLiteral("/hooks/check_%1_%2.sh --fast").arg(i).arg(variant),
                             QStringLiteral("/cfg/settings.json")});
        config.permissions.append({QStringLiteral("Bash(cmd-%1-%2:*)").arg(i).arg(variant),
                                   i % 2 ? QStringLiteral("project") : QStringLiteral("global"), i % 7 == 0, {}});
    }
    for (int i = 0; i < 6; ++i)
        config.mcpServers.append({QStringLiteral("server-%1").arg(i), QString(),
                                  i < 2 ? QStringLiteral("plugin") : QStringLiteral("global"), {}, {}, {}});
    config.defaultMode = QStringLiteral("acceptEdits");
    result.cliConfig = config;
    result.toolTimelineStatusText = QStringLiteral("120 tool calls.");
    result.agentTodoStatusText = QStringLiteral("20 todo items.");
    result.skillsStatusText = QStringLiteral("220 skills available.");
    result.claudeStatusText = QStringLiteral("Claude session found.");
    result.codexStatusText = QStringLiteral("Codex session found.");
    return result;
}

// The panel shared by the benchmarks that paint. Its store outlives a single benchmark and keeps
// the last snapshot applied, which is why each of them applies its own before it starts measuring.
struct Bench : SidebarBenchPanel {
    Bench()
    {
        // This is a static switch, so it holds for every panel made afterwards; a timed paint
        // should not catch an animation halfway.
        SidebarOverlayHost::setAnimationsEnabled(false);
        // Sets each selectable module explicitly, on or off, so the set of cards does not depend
        // on what the store enables by default.
        for (M module : selectableSidebarModules())
            store->setModule(module, kAgentCards.contains(module));
        registerSidebarModuleViews(registry);
    }

    // Hides the base class's make(), so the call inside has to be qualified to reach it.
    std::unique_ptr<SidebarPanelController> make() { return SidebarBenchPanel::make(withIgnoredViewer); }
};

// Made at first use and freed before the application goes (it holds widgets).
std::unique_ptr<Bench> instance;

// Must first be called once the application exists, since it makes widgets. Later calls return the
// same panel until main resets it.
Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

// Returns null when the module has no card. Callers compare the returned pointers to tell whether
// a card has replaced its body.
QWidget *body(SidebarRootView &root, M module)
{
    SidebarModuleCard *card = root.mainContent()->moduleList()->card(module);
    return card ? card->section()->body() : nullptr;
}

void SnapshotRefreshesAllCards(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    const AgentContextSnapshot snapshots[] = {snapshot(0), snapshot(1)};
    // Starting from variant 1 makes the first timed snapshot, variant 0, a real change; after that
    // the two take turns.
    bench().store->applyAgentContextSnapshot(snapshots[1]);
    QCoreApplication::processEvents();
    paint(*root);
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench().store->applyAgentContextSnapshot(snapshots[turn++ % 2]);
        // Work that the change left in the event queue runs here, so it counts towards the
        // measured time and is done before the paint.
        QCoreApplication::processEvents();
        paint(*root);
        // The library expects seconds: 12,000,000 ns becomes 0.012 and is reported as 12 ms.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
// UseManualTime makes the library report the times set in the loop; without it they would be
// ignored.
BENCHMARK(SnapshotRefreshesAllCards)->UseManualTime()->Unit(benchmark::kMillisecond);

// Needs no panel, so it never calls bench(). The inputs hold plain pointers to the three
// summaries, which therefore have to live until the loop ends.
void GoalResolution(benchmark::State &state)
{
    const AgentTranscriptSummary claude = transcript(AgentSessionSource::claudeCode, 0, 50);
    const AgentTranscriptSummary codex = transcript(AgentSessionSource::codex, 0, 50);
    const AgentTranscriptSummary openCode = transcript(AgentSessionSource::openCode, 0, 50);
    GoalResolutionInputs inputs;
    inputs.focusedPaneBinary = DetectedBinary::codex;
    inputs.claude = &claude;
    inputs.codex = &codex;
    inputs.openCode = &openCode;
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveGoals(inputs));
}
// Reported in microseconds, so the 0.5 ms target reads as 500.
BENCHMARK(GoalResolution)->Unit(benchmark::kMicrosecond);

void OpenInspector(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    bench().store->applyAgentContextSnapshot(snapshot(0));
    QCoreApplication::processEvents();
    paint(*root);
    // Taken after the first paint, so bodies made while the panel was being set up are not counted
    // as rebuilt.
    QList<QWidget *> bodies;
    for (M module : kAgentCards)
        bodies.append(body(*root, module));
    const QList<ToolCallTimelineEntry> &calls = bench().store->agentContext().toolCallTimeline;
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Walks through the calls in turn, so successive iterations open different ones; the
        // remainder needs a list with at least one call.
        root->state().set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(calls[turn++ % calls.size()]));
        QCoreApplication::processEvents();
        paint(*root);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The time has already been recorded, so closing the inspector is not measured. Handling
        // its events here lets the next iteration start from a closed inspector.
        root->state().set<SidebarRootField::ActiveInspector>(std::nullopt);
        QCoreApplication::processEvents();
    }
    // Counts cards whose body is now another widget, from 0 to 7. A card rebuilt many times during
    // the loop still adds only one.
    int rebuilt = 0;
    for (qsizetype i = 0; i < kAgentCards.size(); ++i)
        rebuilt += body(*root, kAgentCards[i]) != bodies[i] ? 1 : 0;
    state.counters["cardsRebuilt"] = rebuilt;
}
BENCHMARK(OpenInspector)->UseManualTime()->Unit(benchmark::kMillisecond);

void ToolCallTimelineChange(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    AgentContextSnapshot current = snapshot(0);
    bench().store->applyAgentContextSnapshot(current);
    QCoreApplication::processEvents();
    paint(*root);
    QWidget *card = root->mainContent()->moduleList()->card(M::toolCallTimeline);
    // Null when the Goal card has no body or one of another type; the goalRebuilds counter then
    // stays 0.
    auto *goal = qobject_cast<GoalBody *>(body(*root, M::goal));
    QWidget *goalContent = goal ? goal->content() : nullptr;
    int changes = 0;
    // Read after the setup's events and paint, so only refreshes caused by the timed changes,
    // together with those of their paints, enter the difference.
    const quint64 before = ViewObservation::totalRefreshCount();
    for (auto _ : state) {
        QElapsedTimer timer;
        current.toolTimeline.prepend(toolCall(-(++changes), 0));
        // Dropping the oldest call for each new one keeps the list at 120, so later iterations do
        // not get slower through sheer length. Both edits come before the timer starts.
        current.toolTimeline.removeLast();
        timer.start();
        bench().store->applyAgentContextSnapshot(current);
        QCoreApplication::processEvents();
        // Only the Tool Calls card is painted, unlike the other panel benchmarks, which paint the
        // whole root.
        paint(*card);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // An average over the loop: 30 refreshes in 10 changes give 3. It covers refreshes counted
    // anywhere, not just those of the painted card.
    state.counters["refreshesPerChange"] = double(ViewObservation::totalRefreshCount() - before) / changes;
    // A flag and not a count: 1 if the Goal card's content is a different widget after the loop
    // than before it.
    state.counters["goalRebuilds"] = goal && goal->content() != goalContent ? 1 : 0;
}
BENCHMARK(ToolCallTimelineChange)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// No preparation is passed because bench() makes the panel on first use. A run limited to
// GoalResolution never makes it, and resetting the empty pointer then does nothing.
int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
