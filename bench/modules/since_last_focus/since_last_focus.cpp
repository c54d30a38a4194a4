// The Since Last Focus card, over the generated history of history_bench_data.h
// (100,000 spans, 40 projects), opened once for every benchmark by the application's
// (recording) store:
//   SummarySinceChosenFocus: `summary(sinceFocusSpanID:now:)` against the project's last
//       focus, as the card works it out once per refresh when a baseline is chosen: it
//       looks the span up in the history from the newest back.        Target < 5 ms.
//   PopoverContent/<kind>: a metric popover's content for a summary full to the caps
//       (12 tool calls, 16 changed files with diffs, 12 commits, 8 processes started and
//       8 stopped, highlights): built, laid out and painted.         Target < 5 ms.
//   HistoryChangeRepaintsCard: in a real (off-screen) panel with Since Last Focus, Git
//       Status, Goal, Agent Brief, Processes & Ports and Tool Calls enabled, every card
//       open, the screens lock (the store suspends the open span, so
//       `sinceLastFocusHistory` gains an entry) until the panel has repainted and the
//       card's first screen is painted.                               Target < 10 ms.
//       Counters: the card's refreshes per change (1); the refreshes of every view
//       observation outside the card (0) and the paint events of the other cards'
//       widgets (0): no other card repainted; the store's own share (store_ms). Each
//       change is followed, untimed, by the input that resumes the focus.

#include "history_bench_data.h"

#include "models/agent_context_models.h"
#include "models/global_project_choices.h"
#include "models/tmux_models.h"
#include "models/viewer_content.h"
#include "store/focus_tracking_state.h"
#include "store/sidebar_store.h"
#include "support/no_desktop.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "support/sidebar_bench_store.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/agent_brief_module.h"
#include "ui/modules/git_status/git_status_module.h"
#include "ui/modules/agent/goal_module.h"
#include "ui/modules/project/processes_and_ports_module.h"
#include "ui/modules/since_last_focus/since_last_focus_body.h"
#include "ui/modules/since_last_focus/since_last_focus_display.h"
#include "ui/modules/since_last_focus/since_last_focus_module.h"
#include "ui/modules/since_last_focus/since_last_focus_popover.h"
#include "ui/modules/agent/tool_call_timeline_module.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtWidgets/QLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using namespace qm;

// The project the panel follows: the first of the generated history's.
const QString followedProject = QStringLiteral("/home/dev/work/project-0");

bench::History &history()
{
    static bench::History shared(FocusHistoryStore::Recording::recordsFocus);
    return shared;
}

// The id of the last closed span of the project the open span belongs to.
QString lastFocusOfOpenProject(const FrontTrimmedList<FocusSpan> &spans)
{
    const std::optional<QString> project = spans.last().startSnapshot->projectPath;
    for (qsizetype i = spans.size() - 2; i >= 0; --i) {
        if (!spans[i].isOpen() && spans[i].startSnapshot->projectPath == project)
            return spans[i].id;
    }
    return {};
}

void SummarySinceChosenFocus(benchmark::State &state)
{
    FocusHistoryStore &store = *history().store;
    // A focus on the first project opens a span after the generated ones.
    if (store.spans().isEmpty() || !store.spans().last().isOpen())
        store.recordFocusChange(std::nullopt, bench::benchSnapshot(bench::historySize), QStringLiteral("hook"),
                                bench::historyEnd());
    const QString since = lastFocusOfOpenProject(store.spans());
    const Date now = bench::historyEnd().addingSeconds(300);
    if (!store.summary(since, now)) {
        state.SkipWithError("no summary against the project's last focus");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store.summary(since, now));
    state.counters["spans"] = double(store.spans().size());
}
BENCHMARK(SummarySinceChosenFocus)->Unit(benchmark::kMillisecond);

