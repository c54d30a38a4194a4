// The writable project cards (Agent Brief, Next Actions, Command Staging) in a real
// (off-screen) panel, only the brief enabled (the two lists are no modules a user can
// enable: their cards stand beside the panel on the same root state), all three open,
// in a temporary HOME:
//   BriefParse: a 200 KB brief.md (current line, next steps, blockers and a long tail of
//       notes) read into its parts.                                   Target < 5 ms.
//   BriefRender: that brief drawn: the rendered cards built, laid out at the card's
//       width and their first 900 pixels painted (the sidebar scrolls). Target < 20 ms.
//   NextActionAdded: a next action added to the focused project; the store announces it,
//       the Next Actions card refreshes and is painted. Counters: its refreshes per
//       change (1), the two other cards' refreshes (0).

#include "models/tmux_models.h"
#include "store/sidebar_store.h"
#include "support/no_desktop.h"
#include "support/sidebar_bench_panel.h"
#include "support/widget_bench_main.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/agent_brief_body.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/modules/writable/agent_brief_module.h"
#include "ui/modules/writable/agent_brief_rendered.h"
#include "ui/modules/writable/command_staging_body.h"
#include "ui/modules/writable/command_staging_module.h"
#include "ui/modules/writable/next_actions_body.h"
#include "ui/modules/writable/next_actions_module.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_root_view.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/theme_manager.h"
#include "writable/project_checklist_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace qm;

// About 200 KB: the four sections, with a long history of notes an agent forgot to trim.
QString bigBrief()
{
    QString text = QStringLiteral("## Current\nShipping the sidebar's writable cards\n\n## Next\n");
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("- next step %1 with a few more words to wrap\n").arg(i);
    text += QStringLiteral("\n## Blockers\n- none\n- waiting on a review of the store's sync\n\n## Notes\n");
    int note = 0;
    while (text.size() < 200 * 1024)
        text += QStringLiteral("- note %1: what changed in this step, and why it matters for the next one\n").arg(++note);
    return text;
}

struct Bench : SidebarBenchPanel {
    QString project;
    NoDesktop desktop;
    std::unique_ptr<SidebarPanelController> controller;
    SidebarRootView *root = nullptr;
    QWidget listHost;
    std::map<SidebarModuleID, SidebarModuleCard *> lists;

    Bench()
    {
        project = home.path() + QStringLiteral("/project");
        QDir().mkpath(project);
        enableOnly({SidebarModuleID::agentEditableModule});
        registry.registerModule(SidebarModuleID::agentEditableModule, [this](const SidebarModuleContext &context) {
            return new AgentBriefModuleView(context, desktop);
        });
        registry.registerModule(SidebarModuleID::nextActions,
                                [](const SidebarModuleContext &context) { return new NextActionsModuleView(context); });
        registry.registerModule(SidebarModuleID::commandStaging, [this](const SidebarModuleContext &context) {
            return new CommandStagingModuleView(context, desktop);
        });

        controller = make();
        root = shownRoot(*controller);
        TmuxPollResult poll;
        poll.pane = TmuxPaneContext{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("%1"),
                                    project, QStringLiteral("zsh"), DetectedBinary::unknown};
        poll.projectRootPath = project;
        poll.statusText = QStringLiteral("Following %1");
        store->applyTmuxPollResult(poll);
        store->syncProjectChecklistForCurrentProject();
        auto *column = new QVBoxLayout(&listHost);
        for (SidebarModuleID module : {SidebarModuleID::nextActions, SidebarModuleID::commandStaging}) {
            lists[module] = new SidebarModuleCard(module, root->state(), registry, &listHost);
            column->addWidget(lists[module]);
        }
        listHost.resize(root->width(), 900);
        listHost.show();
        QCoreApplication::processEvents();
    }

    SidebarModuleCard *card(SidebarModuleID module) const
    {
        return lists.contains(module) ? lists.at(module) : root->mainContent()->moduleList()->card(module);
    }
    template <typename Body>
    Body *body(SidebarModuleID module) const
    {
        return qobject_cast<Body *>(card(module)->section()->body());
    }
};

std::unique_ptr<Bench> instance;

Bench &bench()
{
    if (!instance)
        instance = std::make_unique<Bench>();
    return *instance;
}

void BriefParse(benchmark::State &state)
{
    const QString brief = bigBrief();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAgentEditableModule(brief));
    state.counters["kilobytes"] = double(brief.toUtf8().size()) / 1024;
}
BENCHMARK(BriefParse)->Unit(benchmark::kMillisecond);

void BriefRender(benchmark::State &state)
{
    Bench &b = bench();
    AgentBriefBody *body = b.body<AgentBriefBody>(SidebarModuleID::agentEditableModule);
    const int width = body->width();
    const ParsedAgentEditableModule brief = parseAgentEditableModule(bigBrief());
    for (auto _ : state) {
        AgentBriefRendered rendered(ThemeManager::shared());
        rendered.setBrief(brief);
        rendered.resize(width, rendered.heightForWidth(width) > 0 ? rendered.heightForWidth(width)
                                                                   : rendered.sizeHint().height());
        rendered.layout()->activate();
        paintFirstScreen(rendered);
    }
}
BENCHMARK(BriefRender)->Unit(benchmark::kMillisecond);

void NextActionAdded(benchmark::State &state)
{
    Bench &b = bench();
    NextActionsBody *next = b.body<NextActionsBody>(SidebarModuleID::nextActions);
    const int nextBefore = next->observation()->refreshCount();
    const int stagingBefore = b.body<CommandStagingBody>(SidebarModuleID::commandStaging)->observation()->refreshCount();
    const int briefBefore = b.body<AgentBriefBody>(SidebarModuleID::agentEditableModule)->observation()->refreshCount();
    int changes = 0;
    for (auto _ : state) {
        b.store->projectChecklist().addProjectChecklistItem(QStringLiteral("next action %1").arg(++changes));
        // The card refreshes once on the event loop's next turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        paintFirstScreen(*b.card(SidebarModuleID::nextActions));
    }
    state.counters["nextActionsRefreshesPerChange"] = double(next->observation()->refreshCount() - nextBefore) / changes;
    state.counters["otherCardRefreshes"] =
        double(b.body<CommandStagingBody>(SidebarModuleID::commandStaging)->observation()->refreshCount() - stagingBefore
               + b.body<AgentBriefBody>(SidebarModuleID::agentEditableModule)->observation()->refreshCount() - briefBefore);
}
BENCHMARK(NextActionAdded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qm::runWidgetBenchmarks(argc, argv, {}, [] { instance.reset(); });
}
