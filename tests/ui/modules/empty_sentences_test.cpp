/*
 * Checks that the sentence a card draws when it has no rows, and the tool name in a Tool Calls
 * row, come out at the size of a sidebar row title under that card's own text size. A table pairs
 * each case's name with a function that puts a card on screen one text step up and hands back the
 * font it drew with and the widget it sits in. The loop at the end runs these functions in table
 * order and compares each font with a size worked out from the same widget's environment. The
 * cases share one fixture and one store, so a later case starts from what earlier ones left
 * behind.
 */
#include "ui/modules/module_card_test.h"

#include "store/dashboard_state.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_text_sizing.h"
#include "ui/modules/agent/agent_config_module.h"
#include "ui/modules/agent/agent_skills_module.h"
#include "ui/modules/agent/tool_call_row_painter.h"
#include "ui/modules/agent/tool_call_timeline_module.h"
#include "ui/modules/agent/transcript_summary_module.h"
#include "ui/modules/git_activity/git_activity_module.h"
#include "ui/modules/git_history/git_history_module.h"
#include "ui/modules/git_status/git_status_module.h"
#include "ui/modules/project/dependencies_module.h"
#include "ui/modules/project/environment_module.h"
#include "ui/modules/project/file_tree_module.h"
#include "ui/modules/project/processes_and_ports_module.h"
#include "ui/modules/sessions/sessions_module.h"
#include "ui/modules/since_last_focus/since_last_focus_idle_line.h"
#include "ui/modules/writable/agent_brief_module.h"
#include "ui/theme/font_size.h"

#include <QtWidgets/QLabel>

namespace qm {
namespace {

using M = SidebarModuleID;
using C = const SidebarModuleContext &;

// What a card draws in place of its rows (or a row title of its own) and the widget it
// sits in, whose card gives the text size.
struct Drawn {
    QFont font;
    // Stays null when nothing was found or it is hidden; the loop takes null as "not shown".
    const QWidget *in = nullptr;
};

// A row's title in the sidebar is designed at 10 and scaled by the card's text size alone.
double rowTitlePixels(const QWidget *inCard)
{
    // The text size is read from the environment at the given widget, so the expected value
    // follows that card's offset and no pixel number is fixed here.
    return SidebarTextSizing::scaledSize(10, SidebarEnvironment::values(inCard).effectiveTextSize());
}

class EmptySentencesTest : public test::ModuleCardTest {
protected:
    // The viewer callback ignores its content, so a card that opens something has no effect here.
    ModuleCardServices services() { return {&f.desktop, [](const ViewerContent &) {}}; }

