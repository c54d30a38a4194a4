// The Sessions and Git Activity cards in a real off-screen panel, both cards open:
//   SessionPanesChange: a pane listing of 150 panes (alternating with one in which every
//       pane has another folder) applied; the Sessions card refreshes and paints.
//       Counter: Git Activity body refreshes per change.              Target < 15 ms.
//   ProjectRowsRebuild: 40 project rows of 12 commits, 16 file changes and 4 focuses
//       each, all expanded, built with their details inside the panel, laid out at the
//       card's width, and the first screenful (900 px) painted.        Target < 25 ms.
//   ProjectRowsRefresh: the same 40 expanded rows, already built, given rows in which
//       every commit subject, count and focus time differs (alternating), as a store
//       change gives them; the rows update in place and paint.        Target < 25 ms.
//   SortAndFilter: the visible list of 40 rows (a hidden one left out) sorted, under
//       each filter and sort mode in turn.                              Target < 1 ms.
//   CommitHistogram: 5,000 commit times bucketed by hour and by day.   Target < 2 ms.
// Every file lives in a temporary HOME. The machine may be shared and loaded.

#include "history/global_activity_hero_totals.h"
#include "history/global_project_list.h"
#include "store/sidebar_store.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_activity/git_activity_body.h"
#include "ui/modules/git_activity/git_activity_model.h"
#include "ui/modules/git_activity/global_project_row.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;
using M = SidebarModuleID;