// A summary with every list at its cap: the current snapshot holds more than the caps,
// the baseline other processes (they count as stopped) and none of the rest.
SinceLastFocusSummary fullSummary(Date now)
{
    FocusSnapshot current;
    current.projectPath = followedProject;
    current.focusTitle = QStringLiteral("dev:0.0");
    current.recentToolNames = QStringList{QStringLiteral("Edit"), QStringLiteral("Bash"), QStringLiteral("Read")};
    current.openTodoTitles = QStringList{QStringLiteral("Write the parser tests"), QStringLiteral("Wire the lexer in")};
    FocusSnapshot baseline = current;
    baseline.recentToolNames = QStringList{};
    baseline.openTodoTitles = QStringList{};
    QList<FocusToolActivity> tools;
    for (int i = 0; i < 20; ++i)
        tools.append({QStringLiteral("toolu_%1").arg(i), now.addingSeconds(-60.0 * i),
                      i % 3 == 0 ? QStringLiteral("Bash") : QStringLiteral("Edit"),
                      QStringLiteral("src/parser/module_%1.cpp: replace the token loop with the new lexer's "
                                     "stream and keep the old error texts")
                          .arg(i),
                      i % 5 == 4 ? QStringLiteral("failed") : QStringLiteral("succeeded")});
    current.toolActivities = tools;
    QList<FocusGitActivity> files;
    for (int i = 0; i < 24; ++i) {
        const bool renamed = i % 6 == 5;
        files.append({QStringLiteral("M|src/parser/module_%1.cpp").arg(i),
                      renamed ? QStringLiteral("src/old/module_%1.cpp -> src/parser/module_%1.cpp").arg(i)
                              : QStringLiteral("src/parser/module_%1.cpp").arg(i),
                      renamed ? QStringLiteral("R") : QStringLiteral("M"),
                      QStringLiteral("@@ -10,6 +10,9 @@\n-    next();\n+    advance(%1);\n").arg(i), 40 + i, i % 4});
    }
    current.gitActivities = files;
    QList<FocusCommitActivity> commits;
    for (int i = 0; i < 16; ++i)
        commits.append({QStringLiteral("c0ffee%1").arg(i),
                        QStringLiteral("c0ffee%1 Parse nested tokens in the module loader, step %1").arg(i)});
    current.commitActivities = commits;
    QList<FocusProcessActivity> started;
    QList<FocusProcessActivity> stopped;
    for (int i = 0; i < 10; ++i) {
        started.append({QStringLiteral("%1|vite").arg(5000 + i), QStringLiteral("vite"),
                        QStringLiteral("node node_modules/.bin/vite --port %1 --host 127.0.0.1").arg(5173 + i)});
        stopped.append({QStringLiteral("%1|cargo").arg(4000 + i), QStringLiteral("cargo"),
                        QStringLiteral("cargo watch -x 'test --workspace' -w crates/%1").arg(i)});
    }
    current.processActivities = started;
    baseline.processActivities = stopped;
    const Date left = now.addingSeconds(-3600);
    const FocusSpan since{newUuidString(), left.addingSeconds(-1800), left, QStringLiteral("hook"),
                          QStringLiteral("focus_changed"), baseline, baseline};
    return FocusHistoryStore::summary(current, since, now, now.addingSeconds(-120));
}

void PopoverContent(benchmark::State &state)
{
    const auto kind = SinceLastFocusPopoverKind(state.range(0));
    state.SetLabel(rawValue(kind).toStdString());
    const Date now = Date::now();
    const SinceLastFocusSummary summary = fullSummary(now);
    QWidget anchor;
    anchor.resize(60, 40);
    for (auto _ : state) {
        SinceLastFocusPopover popover(summary, kind, now, &anchor, ThemeManager::shared());
        // Laid out as placed above its cell, the arrow's room below.
        popover.layout()->setContentsMargins(SinceLastFocusPopover::padding, SinceLastFocusPopover::padding,
                                             SinceLastFocusPopover::padding,
                                             SinceLastFocusPopover::padding + SinceLastFocusPopover::arrowHeight);
        popover.adjustSize();
        paintFirstScreen(popover);
    }
}
BENCHMARK(PopoverContent)
    ->DenseRange(int(SinceLastFocusPopoverKind::tools), int(SinceLastFocusPopoverKind::processes))
    ->Unit(benchmark::kMillisecond);

