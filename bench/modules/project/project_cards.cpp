// The Git History and Files cards in a real (off-screen) panel, only these two cards
// enabled and open, in a temporary HOME:
//   VisibleFileEntries: the visible rows of a 2,500-entry tree (folders of 24 files,
//       half of them open).                                            Target < 0.5 ms.
//   FilesTreeChange: a poll brings another tree of 2,500 entries, all visible; the
//       Files card rebuilds its rows and is painted.                    Target < 30 ms.
//       Counter: the Git History body's refreshes (0).
//   FilesDirectoryToggle: a folder near the top of that tree opens or closes and the
//       card is painted.                                                Target < 16 ms.
//   GitHistoryChange: a poll brings 30 other git log lines; the Git History card
//       refreshes and is painted.                                       Target < 5 ms.
//       Counters: the Git History body's refreshes per change (1), the Files body's (0).

#include "models/tmux_models.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/project/file_tree_model.h"
#include "ui/modules/project/file_tree_module.h"
#include "ui/modules/git_history/git_history_module.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDate>
#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;

const QString projectRoot = QStringLiteral("/work/app");

TmuxPollResult poll()
{
    TmuxPollResult result;
    result.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                  projectRoot, QStringLiteral("zsh"), DetectedBinary::unknown};
    result.projectRootPath = projectRoot;
    result.gitRootPath = projectRoot;
    result.statusText = QStringLiteral("Following %1");
    return result;
}

// 100 folders of 24 files each: 2,500 entries in pre-order, names shifted by `variant`.
QList<FileTreeEntry> tree(int variant)
{
    QList<FileTreeEntry> entries;
    for (int folder = 0; folder < 100; ++folder) {
        const QString name = QStringLiteral("dir%1_%2").arg(folder).arg(variant);
        entries.append({name, name, 0, true});
        for (int file = 0; file < 24; ++file) {
            const QString leaf = QStringLiteral("file%1.swift").arg(file);
            entries.append({name + u'/' + leaf, leaf, 1, false});
        }
    }
    return entries;
}

QSet<QString> openFolders(const QList<FileTreeEntry> &entries, int every)
{
    QSet<QString> open;
    int index = 0;
    for (const FileTreeEntry &entry : entries) {
        if (entry.isDirectory && index++ % every == 0)
            open.insert(entry.relativePath);
    }
    return open;
}

// 30 lines of a branching graph, hashes and subjects shifted by `variant`.
QStringList history(int variant)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QStringList lines;
    for (int i = 0; i < 30; ++i) {
        if (i % 4 == 3)
            lines.append(QStringLiteral("|/"));
        else
            lines.append(QStringLiteral("* %1 %2 Commit %3 of the work (tag: v%4)")
                             .arg(0xa000000 + i + variant * 31, 7, 16)
                             .arg(today)
                             .arg(i + variant)
                             .arg(i));
    }
    return lines;
}

struct Bench : SidebarBenchPanel {
    std::unique_ptr<SidebarPanelController> controller;
    SidebarModuleCard *history = nullptr;
    SidebarModuleCard *files = nullptr;

    Bench()
    {
        enableOnly({SidebarModuleID::gitHistory, SidebarModuleID::fileTree});
        registry.registerModule(SidebarModuleID::gitHistory, [](const SidebarModuleContext &context) {
            return new GitHistoryModuleView(context, ModuleCardServices{nullptr, {}});
        });
        registry.registerModule(SidebarModuleID::fileTree, [](const SidebarModuleContext &context) {
            return new FileTreeModuleView(context, ModuleCardServices{nullptr, {}});
        });

        controller = make();
        auto *root = shownRoot(*controller);
        TmuxPollResult first = poll();
        first.gitHistory = ::history(0);
        first.fileTree = tree(0);
        store->applyTmuxPollResult(first);
        QCoreApplication::processEvents();
        history = root->mainContent()->moduleList()->card(SidebarModuleID::gitHistory);
        files = root->mainContent()->moduleList()->card(SidebarModuleID::fileTree);
    }

    // The refreshes of a card's body so far.
    static int refreshes(SidebarModuleCard *card)
    {
        int count = 0;
        for (const ViewObservation *observation : card->section()->body()->findChildren<ViewObservation *>())
            count += observation->refreshCount();
        return count;
    }
};

// Made on first use and gone before the application.
std::unique_ptr<Bench> instance;

Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void VisibleFileEntries(benchmark::State &state)
{
    const QList<FileTreeEntry> entries = tree(0);
    const QSet<QString> open = openFolders(entries, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(visibleFileEntries(entries, open));
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(VisibleFileEntries)->Unit(benchmark::kMicrosecond);

// Every folder of the trees of both variants open: 2,500 visible rows.
void openEverything(SidebarStore &store)
{
    for (int variant = 0; variant < 2; ++variant) {
        for (const QString &folder : openFolders(tree(variant), 1)) {
            if (!store.moduleLayout().expandedDirectories.contains(folder))
                store.toggleFileTreeExpanded(folder);
        }
    }
}

void FilesTreeChange(benchmark::State &state)
{
    Bench &b = bench();
    openEverything(*b.store);
    QCoreApplication::processEvents();
    paint(*b.files);
    const int historyBefore = Bench::refreshes(b.history);
    int changes = 0;
    for (auto _ : state) {
        TmuxPollResult next = poll();
        next.fileTree = tree(++changes % 2);
        b.store->applyTmuxPollResult(next);
        QCoreApplication::processEvents();
        paint(*b.files);
    }
    state.counters["historyRefreshes"] = double(Bench::refreshes(b.history) - historyBefore);
}
BENCHMARK(FilesTreeChange)->Unit(benchmark::kMillisecond);

void FilesDirectoryToggle(benchmark::State &state)
{
    Bench &b = bench();
    openEverything(*b.store);
    QCoreApplication::processEvents();
    paint(*b.files);
    const QString folder = b.store->tmuxProject().tmuxFileTree.at(25).relativePath;
    for (auto _ : state) {
        b.store->toggleFileTreeExpanded(folder);
        QCoreApplication::processEvents();
        paint(*b.files);
    }
}
BENCHMARK(FilesDirectoryToggle)->Unit(benchmark::kMillisecond);

void GitHistoryChange(benchmark::State &state)
{
    Bench &b = bench();
    paint(*b.history);
    const int historyBefore = Bench::refreshes(b.history);
    const int filesBefore = Bench::refreshes(b.files);
    int changes = 0;
    for (auto _ : state) {
        TmuxPollResult next = poll();
        next.gitHistory = history(++changes % 2);
        b.store->applyTmuxPollResult(next);
        QCoreApplication::processEvents();
        paint(*b.history);
    }
    state.counters["historyRefreshesPerChange"] = double(Bench::refreshes(b.history) - historyBefore) / changes;
    state.counters["filesRefreshes"] = double(Bench::refreshes(b.files) - filesBefore);
}
BENCHMARK(GitHistoryChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