// Every date in the generated data is an offset from this fixed moment, and the models and
// histograms get it as the current time, so their results do not depend on when the benchmark
// runs.
const Date kNow = Date::fromSecondsSince1970(1'750'000'000);

// The variant reaches nothing but the folder of each pane, so listings 0 and 1 agree in sessions,
// indexes and pane IDs and differ in every path.
TmuxPollResult paneListing(int variant)
{
    TmuxPollResult result;
    QList<SessionPaneEntry> panes;
    for (int i = 0; i < 150; ++i) {
        SessionPaneEntry pane;
        pane.sessionName = QStringLiteral("session%1").arg(i / 10);
        // Ten panes make a session, split over windows 0 to 3 by integer division. Pane 17 falls
        // in session1, window 7 / 3 = 2, with pane index 17 % 3 = 2. Panes that share a window are
        // consecutive, so their indexes differ.
        pane.windowIndex = QString::number(i % 10 / 3);
        pane.paneIndex = QString::number(i % 3);
        // The first percent sign stays as text and only "%1" is replaced, so pane 7 gets the ID
        // "%7", the form tmux uses.
        pane.paneID = QStringLiteral("%%1").arg(i);
        // The 150 panes share 17 project folders, so eight or nine panes stand in the same one.
        pane.currentPath = QStringLiteral("/work/project-%1/variant-%2").arg(i % 17).arg(variant);
        pane.currentCommand = QStringLiteral("zsh");
        pane.detectedBinary = DetectedBinary(i % 6);
        panes.append(pane);
    }
    // The focused pane is copied from entry 7 of the same list, so its ID fits the status text
    // below and its folder changes with the variant like the others.
    TmuxPaneContext focused;
    focused.sessionName = panes[7].sessionName;
    focused.windowIndex = panes[7].windowIndex;
    focused.paneIndex = panes[7].paneIndex;
    focused.paneID = panes[7].paneID;
    focused.currentPath = panes[7].currentPath;
    result.pane = focused;
    result.sessionPanes = panes;
    result.statusText = QStringLiteral("Following %7");
    result.detectionSource = QStringLiteral("hook");
    result.updatedAt = kNow;
    return result;
}

// Builds one project from its index alone, except for commitsToday (12 or 13) and the commit
// subjects, which also take the variant. Paths and IDs stay the same between variants, so an
// existing row can be given the other one.
GlobalProjectActivitySummary project(int index, int variant = 0)
{
    GlobalProjectActivitySummary p;
    p.projectPath = QStringLiteral("/work/project%1").arg(index);
    p.projectName = QStringLiteral("project%1").arg(index);
    p.branchName = QStringLiteral("feature/branch-%1").arg(index);
    p.dirtyFileCount = index % 4;
    // Every third project has no focus time. Project 38 has the most, 600 * 38 = 22,800 seconds,
    // since 39 is divisible by three.
    p.focusSecondsToday = index % 3 ? 600.0 * index : 0;
    p.focusSpanCount = index % 5;
    p.lastFocusedAt = kNow.addingSeconds(-97.0 * index);
    p.liveSessionCount = index % 2;
    p.latestSessionLabel = QStringLiteral("main:%1.0").arg(index);
    p.commitsToday = 12 + variant;
    p.linesAdded = 10 * index;
    p.linesRemoved = 3 * index;
    p.githubRepo = QStringLiteral("me/project%1").arg(index);
    for (int c = 0; c < 12; ++c) {
        GlobalGitCommitActivity commit;
        commit.repoPath = p.projectPath;
        commit.repoName = p.projectName;
        // Four padded digits open the hash: commit 5 of project 3 starts with "0305". With 12
        // commits per project the numbers cannot collide, and the highest, 3911, still fits the
        // width.
        commit.commitHash = QStringLiteral("%1abcdef0123456789").arg(index * 100 + c, 4, 10, QLatin1Char('0'));
        commit.subject = QStringLiteral("Commit %1 of project %2 with a subject long enough to wrap in the card (%3)")
                             .arg(c)
                             .arg(index)
                             .arg(variant);
        // Newest first, ten minutes apart. Subtracting the index in seconds keeps commits of
        // different projects from sharing a time.
        commit.authoredAt = kNow.addingSeconds(-600.0 * c - index);
        p.recentCommits.append(commit);
        p.commitTimestamps.append(commit.authoredAt);
    }
    for (int f = 0; f < 16; ++f) {
        FocusGitActivity change;
        change.id = QStringLiteral("%1-%2").arg(index).arg(f);
        // Files 0, 5, 10 and 15 are written as renames, with an arrow between old and new name. A
        // single arg() fills both "%1" markers there.
        change.fileName = f % 5 ? QStringLiteral("src/module%1/file%2.cpp").arg(f % 3).arg(f)
                                : QStringLiteral("old/name%1.txt -> new/name%1.txt").arg(f);
        change.status = QStringLiteral("M");
        change.additions = f;
        change.deletions = f / 2;
        p.recentFileChanges.append(change);
    }
    for (int e = 0; e < 4; ++e) {
        SinceLastFocusHistoryEntry entry;
        entry.id = QStringLiteral("%1-%2").arg(index).arg(e);
        entry.focusedAt = kNow.addingSeconds(-1800.0 * e);
        entry.currentSessionName = QStringLiteral("main");
        entry.currentWindowIndex = QString::number(e);
        entry.currentPaneIndex = QStringLiteral("0");
        entry.toolCallDelta = e;
        entry.gitStatusDelta = 2;
        p.recentFocuses.append(entry);
    }
    return p;
}

// Both lists are built on the first call and live until the process ends. Callers depend on that:
// the detail closures in the row benchmarks keep references to elements of these lists.
const QList<GlobalProjectActivitySummary> &projects(int variant = 0)
{
    static const QList<GlobalProjectActivitySummary> lists[2] = {[] {
        QList<GlobalProjectActivitySummary> result;
        for (int i = 0; i < 40; ++i)
            result.append(project(i, 0));
        return result;
    }(), [] {
        QList<GlobalProjectActivitySummary> result;
        for (int i = 0; i < 40; ++i)
            result.append(project(i, 1));
        return result;
    }()};
    // The remainder lets a caller pass a running turn counter: turn 5 gives list 1.
    return lists[variant % 2];
}

// Gives 0 for an empty list. For the generated projects it is project 38's 22,800 seconds.
double maxFocusSeconds(const QList<GlobalProjectActivitySummary> &list)
{
    double maximum = 0;
    for (const GlobalProjectActivitySummary &p : list)
        maximum = std::max(maximum, p.focusSecondsToday);
    return maximum;
}

struct Bench : SidebarBenchPanel {
    Bench()
    {
        // Each selectable module is set explicitly, on or off, so the open cards do not depend on
        // what the store had enabled before.
        for (M module : selectableSidebarModules())
            store->setModule(module, module == M::sessions || module == M::globalGitActivity);
        registerSidebarModuleViews(registry);
    }

    std::unique_ptr<SidebarPanelController> make() { return SidebarBenchPanel::make(withIgnoredViewer); }
};

// Made at first use and freed before the application goes (it holds widgets).
std::unique_ptr<Bench> instance;

// The benchmarks that need a panel share this one object, so each finds the store as the one
// before left it.
Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void SessionPanesChange(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    const TmuxPollResult listings[] = {paneListing(0), paneListing(1)};
    // Listing 1 goes in first, untimed, because the loop starts with listing 0. The first timed
    // iteration is thus already a real change.
    bench().store->applyTmuxPollResult(listings[1]);
    QCoreApplication::processEvents();
    QWidget *card = root->mainContent()->moduleList()->card(M::sessions);
    auto *activity = qobject_cast<GitActivityBody *>(
        root->mainContent()->moduleList()->card(M::globalGitActivity)->section()->body());
    // The count is taken after the set-up has settled, so only refreshes caused by the loop enter
    // the counter. The cast above gives null if the card holds another kind of body.
    const int activityBefore = activity ? activity->observation()->refreshCount() : 0;
    int changes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench().store->applyTmuxPollResult(listings[changes++ % 2]);
        // Work that the change left in the event queue runs here, before the paint and inside the
        // measured time.
        QCoreApplication::processEvents();
        paint(*card);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // Refreshes divided by changes: 50 refreshes over 100 changes give 0.5. The value -1 shows
    // that no Git Activity body was found, which a plain 0 would hide.
    state.counters["activityRefreshesPerChange"] =
        activity ? double(activity->observation()->refreshCount() - activityBefore) / changes : -1;
}
BENCHMARK(SessionPanesChange)->UseManualTime()->Unit(benchmark::kMillisecond);

void ProjectRowsRebuild(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    QWidget *card = root->mainContent()->moduleList()->card(M::globalGitActivity);
    // Follows the card's width less 40 pixels, but not below 280: a card of 300 would give 260 and
    // is raised to 280.
    const int width = std::max(280, card->width() - 40);
    const GlobalProjectRowFonts fonts = GlobalProjectRowFonts::in(card, root->state().theme());
    const double maxFocus = maxFocusSeconds(projects());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *container = new QWidget(card);
        auto *layout = new QVBoxLayout(container);
        for (const GlobalProjectActivitySummary &p : projects()) {
            auto *row = new GlobalProjectRow(root->state(), container);
            // The detail closure refers to the element in the static list, not to a copy, so it
            // stays valid however late the row calls it.
            row->setRow(globalProjectRowModel(p, maxFocus, GlobalProjectFilterMode::all, kNow), fonts, true,
                        [&p] { return globalProjectDetailModel(p, kNow); });
            layout->addWidget(row);
        }
        // The width is fixed before the height is asked for, and the layout is activated before
        // painting, so the rows have their final places when the first screen is drawn.
        container->setFixedWidth(width);
        container->resize(width, container->sizeHint().height());
        layout->activate();
        paintFirstScreen(*container);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Deleting comes after the time was taken, so tearing down 40 rows is not measured. It
        // also keeps containers from piling up in the card.
        delete container;
    }
}
BENCHMARK(ProjectRowsRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

void ProjectRowsRefresh(benchmark::State &state)
{
    auto controller = bench().make();
    SidebarRootView *root = shownRoot(*controller);
    QWidget *card = root->mainContent()->moduleList()->card(M::globalGitActivity);
    const int width = std::max(280, card->width() - 40);
    const GlobalProjectRowFonts fonts = GlobalProjectRowFonts::in(card, root->state().theme());
    // This container is on the stack although it has a parent. Being declared after the
    // controller, it is destroyed first and leaves its parent by itself. In the opposite order the
    // card would try to delete it.
    QWidget container(card);
    auto *layout = new QVBoxLayout(&container);
    QList<GlobalProjectRow *> rows;
    // Gives the existing rows the data of one variant, then lays out and paints. No row is created
    // here, so the loop measures updates alone, including the search for the longest focus time.
    const auto fill = [&](int variant) {
        const QList<GlobalProjectActivitySummary> &list = projects(variant);
        const double maxFocus = maxFocusSeconds(list);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const GlobalProjectActivitySummary &p = list[i];
            rows[i]->setRow(globalProjectRowModel(p, maxFocus, GlobalProjectFilterMode::all, kNow), fonts, true,
                            [&p] { return globalProjectDetailModel(p, kNow); });
        }
        layout->activate();
        paintFirstScreen(container);
    };
    for (qsizetype i = 0; i < projects().size(); ++i) {
        rows.append(new GlobalProjectRow(root->state(), &container));
        layout->addWidget(rows.last());
    }
    container.setFixedWidth(width);
    // Fills the rows with variant 1 before timing. Turn 0 then brings variant 0, so even the first
    // iteration changes the content. The height is set afterwards because the size hint depends on
    // the filled rows.
    fill(1);
    container.resize(width, container.sizeHint().height());
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fill(turn++);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(ProjectRowsRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void SortAndFilter(benchmark::State &state)
{
    // The hidden path ends in a slash while project 3's own path does not, so leaving it out takes
    // a comparison that disregards the slash.
    const QSet<QString> hidden{QStringLiteral("/work/project3/")};
    int turn = 0;
    for (auto _ : state) {
        // The filter changes every turn and the sort mode every third, so nine turns cover all
        // nine pairs. Turn 5 gives filter 2 and sort mode 1.
        const auto filter = GlobalProjectFilterMode(turn % 3);
        const auto sort = GlobalProjectSortMode(turn / 3 % 3);
        ++turn;
        const GlobalProjectRows sorted =
            sortedGlobalProjectActivities(visibleGlobalProjectActivities(projects(), hidden, filter), sort, filter);
        benchmark::DoNotOptimize(sorted.constData());
    }
}
BENCHMARK(SortAndFilter)->Unit(benchmark::kMicrosecond);

void CommitHistogram(benchmark::State &state)
{
    QList<Date> timestamps;
    // Steps of 121 seconds put the oldest time 4,999 * 121 = 604,879 seconds back, just over seven
    // days (604,800), so the commits span the longer range from end to end.
    for (int i = 0; i < 5000; ++i)
        timestamps.append(kNow.addingSeconds(-121.0 * i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(globalActivityCommitHistogram(timestamps, GlobalProjectDateRange::today, kNow));
        benchmark::DoNotOptimize(globalActivityCommitHistogram(timestamps, GlobalProjectDateRange::sevenDays, kNow));
    }
}
BENCHMARK(CommitHistogram)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Without this callback the pointer would be released during static destruction, after main
    // has returned.
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