struct Panel : SidebarBenchPanel {
    NoDesktop desktop;
    std::unique_ptr<SidebarPanelController> controller;
    SidebarRootView *root = nullptr;

    Panel()
    {
        // The panel's store records into the generated history.
        store = std::make_unique<SidebarStore>(sidebarBenchStoreConfiguration(home.path(), *history().store));
        enableOnly({SidebarModuleID::sinceLastFocus, SidebarModuleID::gitStatus, SidebarModuleID::agentEditableModule,
                    SidebarModuleID::goal, SidebarModuleID::processesAndPorts, SidebarModuleID::toolCallTimeline});
        registry.registerModule(SidebarModuleID::sinceLastFocus, [](const SidebarModuleContext &context) {
            return new SinceLastFocusModuleView(
                context, [](const ViewerContent &) {}, [](const QString &) { return std::optional<QString>(); });
        });
        registry.registerModule(SidebarModuleID::gitStatus, [](const SidebarModuleContext &context) {
            return new GitStatusModuleView(context, GitStatusCardServices{nullptr, {}});
        });
        registry.registerModule(SidebarModuleID::agentEditableModule, [this](const SidebarModuleContext &context) {
            return new AgentBriefModuleView(context, desktop);
        });
        registry.registerModule(SidebarModuleID::goal,
                                [](const SidebarModuleContext &context) { return new GoalModuleView(context); });
        registry.registerModule(SidebarModuleID::processesAndPorts, [](const SidebarModuleContext &context) {
            return new ProcessesAndPortsModuleView(context);
        });
        registry.registerModule(SidebarModuleID::toolCallTimeline, [](const SidebarModuleContext &context) {
            return new ToolCallTimelineModuleView(context);
        });
        controller = make(withIgnoredViewer);
        root = shownRoot(*controller);
        follow();
        // Two locks first: the card reaches what every later lock shows (a summary
        // against the span the last lock ended, at its height then).
        for (int i = 0; i < 2; ++i)
            lockAndResume();
    }

    ~Panel()
    {
        // The store records into the shared history: it goes first.
        controller.reset();
        store.reset();
    }

