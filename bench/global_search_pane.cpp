// The global search pane, one keystroke at a time over a large store (20,000 file-tree
// entries, 2,000 tool calls, 4,000 history lines, 60 changed files): the field's text
// changes, the events it causes are handled (the sections derived once, the rows laid
// out) and the pane is painted. Target: at most 16 ms a keystroke.
//   KeystrokeManyResults: "area1" and "area2" in turn; the capped sections fill up.
//   KeystrokeNoMatch: "zzzz" and "zzzzz" in turn; every list is walked whole.
// An `rg` first on PATH that finds nothing stands in for the repository search, whose
// wait (0.18 s) each keystroke starts again. The machine is shared: figures vary with
// its load.

#include "models/agent_context_models.h"
#include "models/tmux_models.h"
#include "store/sidebar_store.h"
#include "support/widget_bench_main.h"
#include "ui/search/global_search_field.h"
#include "ui/search/global_search_pane.h"
#include "ui/search/global_search_pane_header.h"
#include "ui/search/global_search_results_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm;

const QString project = QStringLiteral("/work/app");

void fill(SidebarStore &store)
{
    TmuxPollResult poll;
    poll.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                project, QStringLiteral("claude"), DetectedBinary::claudeCode};
    poll.projectRootPath = project;
    poll.gitRootPath = project;
    QList<FileTreeEntry> tree;
    for (int i = 0; i < 20000; ++i) {
        const QString name = QStringLiteral("component%1.tsx").arg(i);
        tree.append({QStringLiteral("src/features/area%1/").arg(i / 100) + name, name, 3, false});
    }
    poll.fileTree = tree;
    QStringList history;
    for (int i = 0; i < 4000; ++i)
        history.append(QStringLiteral("* %1 2026-05-%2 Refine area %3 layout (#%4)")
                           .arg(QString::number(0x1000000 + i, 16))
                           .arg(10 + i % 20)
                           .arg(i / 100)
                           .arg(i));
    poll.gitHistory = history;
    QList<GitStatusEntry> changes;
    for (int i = 0; i < 60; ++i)
        changes.append({QStringLiteral("src/features/area%1/component%2.tsx").arg(i).arg(i), GitFileStatus::modified,
                        QStringLiteral("@@ -1 +1 @@\n-a\n+b\n")});
    poll.gitStatusEntries = changes;
    store.applyTmuxPollResult(poll);

    AgentContextSnapshot agent;
    for (int i = 0; i < 2000; ++i)
        agent.toolTimeline.append({AgentSessionSource::claudeCode, QStringLiteral("session"), project,
                                   Date::now().addingSeconds(-i), QStringLiteral("Read"),
                                   QStringLiteral("src/features/area%1/component%2.tsx").arg(i / 100).arg(i),
                                   ToolCallStatus::succeeded, QString::number(i)});
    store.applyAgentContextSnapshot(agent);
}

struct Bench {
    QTemporaryDir home;
    QTemporaryDir tools;
    std::unique_ptr<SidebarStore> store;
    QWidget window;
    GlobalSearchPane *pane = nullptr;

    Bench()
    {
        qputenv("HOME", home.path().toUtf8());
        QFile rg(tools.path() + QStringLiteral("/rg"));
        rg.open(QIODevice::WriteOnly);
        rg.write("#!/bin/sh\nexit 1\n");
        rg.close();
        rg.setPermissions(rg.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", tools.path().toUtf8() + ':' + qgetenv("PATH"));

        store = std::make_unique<SidebarStore>(SidebarStoreConfiguration::headlessService());
        fill(*store);
        window.resize(400, 900);
        pane = new GlobalSearchPane(*store, {}, {}, &window);
        pane->setGeometry(window.rect());
        window.show();
        QCoreApplication::processEvents();
    }
};

// Made at first use and freed before the application goes (it holds widgets).
std::unique_ptr<Bench> instance;

Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void keystrokes(benchmark::State &state, const QString &first, const QString &second)
{
    Bench &b = bench();
    QLineEdit *field = b.pane->header()->field()->lineEdit();
    QImage canvas(b.pane->size(), QImage::Format_ARGB32_Premultiplied);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        field->setText(odd ? first : second);
        QCoreApplication::processEvents();
        b.pane->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["rows"] = double(b.pane->results()->model()->rowCount());
    field->clear();
    QCoreApplication::processEvents();
}

void KeystrokeManyResults(benchmark::State &state)
{
    keystrokes(state, QStringLiteral("area1"), QStringLiteral("area2"));
}
BENCHMARK(KeystrokeManyResults)->Unit(benchmark::kMillisecond);

void KeystrokeNoMatch(benchmark::State &state)
{
    keystrokes(state, QStringLiteral("zzzz"), QStringLiteral("zzzzz"));
}
BENCHMARK(KeystrokeNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