    // The card of `module`, open and one text step up from the base size, with what the
    // store holds now.
    void showOneStepUp(M module, SidebarModuleViewFactory factory)
    {
        // The offset is stored under the module's raw value, and the card expanded, before the
        // factory is passed on to show().
        f.store.setModuleFontOffset(1, rawValue(module));
        f.expandModuleCard(module);
        show(module, std::move(factory));
    }
    Drawn label(M module, const QString &name) const
    {
        const auto *found = part<QWidget>(module, name);
        // isVisible() is also false when an ancestor is hidden, so a label inside a collapsed card
        // counts as not shown.
        if (!found || !found->isVisible())
            return {};
        return {found->font(), found};
    }
};

TEST_F(EmptySentencesTest, StandInTheRowsTitleSizeOfTheirCard)
{
    const QString empty = QStringLiteral("emptyText");
    struct Case {
        const char *what;
        // Runs only when the loop calls it, not while the table is built, so the store changes of
        // one case cannot reach the cases before it.
        std::function<Drawn()> drawn;
    };
    const Case cases[] = {
        {"Git History", [&] {
             showOneStepUp(M::gitHistory, [this](C c) { return new GitHistoryModuleView(c, services()); });
             return label(M::gitHistory, empty);
         }},
        {"File Tree", [&] {
             showOneStepUp(M::fileTree, [this](C c) { return new FileTreeModuleView(c, services()); });
             return label(M::fileTree, empty);
         }},
        {"Environment", [&] {
             showOneStepUp(M::environment, test::makeModuleView<EnvironmentModuleView>);
             return label(M::environment, empty);
         }},
        {"Dependencies", [&] {
             showOneStepUp(M::dependencies, test::makeModuleView<DependenciesModuleView>);
             return label(M::dependencies, empty);
         }},
        {"Processes and Ports", [&] {
             showOneStepUp(M::processesAndPorts, test::makeModuleView<ProcessesAndPortsModuleView>);
             return label(M::processesAndPorts, empty);
         }},
        {"Claude Code", [&] {
             showOneStepUp(M::claudeCode,
                           [](C c) { return new TranscriptSummaryModuleView(c, {AgentSessionSource::claudeCode}); });
             return label(M::claudeCode, QStringLiteral("transcriptSummaryEmpty"));
         }},
        {"Skills", [&] {
             showOneStepUp(M::agentSkills, [this](C c) { return new AgentSkillsModuleView(c, services()); });
             return label(M::agentSkills, QStringLiteral("agentSkillsEmptyStatus"));
         }},
        {"Agent Config", [&] {
             showOneStepUp(M::agentCLISettings, [this](C c) { return new AgentConfigModuleView(c, services()); });
             return label(M::agentCLISettings, QStringLiteral("agentConfigLoading"));
         }},
        {"Tool Calls", [&] {
             showOneStepUp(M::toolCallTimeline, test::makeModuleView<ToolCallTimelineModuleView>);
             return label(M::toolCallTimeline, QStringLiteral("toolCallTimelineStatus"));
         }},
        {"Tool Calls' tool name", [&] {
             // No card is shown here: the case relies on the Tool Calls card the previous case
             // left open with its offset of 1, and must stay after it. One call in the snapshot
             // gives the list a row in place of the status sentence.
             AgentContextSnapshot snapshot;
             ToolCallTimelineEntry call;
             call.toolName = QStringLiteral("Bash");
             call.detail = QStringLiteral("command: git status");
             snapshot.toolTimeline = {call};
             f.store.applyAgentContextSnapshot(snapshot);
             settle();
             auto *calls = qobject_cast<ToolCallTimelineBody *>(body(M::toolCallTimeline));
             if (!calls || !calls->list())
                 return Drawn{};
             // The name is drawn by a painter and has no label of its own, so the font comes from
             // the painter and the list stands in as the widget. The static_cast does no runtime
             // check, so it holds only while this list's painter is a ToolCallRowPainter.
             return Drawn{static_cast<const ToolCallRowPainter &>(calls->list()->painter()).nameFont(), calls->list()};
         }},
        {"Sessions without a pane", [&] {
             showOneStepUp(M::sessions, [](C c) { return new SessionsModuleView(c); });
             return label(M::sessions, QStringLiteral("sessionsNoPane"));
         }},
        {"Agent Brief without a project", [&] {
             showOneStepUp(M::agentEditableModule, [this](C c) { return new AgentBriefModuleView(c, f.desktop); });
             return label(M::agentEditableModule, QStringLiteral("noProjectContext"));
         }},
        {"Git Status of a clean tree", [&] {
             showOneStepUp(M::gitStatus, [this](C c) { return new GitStatusModuleView(c, services()); });
             // The poll reports a branch but an empty list of entries, which is how a repository
             // with no changes looks to the card.
             poll([](TmuxPollResult &result) {
                 result.gitStatusEntries = QList<GitStatusEntry>();
                 result.gitBranch = QStringLiteral("main");
             });
             return label(M::gitStatus, QStringLiteral("workingTreeClean"));
         }},
        {"Since Last Focus with no activity", [&] {
             // The idle line stands alone in a card-like box one text step up.
             auto *box = new QWidget(host.get());
             // This box is not a module card, so the offset is set on the widget itself instead of
             // through the store.
             SidebarEnvironment::setModuleFontOffset(box, 1);
             auto *line = new SinceLastFocusIdleLine(*f.theme, box);
             box->show();
             settle();
             // The font is the inner label's, while the line is returned as the widget, so the
             // expected size is read from the environment it gets inside the box.
             return Drawn{line->findChild<QLabel *>(QStringLiteral("sinceLastFocusIdleText"))->font(), line};
         }},
        {"Git Activity with every project hidden", [&] {
             // The demo's projects, all hidden: the list says none is shown.
             f.store.set<SidebarStoreField::IsDemoModeEnabled>(true);
             showOneStepUp(M::globalGitActivity, [](C c) { return new GitActivityModuleView(c, {}); });
             // Projects are hidden one by one by path while the card is already up, so settle()
             // has to run before the empty sentence is looked up.
             for (const GlobalProjectActivitySummary &project : f.store.globalActivity().globalProjectActivities)
                 f.store.hideGlobalProjectActivity(project.projectPath);
             settle();
             return label(M::globalGitActivity, QStringLiteral("globalProjectEmpty"));
         }},
    };
    for (const Case &c : cases) {
        const Drawn drawn = c.drawn();
        // An ASSERT ends the whole test, so a missing widget is never dereferenced below, but the
        // remaining cases do not run either.
        ASSERT_TRUE(drawn.in) << c.what << ": not shown";
        // Guards the comparison below: if the offset were lost, both sizes could agree at offset 0
        // and the case would pass without testing the scaling.
        ASSERT_EQ(SidebarEnvironment::values(drawn.in).moduleFontOffset, 1) << c.what;
        // Being an EXPECT, a wrong size is reported under the case's name and the loop goes on to
        // the next card.
        EXPECT_DOUBLE_EQ(fontSize(drawn.font), rowTitlePixels(drawn.in)) << c.what;
    }
}

} // namespace
} // namespace qm