    // A pane in the first project with changed files, and an agent's recent tool calls.
    void follow()
    {
        TmuxPollResult poll;
        poll.pane = TmuxPaneContext{QStringLiteral("dev"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("%0"),
                                    followedProject, QStringLiteral("claude"), DetectedBinary::claudeCode};
        poll.gitRootPath = followedProject;
        poll.projectRootPath = followedProject;
        QList<GitStatusEntry> status;
        for (int i = 0; i < 12; ++i)
            status.append({QStringLiteral("src/parser/module_%1.cpp").arg(i), GitFileStatus::modified,
                           QStringLiteral("+    advance();\n")});
        poll.gitStatusEntries = status;
        poll.statusText = QStringLiteral("Following dev:0.0");
        poll.updatedAt = Date::now();
        store->applyTmuxPollResult(poll);
        AgentContextSnapshot snapshot;
        for (int i = 0; i < 30; ++i)
            snapshot.toolTimeline.append({AgentSessionSource::claudeCode, QStringLiteral("s"), followedProject,
                                          Date::now().addingSeconds(-i), QStringLiteral("Edit"),
                                          QStringLiteral("src/parser/module_%1.cpp").arg(i), ToolCallStatus::succeeded,
                                          QString::number(i)});
        snapshot.updatedAt = Date::now();
        store->applyAgentContextSnapshot(snapshot);
        settle();
    }

    void lockAndResume()
    {
        store->suspendForWorkspaceInactivity(QStringLiteral("screens_locked"));
        settle();
        store->pollUserActivityState();
        settle();
    }

    SidebarModuleCard *card() const { return root->mainContent()->moduleList()->card(SidebarModuleID::sinceLastFocus); }
    SinceLastFocusBody *body() const { return qobject_cast<SinceLastFocusBody *>(card()->section()->body()); }
    SinceLastFocusDisplay &display() const
    {
        return static_cast<SinceLastFocusModuleView *>(card()->view())->display();
    }

    // The refresh counts of every view observation in the card: its header's, the
    // display's and its body's, down to the Recent Focuses list it rebuilds.
    QHash<const ViewObservation *, int> cardObservations() const
    {
        QHash<const ViewObservation *, int> counts;
        for (const ViewObservation *observation : card()->findChildren<ViewObservation *>())
            counts.insert(observation, observation->refreshCount());
        return counts;
    }

    // Runs the event loop until the card's refreshes (the display's, then the body's)
    // have run, and the panel has laid out and repainted what they changed.
    void settle() const
    {
        QCoreApplication::processEvents();
        while (display().observation()->isPending() || body()->observation()->isPending())
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
};

std::unique_ptr<Panel> sharedPanel;

// Counts the paint events of the other cards' widgets while it is installed.
class OtherCardPaints : public QObject {
public:
    explicit OtherCardPaints(const Panel &panel)
    {
        for (SidebarModuleCard *card : panel.root->findChildren<SidebarModuleCard *>()) {
            if (card != panel.card())
                m_cards.append(card);
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OtherCardPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count; }
    qsizetype cards() const { return m_cards.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            for (const QWidget *card : std::as_const(m_cards)) {
                if (card == widget || card->isAncestorOf(widget)) {
                    ++m_count;
                    break;
                }
            }
        }
        return false;
    }

private:
    QList<const QWidget *> m_cards;
    int m_count = 0;
};

// What the card's observations refreshed between two counts; one made meanwhile counts whole.
qint64 refreshesSince(const QHash<const ViewObservation *, int> &before, const QHash<const ViewObservation *, int> &after)
{
    qint64 refreshes = 0;
    for (auto it = after.begin(); it != after.end(); ++it)
        refreshes += it.value() - before.value(it.key(), 0);
    return refreshes;
}

void HistoryChangeRepaintsCard(benchmark::State &state)
{
    if (!sharedPanel)
        sharedPanel = std::make_unique<Panel>();
    Panel &p = *sharedPanel;
    const QList<SinceLastFocusHistoryEntry> &shown = p.store->focusTracking().sinceLastFocusHistory;
    if (shown.isEmpty() || !p.body()) {
        state.SkipWithError("the card shows no recent focuses");
        return;
    }
    int changes = 0;
    int bodyRefreshes = 0;
    qint64 otherRefreshes = 0;
    int otherCardPaints = 0;
    qsizetype otherCards = 0;
    double storeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString latest = shown.first().id;
        const int bodyBefore = p.body()->observation()->refreshCount();
        const QHash<const ViewObservation *, int> cardBefore = p.cardObservations();
        const quint64 totalBefore = ViewObservation::totalRefreshCount();
        std::optional<OtherCardPaints> paints(std::in_place, p);
        state.ResumeTiming();

        QElapsedTimer operation;
        operation.start();
        p.store->suspendForWorkspaceInactivity(QStringLiteral("screens_locked"));
        storeSeconds += double(operation.nsecsElapsed()) / 1e9;
        p.settle();
        paintFirstScreen(*p.card());

        state.PauseTiming();
        otherCardPaints += paints->count();
        otherCards = paints->cards();
        paints.reset();
        ++changes;
        bodyRefreshes += p.body()->observation()->refreshCount() - bodyBefore;
        otherRefreshes += qint64(ViewObservation::totalRefreshCount() - totalBefore)
            - refreshesSince(cardBefore, p.cardObservations());
        if (shown.isEmpty() || shown.first().id == latest) {
            state.SkipWithError("the history did not change");
            break;
        }
        // The input that ends the lock resumes the focus.
        p.store->pollUserActivityState();
        p.settle();
        state.ResumeTiming();
    }
    if (changes == 0)
        return;
    state.counters["cardRefreshesPerChange"] = double(bodyRefreshes) / changes;
    state.counters["otherRefreshes"] = double(otherRefreshes);
    state.counters["otherCardPaints"] = otherCardPaints;
    state.counters["otherCards"] = double(otherCards);
    state.counters["store_ms"] = benchmark::Counter(storeSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["shownFocuses"] = double(shown.size());
}
BENCHMARK(HistoryChangeRepaintsCard)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { sharedPanel.reset(); });
}
