// The Git Status card in a real (off-screen) panel, only that card enabled and open,
// in a temporary HOME:
//   SixtyEntriesChange: a tmux poll brings 60 other status entries with their line
//       counts; the card's body refreshes and the card is painted.   Target < 5 ms.
//       Counter: the body's refreshes per change (1).
//   UnreadStoreField: a store field the card does not read changes. Counter: the
//       card's refreshes (0); nothing is painted.
//   BuildOpenCard: the card's body built for 60 entries (as when it opens) and painted.

#include "models/tmux_models.h"
#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_status/git_status_body.h"
#include "ui/modules/git_status/git_status_module.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;

const QString projectRoot = QStringLiteral("/work/app");

// 60 changed files under src/, their names and counts shifted by `variant`.
TmuxPollResult sixtyEntries(int variant)
{
    TmuxPollResult result;
    result.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                  projectRoot, QStringLiteral("zsh"), DetectedBinary::unknown};
    result.projectRootPath = projectRoot;
    result.gitRootPath = projectRoot;
    result.gitBranch = QStringLiteral("main");
    QList<GitStatusEntry> entries;
    QList<GitDiffStatEntry> stats;
    for (int index = 0; index < 60; ++index) {
        const QString name = QStringLiteral("src/module%1/file_%2.cpp").arg(index % 7).arg(index + variant);
        entries.append({name, index % 9 == 0 ? GitFileStatus::untracked : GitFileStatus::modified, {}});
        if (index % 5 != 0)
            stats.append({name, (index * 7 + variant) % 90 + 1, (index * 3) % 20});
    }
    result.gitStatusEntries = entries;
    result.gitDiffStats = stats;
    result.gitWorktreeSnapshot = GitWorktreeSnapshot{};
    result.statusText = QStringLiteral("Following %1");
    return result;
}

struct Bench : SidebarBenchPanel {
    std::unique_ptr<SidebarPanelController> controller;
    SidebarModuleCard *card = nullptr;

    Bench()
    {
        enableOnly({SidebarModuleID::gitStatus});
        registry.registerModule(SidebarModuleID::gitStatus, [](const SidebarModuleContext &context) {
            return new GitStatusModuleView(context, GitStatusCardServices{nullptr, {}});
        });

        controller = make();
        auto *root = shownRoot(*controller);
        store->applyTmuxPollResult(sixtyEntries(0));
        QCoreApplication::processEvents();
        card = root->mainContent()->moduleList()->card(SidebarModuleID::gitStatus);
    }

    GitStatusBody *body() const { return qobject_cast<GitStatusBody *>(card->section()->body()); }
};

// Made on first use and gone before the application.
std::unique_ptr<Bench> instance;

Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void SixtyEntriesChange(benchmark::State &state)
{
    Bench &b = bench();
    paint(*b.card);
    const int before = b.body()->observation()->refreshCount();
    int changes = 0;
    for (auto _ : state) {
        b.store->applyTmuxPollResult(sixtyEntries(++changes % 2));
        QCoreApplication::processEvents();
        paint(*b.card);
    }
    state.counters["refreshesPerChange"] = double(b.body()->observation()->refreshCount() - before) / changes;
}
BENCHMARK(SixtyEntriesChange)->Unit(benchmark::kMillisecond);

void UnreadStoreField(benchmark::State &state)
{
    Bench &b = bench();
    const int before = b.body()->observation()->refreshCount();
    int changes = 0;
    for (auto _ : state) {
        b.store->set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("task %1").arg(++changes));
        QCoreApplication::processEvents();
    }
    state.counters["refreshes"] = double(b.body()->observation()->refreshCount() - before);
}
BENCHMARK(UnreadStoreField)->Unit(benchmark::kMicrosecond);

void BuildOpenCard(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.collapse->toggleSection(QStringLiteral("gitStatus"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        b.collapse->toggleSection(QStringLiteral("gitStatus"));
        QCoreApplication::processEvents();
        paint(*b.card);
    }
}
BENCHMARK(BuildOpenCard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
