/*
 * Runs the agent cards, the tool call inspector and the search overlay as real widgets in a
 * sidebar root. The fixture registers the modules and replaces the search pane, the viewer and the
 * desktop with recorders before it builds the views. A test then shows cards, sends a snapshot or
 * poll result through the store or sets a field of the root state, lets the event loop run, and
 * reads the widgets back. Requests to the desktop end up in `f.desktop.calls`, content for the
 * viewer in `viewed`. The inspector tests extend the same fixture and open a call by setting the
 * root state directly, without a card.
 */
#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/view_grabs.h"

#include "models/viewer_content.h"
#include "store/agent_context_state.h"
#include "store/dashboard_state.h"
#include "store/module_layout_state.h"
#include "support/event_loop_wait.h"
#include "support/test_files.h"
#include "ui/inspector/inspector_overlay.h"
#include "ui/kit/agent_colors.h"
#include "ui/inspector/tool_call_detail.h"
#include "ui/kit/info_row.h"
#include "ui/kit/magnitude_bar.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/agent_config_model.h"
#include "ui/modules/agent/agent_config_module.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/modules/agent/agent_skills_module.h"
#include "ui/modules/agent/agent_todo_module.h"
#include "ui/modules/agent/goal_module.h"
#include "ui/modules/agent/tool_call_chart_view.h"
#include "ui/modules/agent/tool_call_timeline_module.h"
#include "ui/modules/agent/transcript_summary_module.h"
#include "ui/opened_menu.h"
#include "ui/recording_desktop_actions.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/scoped_overlay_animations.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_overlay_host.h"
#include "ui/sidebar/sidebar_vertical_content.h"
#include "ui/theme/font_size.h"
#include "ui/theme/theme_catalog.h"

#include <QtCore/QDir>
#include <QtGui/QFontMetricsF>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>
#include <functional>

namespace qm {
namespace {

using M = SidebarModuleID;

// A missing folder and an empty one are different inputs: the inspector leaves out its "CWD" row
// for the first and shows an empty value for the second.
ToolCallTimelineEntry call(const char *tool, const char *detail, double seconds,
                           ToolCallStatus status = ToolCallStatus::succeeded, std::optional<QString> cwd = std::nullopt)
{
    ToolCallTimelineEntry entry;
    entry.source = AgentSessionSource::claudeCode;
    entry.sessionID = QStringLiteral("session-1");
    entry.toolName = QString::fromUtf8(tool);
    entry.detail = QString::fromUtf8(detail);
    // The large offset is added to the time only. The id uses the plain seconds, for example
    // "call-3", so calls in one snapshot need different seconds.
    entry.timestamp = Date::fromReferenceSeconds(800000000 + seconds);
    entry.status = status;
    entry.toolCallID = QStringLiteral("call-%1").arg(seconds);
    entry.cwd = std::move(cwd);
    return entry;
}

// A search pane that shows a fixed box and hands its handlers to the test.
struct FakeSearchPanes {
    // Counts the panes built, which shows whether opening the search again makes a new one.
    int made = 0;
    // Holds the handlers of the latest pane; a test calls them to act as the user closing the
    // search or picking a result.
    GlobalSearchPaneHandlers handlers;

    // The returned function captures `this`, so it may run only while this object lives and stays
    // in place.
    GlobalSearchPaneFactory factory()
    {
        return [this](SidebarStore &, GlobalSearchPaneHandlers h, QWidget *parent) -> QWidget * {
            ++made;
            handlers = std::move(h);
            // The parent given by the caller owns the pane, so nothing here deletes it.
            auto *pane = new QWidget(parent);
            pane->setObjectName(QStringLiteral("fakeSearchPane"));
            pane->setFixedHeight(200);
            return pane;
        };
    }
};

// Members are destroyed in reverse order of declaration, and several depend on that, so their
// order below must not be changed casually.
class AgentCardsTest : public ::testing::Test {
protected:
    // Modules, search pane and viewer callback are in place before `makeWithRootViews` builds the
    // views from them.
    void SetUp() override
    {
        // Shared by the cards that open files. It points at the fixture's recording desktop and
        // appends viewer content to `viewed`.
        const ModuleCardServices services{&f.desktop, [this](const ViewerContent &content) { viewed.append(content); }};
        using C = const SidebarModuleContext &;
        f.registry.registerModule(M::agentTodo, [](C c) { return new AgentTodoModuleView(c); });
        f.registry.registerModule(M::toolCallTimeline, [](C c) { return new ToolCallTimelineModuleView(c); });
        // The Claude and Codex cards are the same view class and differ just in the source they
        // are given.
        f.registry.registerModule(
            M::claudeCode, [](C c) { return new TranscriptSummaryModuleView(c, {AgentSessionSource::claudeCode}); });
        f.registry.registerModule(M::codex,
                                  [](C c) { return new TranscriptSummaryModuleView(c, {AgentSessionSource::codex}); });
        // `services` is captured by value because it is a local of SetUp, while the registered
        // function is called later.
        f.registry.registerModule(M::agentSkills, [services](C c) { return new AgentSkillsModuleView(c, services); });
        f.registry.registerModule(M::agentCLISettings,
                                  [services](C c) { return new AgentConfigModuleView(c, services); });
        f.registry.registerModule(M::goal, [](C c) { return new GoalModuleView(c); });
        f.registry.registerGlobalSearchPane(panes.factory());
        // A second route to the viewer, for content opened by the root rather than by a card; both
        // fill the same list, so a test can count openings in one place.
        f.showInViewer = [this](const ViewerContent &content) { viewed.append(content); };
        f.makeWithRootViews();
        view = f.root(SidebarEdge::right);
    }
    // The destructor's body runs before any member is destroyed, so the widgets can still be
    // grabbed here if the test failed.
    ~AgentCardsTest() override
    {
        test::saveGrabIfFailed(view, QStringLiteral("agent-cards"));
        if (!standalone.empty())
            test::saveGrabIfFailed(&holder, QStringLiteral("agent-cards-beside"));
    }

    // Two passes, because handling events in the first may queue further work, such as a layout
    // after an update, which the second then gets to.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Shows the modules' cards expanded: the selectable ones in the panel's list, the
    // others (which the module list never offers) on a card of their own beside it.
    void show(const QList<M> &modules)
    {
        QList<M> listed;
        for (M module : modules) {
            if (isSelectable(module))
                listed.append(module);
        }
        // Only selectable modules go to the panel; the others get their cards in the loop below.
        f.enableOnlyModules(listed);
        for (M module : modules) {
            // The card is made without a parent. Adding it to the layout hands it to `holder`,
            // which owns it from then on; the map keeps just the pointer for lookup.
            if (!isSelectable(module))
                holderLayout->addWidget(standalone[module] = new SidebarModuleCard(module, root(), f.registry));
            f.expandModuleCard(module);
        }
        // Takes up the spare height, so the cards beside the panel are not stretched to fill the
        // window.
        holderLayout->addStretch(1);
        holder.resize(360, 900);
        holder.show();
        settle();
    }
    // Looks among the separate cards first and then in the panel's list, so a test need not know
    // where a module's card was placed.
    SidebarModuleCard *card(M module) const
    {
        if (const auto found = standalone.find(module); found != standalone.end())
            return found->second;
        return view->mainContent()->moduleList()->card(module);
    }
    SidebarSection *section(M module) const { return card(module)->section(); }
    // Null when the section has no body, as when it is collapsed, or when the body is of another
    // class. Tests check the first result before using it.
    template <typename Body>
    Body *body(M module) const
    {
        return qobject_cast<Body *>(section(module)->body());
    }
    // Goes through the store, as live data would, and returns after the cards had a chance to
    // update.
    void apply(const AgentContextSnapshot &snapshot)
    {
        f.store.applyAgentContextSnapshot(snapshot);
        settle();
    }
    SidebarRootState &root() const { return view->state(); }
    InspectorOverlay *inspector() const { return view->overlays()->inspector(); }
    // Compares rows by their accessible text, which joins the parts a row displays into one
    // string.
    static QStringList rowTexts(const SidebarRowListView *list)
    {
        QStringList texts;
        for (const SidebarRowListView::Row &row : list->rows())
            texts.append(row.accessibleText);
        return texts;
    }
    // Presses and releases the mouse on a row of a list.
    static void click(SidebarRowListView *list, int row)
    {
        // The click is sent at the row's position in the viewport, so the row has to be scrolled
        // into view first in a long list.
        const QPoint at = list->rowRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    static QStringList titles(const QMenu &menu)
    {
        QStringList result;
        for (QAction *action : menu.actions())
            result.append(action->text());
        return result;
    }
    // Gives null when no item has that title, so a caller that triggers the result at once must
    // know the item is there.
    static QAction *action(const QMenu &menu, const QString &title)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // Made first and gone last, so that no overlay of the fixture slides.
    const test::ScopedOverlayAnimations slides{false};
    test::RootFixture f;
    SidebarRootView *view = nullptr;
    // Declared after `f` and thus destroyed before it: the separate cards it owns go while the
    // root state and registry they refer to still exist.
    QWidget holder;
    // The initialiser uses `holder`, so this has to be declared after it.
    QVBoxLayout *holderLayout = new QVBoxLayout(&holder);
    std::map<M, SidebarModuleCard *> standalone;
    QList<ViewerContent> viewed;
    FakeSearchPanes panes;
};

TEST_F(AgentCardsTest, AgentTodoShowsProgressAndItems)
{
    // Starts with a status text and no items, which shows the empty state, and then fills the same
    // body, so the switch between the two is covered as well.
    show({M::agentTodo});
    AgentContextSnapshot snapshot;
    snapshot.agentTodoStatusText = QStringLiteral("Waiting for agent todo...");
    apply(snapshot);
    AgentTodoBody *todo = body<AgentTodoBody>(M::agentTodo);
    ASSERT_TRUE(todo);
    EXPECT_FALSE(section(M::agentTodo)->subtitle());
    EXPECT_TRUE(todo->emptyStatusLabel()->isVisible());
    EXPECT_EQ(todo->emptyStatusLabel()->text(), "Waiting for agent todo...");
    // Before the first items the resizable part may be missing or merely hidden; either is
    // accepted.
    EXPECT_FALSE(todo->resizable() && todo->resizable()->isVisible());

    snapshot.agentTodoItems = {{QStringLiteral("Write tests"), AgentTodoStatus::completed, AgentSessionSource::codex},
                               {QStringLiteral("Land"), AgentTodoStatus::inProgress, AgentSessionSource::codex},
                               {QStringLiteral("Notes"), AgentTodoStatus::pending, AgentSessionSource::codex}};
    snapshot.agentTodoStatusText = QStringLiteral("3 todo items.");
    apply(snapshot);
    EXPECT_EQ(section(M::agentTodo)->subtitle(), "2 open");
    EXPECT_FALSE(todo->emptyStatusLabel()->isVisible());
    ASSERT_TRUE(todo->resizable() && todo->resizable()->isVisible());
    EXPECT_EQ(todo->doneCount()->text(), "1");
    // The colour is compared with the current theme's green, so the check holds whichever theme
    // the fixture uses.
    EXPECT_EQ(todo->doneCount()->color(), f.theme->current().green);
    EXPECT_EQ(todo->progressSuffix()->text(), " of 3 done");
    EXPECT_DOUBLE_EQ(todo->progressBar()->fraction(), 1.0 / 3);
    // Only the completed item says its state aloud; in progress and pending sound alike.
    EXPECT_EQ(rowTexts(todo->list()), QStringList({"Write tests, completed", "Land", "Notes"}));
    EXPECT_EQ(todo->statusLine()->text(), "3 todo items.");
    EXPECT_EQ(todo->resizable()->metrics().height, AgentTodoBody::defaultHeight);
    // Items of one line stand the theme's line spacing plus 4 apart, the last carries no gap.
    const int gap = int(f.theme->settings().lineSpacing) + 4;
    // Row 1 starts one row height and one gap below row 0. The last row's rectangle holds no gap,
    // so its height stands for the bare row; with a line spacing of 2 the gap would be 6.
    EXPECT_EQ(todo->list()->rowRect(1).top() - todo->list()->rowRect(0).top(), todo->list()->rowRect(2).height() + gap);
    // QRect's bottom is the last pixel inside the rectangle, so one is added to get the height: a
    // list that ends right at its last row.
    EXPECT_EQ(todo->list()->height(), todo->list()->rowRect(2).bottom() + 1);
}

TEST_F(AgentCardsTest, ToolCallsShowTheChartAndRowsAndOpenTheInspector)
{
    show({M::toolCallTimeline});
    AgentContextSnapshot snapshot;
    snapshot.toolTimelineStatusText = QStringLiteral("No tool calls yet.");
    apply(snapshot);
    ToolCallTimelineBody *calls = body<ToolCallTimelineBody>(M::toolCallTimeline);
    ASSERT_TRUE(calls);
    EXPECT_EQ(section(M::toolCallTimeline)->subtitle(), "0 events");
    EXPECT_TRUE(calls->statusLabel()->isVisible());
    EXPECT_EQ(calls->statusLabel()->text(), "No tool calls yet.");
    // With no calls yet the resizable part has not been built at all, so the pointers to chart and
    // list are used only after the next snapshot.
    EXPECT_FALSE(calls->resizable());

    // The four calls cover a success, a failure and an unknown status, a missing detail, and two
    // tool names that differ in case alone.
    snapshot.toolTimeline = {call("bash", "ls", 3), call("Bash", "ls -la", 2, ToolCallStatus::failed),
                             call("Read", "", 1, ToolCallStatus::unknown), call("Read", "a.txt", 0)};
    apply(snapshot);
    EXPECT_EQ(section(M::toolCallTimeline)->subtitle(), "4 events");
    EXPECT_FALSE(calls->statusLabel()->isVisible());
    ASSERT_TRUE(calls->resizable());
    EXPECT_TRUE(calls->chart()->isVisible());
    QStringList bars;
    for (const ToolCallChartView::BarRow &row : calls->chart()->rows())
        bars.append(row.name->text() + u'=' + row.count->text());
    // "Read" leads with 2 calls. "Bash" and "bash" stay separate, and the capital comes first in
    // the tie.
    EXPECT_EQ(bars, QStringList({"Read=2", "Bash=1", "bash=1"}));
    // One call against the largest count of 2 fills half the bar.
    EXPECT_DOUBLE_EQ(calls->chart()->rows()[1].bar->fraction(), 0.5);
    const QStringList rows = rowTexts(calls->list());
    ASSERT_EQ(rows.size(), 4);
    // Compares the beginning only: name, badge and detail. What follows is left open.
    EXPECT_TRUE(rows[1].startsWith("Bash, fail, ls -la, ")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("Read, ..., ")) << "no detail line";
    // A row with a detail is taller than one without; rows stand the theme's line spacing
    // plus 4 apart, and the last carries no gap.
    EXPECT_GT(calls->list()->rowRect(1).height(), calls->list()->rowRect(2).height());
    const int gap = int(f.theme->settings().lineSpacing) + 4;
    // Rows 0 and 3 both have a detail line and so differ by the gap alone, which row 0 includes
    // and the last row does not.
    EXPECT_EQ(calls->list()->rowRect(0).height(), calls->list()->rowRect(3).height() + gap);

    // The box opens on the chart and the first three calls whole: never below the default,
    // taller where the fonts need it.
    QWidget *content = calls->resizable()->content();
    // Row 2 is followed by another, so its rectangle includes the gap below it, which the next
    // line takes off again.
    const QRect third = calls->list()->rowRect(2);
    // Measured in the coordinates of the box's content, plus 1 because a rectangle's bottom is its
    // last pixel. The result is the height the box needs to show three calls whole.
    const int thirdBottom = calls->list()->mapTo(content, third.bottomLeft()).y() + 1 - gap;
    EXPECT_GE(calls->resizable()->metrics().height, ToolCallTimelineBody::defaultHeight);
    EXPECT_GE(calls->resizable()->shownHeight(), thirdBottom);
    // Also after the panel's or the card's own text grows two steps: the third call whole,
    // not cut with a sliver of its badge showing.
    const QString key = QStringLiteral("toolCallTimeline");
    // Two separate ways to enlarge the card's text, the panel's own size and the module's offset.
    // Both take relative steps, so the same function can undo the change.
    const std::pair<const char *, std::function<void(int)>> grows[] = {
        {"panel", [&](int steps) { f.theme->adjustSidebarFontSize(steps, SidebarEdge::right); }},
        {"card", [&](int steps) { f.store.setModuleFontOffset(f.store.moduleFontOffset(key) + steps, key); }},
    };
    for (const auto &[what, grow] : grows) {
        grow(2);
        settle();
        const int grownBottom = calls->list()->mapTo(content, calls->list()->rowRect(2).bottomLeft()).y() + 1 - gap;
        // Proves that the text really grew; without this the next check could pass on an unchanged
        // layout.
        EXPECT_GT(grownBottom, thirdBottom) << what;
        EXPECT_GE(calls->resizable()->shownHeight(), grownBottom) << what;
        // Back to the starting size, so the second way is compared with the same `thirdBottom` as
        // the first.
        grow(-2);
        settle();
    }

    // The height is stored under the module's id, the collapse under "toolCalls".
    f.store.setModuleHeight(300, QStringLiteral("toolCallTimeline"));
    settle();
    // A stored height replaces the one computed from the chart and the first calls.
    EXPECT_EQ(calls->resizable()->metrics().height, 300);

    // Row 1 is the failed "Bash" call; a click puts it in the root state, and the overlay follows
    // from there.
    click(calls->list(), 1);
    ASSERT_TRUE(root().values().activeInspector);
    EXPECT_EQ(root().values().activeInspector->title(), "Bash");
    ASSERT_TRUE(inspector() && inspector()->isVisible());

    root().toggleModuleCollapse(M::toolCallTimeline, QStringLiteral("toolCalls"));
    settle();
    EXPECT_TRUE(root().isModuleCollapsed(M::toolCallTimeline, QStringLiteral("toolCalls")));
    EXPECT_TRUE(section(M::toolCallTimeline)->isCollapsed());
    // A collapsed section has no body, so `calls` must not be used after this point.
    EXPECT_FALSE(section(M::toolCallTimeline)->body());
}

// A live text-size change of the card gives the box the height a card built at that size
// opens with, so its third call stays whole as after a restart.
TEST_F(AgentCardsTest, ToolCallsTakeTheStartHeightOfALiveTextSize)
{
    const QString key = QStringLiteral("toolCallTimeline");
    // Sets the offset before the card is built, so it starts from a known text size.
    f.store.setModuleFontOffset(0, key);
    show({M::toolCallTimeline});
    AgentContextSnapshot snapshot;
    snapshot.toolTimeline = {call("Edit", "file_path: /tmp/app.py", 3, ToolCallStatus::failed),
                             call("TodoWrite", "1 of 3 done", 2), call("Bash", "command: git status", 1)};
    apply(snapshot);
    // The body is laid out at its height, and its box shows the chart and all three calls
    // whole: the last row's bottom is in it.
    const auto showsEveryRow = [this] {
        // Fetched again on each call, because the test rebuilds the body later and a kept pointer
        // would then be stale.
        ToolCallTimelineBody *calls = body<ToolCallTimelineBody>(M::toolCallTimeline);
        if (!calls || !calls->resizable())
            return false;
        const ResizableSidebarModuleContent *resizable = calls->resizable();
        SidebarRowListView *list = calls->list();
        // No gap is taken off here: row 2 is the last of the three calls and carries none.
        const int bottom = list->mapTo(resizable->box(), list->rowRect(2).bottomLeft()).y() + 1;
        // The first half waits until the layout has given the body the height it asks for; without
        // it, the box could be measured halfway through a change.
        return resizable->height() == resizable->sizeHint().height() && resizable->box()->height() >= bottom;
    };
    ASSERT_TRUE(test::processEventsUntil(showsEveryRow));

    ToolCallTimelineBody *live = body<ToolCallTimelineBody>(M::toolCallTimeline);
    // Reads the size from a label in the chart, so it tells when the new size has reached the
    // widgets and not just the store.
    const auto nameSize = [live] { return fontSize(live->chart()->rows().first().name->textFont()); };
    const double before = nameSize();
    f.store.setModuleFontOffset(2, key);
    // The change of text size reaches the widgets through the event loop, so the test waits for
    // larger text before it measures.
    ASSERT_TRUE(test::processEventsUntil([&] { return nameSize() > before; }));
    EXPECT_TRUE(test::processEventsUntil(showsEveryRow));
    // Kept as a number, because the body it is read from is replaced below.
    const int liveHeight = live->resizable()->box()->height();

    // Built again at +2, as after a restart.
    for (int i = 0; i < 2; ++i) {
        // The first round collapses the card and the second expands it, which builds a new body at
        // the enlarged size.
        root().toggleModuleCollapse(M::toolCallTimeline, QStringLiteral("toolCalls"));
        settle();
    }
    ToolCallTimelineBody *built = body<ToolCallTimelineBody>(M::toolCallTimeline);
    // The pointers must differ; otherwise the comparison below would measure one body against
    // itself.
    ASSERT_TRUE(built && built != live);
    ASSERT_TRUE(test::processEventsUntil(showsEveryRow));
    EXPECT_EQ(liveHeight, built->resizable()->box()->height());
}

TEST_F(AgentCardsTest, TranscriptCardsShowTheSessionOrSaySoInTheirResizableBody)
{
    // One card gets a session and the other none, so both states are checked in the same snapshot.
    show({M::claudeCode, M::codex});
    AgentContextSnapshot snapshot;
    snapshot.claudeStatusText = QStringLiteral("No Claude session here.");
    AgentTranscriptSummary codex;
    codex.source = AgentSessionSource::codex;
    codex.sessionID = QStringLiteral("rollout-0123456789");
    codex.filePath = QStringLiteral("/home/me/.codex/sessions/rollout.jsonl");
    codex.userMessageCount = 4;
    codex.assistantMessageCount = 6;
    snapshot.codexSummary = codex;
    snapshot.codexStatusText = QStringLiteral("Codex session found.");
    apply(snapshot);

    TranscriptSummaryBody *claude = body<TranscriptSummaryBody>(M::claudeCode);
    ASSERT_TRUE(claude);
    EXPECT_FALSE(section(M::claudeCode)->subtitle());
    EXPECT_TRUE(claude->resizable()->isVisible());
    EXPECT_TRUE(claude->emptyLabel()->isVisible());
    // Two texts with different origins: this label's wording is the card's own, while the status
    // line repeats what the snapshot said.
    EXPECT_EQ(claude->emptyLabel()->text(), "No transcript summary for the focused project.");
    EXPECT_EQ(claude->statusLine()->text(), "No Claude session here.");
    EXPECT_FALSE(claude->pathLine()->isVisible());

    TranscriptSummaryBody *codexBody = body<TranscriptSummaryBody>(M::codex);
    ASSERT_TRUE(codexBody);
    // The last 10 characters of the session id, which drops the "rollout-" in front.
    EXPECT_EQ(section(M::codex)->subtitle(), "0123456789");
    // The card with a session has its title in the agent's colour, the one without in the theme's
    // dim text colour.
    EXPECT_EQ(section(M::codex)->titleColor(), codexBlue());
    EXPECT_EQ(section(M::claudeCode)->titleColor(), f.theme->current().text3);
    EXPECT_FALSE(codexBody->emptyLabel()->isVisible());
    QStringList rows;
    for (InfoRow *row : codexBody->infoRows())
        rows.append(row->titleLabel()->text() + u'=' + row->value());
    // No tool calls and no dates were set, yet those rows are there with 0 and "Unknown".
    EXPECT_EQ(rows, QStringList({"Msgs=U 4 / A 6", "Tools=0", "Start=Unknown", "Update=Unknown"}));
    EXPECT_EQ(codexBody->pathLine()->toolTip(), "codex transcript: /home/me/.codex/sessions/rollout.jsonl");

    // A new count updates the rows in place.
    InfoRow *first = codexBody->infoRows().first();
    codex.userMessageCount = 5;
    snapshot.codexSummary = codex;
    apply(snapshot);
    // The same pointer as before shows that the row was updated and not built anew.
    EXPECT_EQ(codexBody->infoRows().first(), first);
    EXPECT_EQ(first->value(), "U 5 / A 6");
}

TEST_F(AgentCardsTest, SkillsListTheFirst120AndOpenOrRevealThem)
{
    show({M::agentSkills});
    AgentContextSnapshot snapshot;
    snapshot.skillsStatusText = QStringLiteral("Loading skills...");
    apply(snapshot);
    AgentSkillsBody *skills = body<AgentSkillsBody>(M::agentSkills);
    ASSERT_TRUE(skills);
    EXPECT_EQ(section(M::agentSkills)->subtitle(), "0 loaded");
    EXPECT_TRUE(skills->emptyStatusLabel()->isVisible());
    EXPECT_EQ(skills->emptyStatusLabel()->text(), "Loading skills...");

    // Skill 1 differs from the rest in source and in its last flag. That flag decides the click
    // below: set, the skill's SKILL.md opens in the viewer; unset, its folder is revealed. Names
    // are padded to three digits.
    for (int i = 0; i < 150; ++i)
        snapshot.skills.append({i == 1 ? QStringLiteral("codex") : QStringLiteral("claude"),
                                QStringLiteral("skill-%1").arg(i, 3, 10, QChar(u'0')),
                                QStringLiteral("/skills/%1").arg(i), i != 1});
    snapshot.skillsStatusText = QStringLiteral("150 skills available.");
    apply(snapshot);
    EXPECT_EQ(section(M::agentSkills)->subtitle(), "120 loaded");
    // The list stops at 120 rows and the subtitle agrees with it, while the status line goes on
    // telling the snapshot's own 150.
    EXPECT_EQ(skills->list()->rowCount(), 120);
    EXPECT_EQ(skills->statusLine()->text(), "150 skills available.");
    EXPECT_FALSE(skills->emptyStatusLabel()->isVisible());

    // Scrolls the list into the visible part of the box, so that the clicks on rows 0 and 1 meet
    // them.
    skills->resizable()->scrollArea()->ensureWidgetVisible(skills->list(), 0, 0);
    click(skills->list(), 0);
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed.first(), ViewerContent::codeFile(QStringLiteral("/skills/0/SKILL.md"), QStringLiteral("skill-000")));
    click(skills->list(), 1);
    EXPECT_EQ(f.desktop.calls, QStringList({"reveal /skills/1"}));

    QMenu menu;
    // Fills a menu of the test's own instead of opening one, so its items can be triggered without
    // a popup on screen. It is used again below for the failures.
    skills->fillMenu(menu, 0);
    EXPECT_EQ(titles(menu), QStringList({"Reveal in File Manager", "Copy Path"}));
    action(menu, QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(f.desktop.calls.last(), "copy /skills/0");

    // A reveal that fails, by click or by the menu, says why in the card.
    auto *line = skills->findChild<QLabel *>(QStringLiteral("openFailure"));
    // Present from the start but hidden, so the same pointer serves through all the attempts
    // below.
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isHidden());
    // From here on the recording desktop reports this text as the outcome of an open or reveal,
    // until it is reset.
    f.desktop.openFailure = QStringLiteral("Could not open 1: xdg-open is not installed.");
    click(skills->list(), 1);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), *f.desktop.openFailure);
    f.desktop.openFailure = std::nullopt;
    // A reveal that works takes the earlier message away, although that message came from another
    // row.
    action(menu, QStringLiteral("Reveal in File Manager"))->trigger();
    EXPECT_TRUE(line->isHidden());
    f.desktop.openFailure = QStringLiteral("Could not open 0: xdg-open is not installed.");
    action(menu, QStringLiteral("Reveal in File Manager"))->trigger();
    EXPECT_EQ(line->text(), *f.desktop.openFailure);
    EXPECT_FALSE(line->isHidden());
}

// The skills' and the config's row menus open or copy paths of the project they were
// opened on: another project in focus closes them and cuts their items off; another pane
// of the same project leaves them as they are.
TEST_F(AgentCardsTest, ASkillOrConfigRowMenuClosesWhenItsProjectLeaves)
{
    const QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
    const QString other = QDir(test::makeTempFolder(QStringLiteral("other"))).canonicalPath();
    // Puts one pane with the given folder in focus through a poll result. The pane id can be
    // varied by itself, which tells a change of pane from a change of project.
    const auto focus = [this](const QString &path, const char *pane = "%1") {
        f.store.applyTmuxPollResult(test::panePoll(test::pane(QString::fromLatin1(pane), path), path));
        settle();
    };
    focus(project);
    show({M::agentSkills, M::agentCLISettings});
    AgentContextSnapshot snapshot;
    snapshot.skills = {{QStringLiteral("claude"), QStringLiteral("review"), project + QStringLiteral("/.claude/skills/review"),
                        true}};
    AgentCLIConfig config;
    config.source = AgentSessionSource::claudeCode;
    config.details = {{QStringLiteral("Model"), QStringLiteral("opus"), project + QStringLiteral("/.claude/settings.json")}};
    snapshot.cliConfig = config;
    apply(snapshot);
    // A function and not a pointer, so each case gets the list that exists at that moment.
    const auto skillsList = [this] { return body<AgentSkillsBody>(M::agentSkills)->list(); };
    // Null when the settings subsection is missing or its content is no list, for example while it
    // is collapsed; the cases check for it.
    const auto configList = [this]() -> SidebarRowListView * {
        CollapsibleSubheading *settings =
            body<AgentConfigBody>(M::agentCLISettings)->subsection(QStringLiteral("agentConfig.settings"));
        return settings ? qobject_cast<SidebarRowListView *>(settings->content()) : nullptr;
    };

    struct Case {
        const char *name;
        std::function<SidebarRowListView *()> list;
        std::function<void()> change;
        bool staysOpen;
    };
    const Case cases[] = {
        {"skills, another project", skillsList, [&] { focus(other); }, false},
        {"config, another project", configList, [&] { focus(other); }, false},
        {"skills, another pane of the project", skillsList, [&] { focus(project, "%2"); }, true},
        {"config, another pane of the project", configList, [&] { focus(project, "%2"); }, true},
    };
    // The menu is opened first, then the focus changes, and then the remembered items are
    // triggered. This covers both the visible menu and actions that outlive it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Returns to the first project, because the case before may have left the other one in
        // focus.
        focus(project);
        SidebarRowListView *list = c.list();
        ASSERT_TRUE(list);
        // Emits the list's own signal in place of a right click, with the global position the menu
        // is to open at.
        emit list->rowMenuRequested(0, list->viewport()->mapToGlobal(list->rowRect(0).center()));
        const test::OpenedMenu opened = test::OpenedMenu::current();
        ASSERT_TRUE(opened.menu);
        ASSERT_FALSE(opened.items.isEmpty());

        c.change();
        EXPECT_EQ(opened.isShown(), c.staysOpen);
        // Drops earlier calls, so whatever is recorded next comes from the items triggered after
        // the change.
        f.desktop.calls.clear();
        // Triggers the items even if the menu has closed: after a change of project none may reach
        // the desktop, while after a change of pane they still must.
        opened.triggerEach();
        EXPECT_EQ(!f.desktop.calls.isEmpty(), c.staysOpen) << f.desktop.calls.join(u'\n').toStdString();
        // In the cases where the menu stays open it has to be closed here, so the next case does
        // not find it.
        opened.close();
        settle();
    }
}

TEST_F(AgentCardsTest, ConfigShowsItsSubsectionsAndActsOnTheirFiles)
{
    const QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
    QDir(project).mkpath(QStringLiteral("scripts"));
    // The file has to exist: the menu offers the hook command's items only for a command that
    // names a file.
    test::writeFile(project + QStringLiteral("/scripts/hook.sh"), "#!/bin/sh\n");
    f.store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), project), project));
    show({M::agentCLISettings});
    // Toggled so that these two subsections stand open once the config arrives; their contents are
    // examined below.
    for (const char *key : {"agentConfig.hooks", "agentConfig.permissions"})
        f.collapse.toggleSubheading(QString::fromLatin1(key));
    AgentConfigBody *config = body<AgentConfigBody>(M::agentCLISettings);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->loadingLabel()->isVisible());
    EXPECT_EQ(config->loadingLabel()->text(), "Loading config...");
    EXPECT_FALSE(section(M::agentCLISettings)->subtitle());

    AgentCLIConfig loaded;
    loaded.source = AgentSessionSource::claudeCode;
    for (int i = 0; i < 10; ++i)
        loaded.hooks.append({QStringLiteral("PreToolUse"), std::nullopt, QStringLiteral("scripts/hook.sh %1").arg(i),
                             QStringLiteral("/cfg/settings.json")});
    // The other hooks carry a number as an argument. This one is the bare path, so it resolves to
    // the script written above.
    loaded.hooks.first().command = QStringLiteral("scripts/hook.sh");
    for (int i = 0; i < 11; ++i)
        loaded.permissions.append({QStringLiteral("Bash(%1)").arg(i), QStringLiteral("project"), false, std::nullopt});
    // Four servers for four outcomes: a plugin with README, folder and config, one with a folder
    // alone, one with no paths, and a server that is no plugin.
    loaded.mcpServers = {{QStringLiteral("docs"), QString(), QStringLiteral("plugin"), QStringLiteral("/cfg/plugins.json"),
                          QStringLiteral("/plugins/docs"), QStringLiteral("/plugins/docs/README.md")},
                         {QStringLiteral("bare"), QString(), QStringLiteral("plugin"), {}, QStringLiteral("/plugins/bare"), {}},
                         {QStringLiteral("none"), QString(), QStringLiteral("plugin"), {}, {}, {}},
                         {QStringLiteral("github"), QString(), QStringLiteral("global"), {}, {}, {}}};
    // The default mode and the active one are set to different values, so a mix-up of the two rows
    // would be noticed.
    loaded.defaultMode = QStringLiteral("acceptEdits");
    loaded.activePermissionMode = QStringLiteral("plan");
    AgentContextSnapshot snapshot;
    snapshot.cliConfig = loaded;
    apply(snapshot);

    EXPECT_EQ(section(M::agentCLISettings)->subtitle(), "Claude Code \u00B7 3 plugins \u00B7 1 MCP");
    EXPECT_FALSE(config->loadingLabel()->isVisible());
    EXPECT_TRUE(config->content()->findChild<QWidget *>(QStringLiteral("agentConfigCurrentMode")));
    EXPECT_EQ(config->content()->findChild<QWidget *>(QStringLiteral("agentConfigDefaultMode"))->accessibleName(),
              "Default acceptEdits");
    // The config has no detail entries, so the settings subsection is left out instead of being
    // shown empty.
    EXPECT_FALSE(config->subsection(QStringLiteral("agentConfig.settings")));

    // 10 hooks in full; 11 rules scroll within 300.
    auto *hooks = config->subsection(QStringLiteral("agentConfig.hooks"));
    ASSERT_TRUE(hooks && hooks->content());
    EXPECT_EQ(hooks->label()->text(), "Hooks (10)");
    // 10 entries are shown in full, and the eleventh, which the rules have, makes a subsection
    // scroll.
    EXPECT_FALSE(qobject_cast<ScrollableIfNeeded *>(hooks->content())->scrolls());
    auto *rules = qobject_cast<ScrollableIfNeeded *>(config->subsection(QStringLiteral("agentConfig.permissions"))->content());
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->scrolls());
    EXPECT_LE(rules->scroller()->maximumHeight(), 300);

    // A plugin tap: its README, else its folder, else nothing.
    const QList<AgentMCPServerEntry> plugins = pluginEntries(loaded);
    // The three calls go down the order of preference: docs opens its README in the viewer, bare
    // has its folder revealed, and none does nothing. That leaves one entry in `viewed` and one
    // desktop call.
    config->openPlugin(plugins[0]);
    config->openPlugin(plugins[1]);
    config->openPlugin(plugins[2]);
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed.first(), ViewerContent::codeFile(QStringLiteral("/plugins/docs/README.md"), QStringLiteral("docs README")));
    EXPECT_EQ(f.desktop.calls, QStringList({"reveal /plugins/bare"}));

    QMenu plugin;
    config->fillPluginMenu(plugin, plugins[0]);
    // This plugin has all three paths and so gets every group of items; a path that is missing
    // takes its items with it, down to the empty menu below.
    EXPECT_EQ(titles(plugin), QStringList({"Open README", "Open README in Editor", "Show Config in File Manager",
                                           "Open Config in Editor", "Show Plugin in File Manager",
                                           "Open Plugin in Editor", "Copy Path"}));
    QMenu none;
    config->fillPluginMenu(none, plugins[2]);
    EXPECT_TRUE(none.isEmpty());

    // The hook's relative command is looked for in the project, where the agent runs it.
    QMenu hook;
    config->fillHookMenu(hook, loaded.hooks.first());
    EXPECT_EQ(titles(hook), QStringList({"Show Config in File Manager", "Open Config in Editor",
                                         "Show Hook Command in File Manager", "Open Hook Command in Editor",
                                         "Copy Path"}));
    f.desktop.calls.clear();
    action(hook, QStringLiteral("Show Hook Command in File Manager"))->trigger();
    // The relative "scripts/hook.sh" has become a path in the focused project, not in the folder
    // of the config file that named it.
    EXPECT_EQ(f.desktop.calls, QStringList({"reveal " + project + "/scripts/hook.sh"}));
    QMenu arguments;
    config->fillHookMenu(arguments, loaded.hooks[1]);
    // "scripts/hook.sh 1" is looked up as one path, arguments included, and no such file exists.
    EXPECT_FALSE(titles(arguments).contains("Show Hook Command in File Manager")) << "the whole command is no file";

    // Collapsing a subsection keeps its header and count.
    root().toggleSubheading(QStringLiteral("agentConfig.hooks"));
    settle();
    // The content is gone but the subheading object stays, so `hooks` is still valid and its label
    // can be read.
    EXPECT_FALSE(hooks->content());
    EXPECT_EQ(hooks->label()->text(), "Hooks (10)");
}

// "Open ... in Editor" that ends with no application says why on the card, as the file
// cards do for "Open in default application"; an open that works takes it away.
TEST_F(AgentCardsTest, ConfigSaysWhyAFileDidNotOpenInTheEditor)
{
    show({M::agentCLISettings});
    AgentConfigBody *config = body<AgentConfigBody>(M::agentCLISettings);
    ASSERT_TRUE(config);
    // Found by object name and hidden until something fails.
    auto *line = config->findChild<QLabel *>(QStringLiteral("openFailure"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isHidden());

    const AgentConfigDetailEntry detail{QStringLiteral("Model"), QStringLiteral("opus"), QStringLiteral("/cfg/settings.json")};
    // Has a README but neither config nor folder; the README's items do not depend on the other
    // two.
    const AgentMCPServerEntry plugin{QStringLiteral("docs"), QString(), QStringLiteral("plugin"), {}, {},
                                     QStringLiteral("/plugins/docs/README.md")};
    // The same check for two menus, since a config entry and a plugin fill theirs through
    // different functions.
    const struct {
        QString item;
        std::function<void(QMenu &)> fill;
    } cases[] = {
        {QStringLiteral("Open Config in Editor"), [&](QMenu &menu) { config->fillDetailMenu(menu, detail); }},
        {QStringLiteral("Open README in Editor"), [&](QMenu &menu) { config->fillPluginMenu(menu, plugin); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        QMenu menu;
        c.fill(menu);
        f.desktop.openFailure = QStringLiteral("Could not open a.md: xdg-open is not installed.");
        action(menu, c.item)->trigger();
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->text(), *f.desktop.openFailure);
        // Reset to let the next open succeed; triggering the same item again then has to hide the
        // line.
        f.desktop.openFailure.reset();
        action(menu, c.item)->trigger();
        EXPECT_TRUE(line->isHidden());
    }
}

// Only the latest open in the editor speaks: an earlier one that ends later, failed or
// not, leaves the line as the latest left it.
TEST_F(AgentCardsTest, ConfigTellsOnlyTheLatestOpenInTheEditor)
{
    show({M::agentCLISettings});
    AgentConfigBody *config = body<AgentConfigBody>(M::agentCLISettings);
    ASSERT_TRUE(config);
    auto *line = config->findChild<QLabel *>(QStringLiteral("openFailure"));
    ASSERT_TRUE(line);
    const AgentConfigDetailEntry detail{QStringLiteral("Model"), QStringLiteral("opus"), QStringLiteral("/cfg/settings.json")};
    // Absent means the open worked, present holds the reason it did not, the same form in which
    // the held opens take their result.
    const std::optional<QString> failure = QStringLiteral("Could not open settings.json: xdg-open is not installed.");
    const struct {
        const char *name;
        std::optional<QString> earlier;
        std::optional<QString> latest;
    } cases[] = {
        {"an earlier failure after the latest worked", failure, std::nullopt},
        {"an earlier success after the latest failed", std::nullopt, failure},
    };
    // The recording desktop now keeps each open pending and leaves it to the test to say when it
    // ends and how.
    f.desktop.holdOpens = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu;
        config->fillDetailMenu(menu, detail);
        // Cleared for each case, so index 0 is always the earlier open and index 1 the latest.
        f.desktop.heldOpens.clear();
        action(menu, QStringLiteral("Open Config in Editor"))->trigger();
        action(menu, QStringLiteral("Open Config in Editor"))->trigger();
        ASSERT_EQ(f.desktop.heldOpens.size(), 2);
        // The latest is finished first and the earlier one after it. If the card simply showed
        // whatever ended last, both cases would end up wrong.
        f.desktop.heldOpens[1](c.latest);
        f.desktop.heldOpens[0](c.earlier);
        EXPECT_EQ(line->isHidden(), !c.latest);
        if (c.latest) {
            EXPECT_EQ(line->text(), *c.latest);
        }
    }

    // A reveal that fails says so on the same line.
    f.desktop.holdOpens = false;
    f.desktop.openFailure = failure;
    QMenu menu;
    config->fillDetailMenu(menu, detail);
    action(menu, QStringLiteral("Show Config in File Manager"))->trigger();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), *failure);
}

TEST_F(AgentCardsTest, GoalCardFollowsTheFocusAndExpandsRows)
{
    show({M::goal});
    GoalBody *goal = body<GoalBody>(M::goal);
    ASSERT_TRUE(goal);
    EXPECT_EQ(section(M::goal)->subtitle(), "No active goal");
    EXPECT_EQ(section(M::goal)->toolTip(), noActiveGoalHelp);
    auto *sentence = goal->content()->findChild<QLabel *>(QStringLiteral("goalNoActiveGoal"));
    ASSERT_TRUE(sentence);
    EXPECT_EQ(sentence->text(), "No active Codex or Claude goal is available for this focus yet.");
    // With no past goals there is no heading either.
    EXPECT_FALSE(goal->content()->findChild<QLabel *>(QStringLiteral("goalHistoryHeading")));

    AgentTranscriptSummary codex;
    codex.source = AgentSessionSource::codex;
    AgentGoalContext current;
    current.text = QStringLiteral("Ship the agent cards");
    current.status = AgentGoalStatus::complete;
    current.tokensUsed = 12345;
    current.createdAt = Date::fromReferenceSeconds(800000000);
    // 90 seconds after creation, which the row below shows as "1m" beside 12345 tokens as "12.3k".
    current.completedAt = current.createdAt->addingSeconds(90);
    codex.goal = current;
    // A copy with another text, so the history row is a different goal with the same status and
    // dates.
    AgentGoalContext past = current;
    past.text = QStringLiteral("Earlier goal");
    codex.goalHistory = {past};
    AgentContextSnapshot snapshot;
    snapshot.codexSummary = codex;
    snapshot.toolTimeline = {call("Bash", "make", 10)};
    apply(snapshot);

    EXPECT_EQ(section(M::goal)->subtitle(), "Goal complete");
    // Only the beginning is compared, up to the label of the date; the date's own text is left
    // open.
    EXPECT_TRUE(section(M::goal)->toolTip().startsWith("Goal complete\nShip the agent cards\nCreated: "));
    QList<GoalRowButton *> rows = goal->rowButtons();
    ASSERT_EQ(rows.size(), 2);
    // Picks the current goal's button by its flag, so the test does not depend on the order in
    // which the buttons are returned.
    GoalRowButton *row = rows.first()->row().isPrimary ? rows.first() : rows.last();
    // Takes the first two parts, badge and usage; whatever follows, such as a time, is ignored.
    EXPECT_EQ(row->secondLine().mid(0, 2), QStringList({"Done", "12.3k \u00B7 1m"}));
    EXPECT_EQ(goal->content()->findChild<QLabel *>(QStringLiteral("goalHistoryHeading"))->text(), "RECENT GOALS");

    // Copied before the click, because the rows may be built anew when the state changes.
    const QString id = row->row().expansionID;
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    EXPECT_TRUE(root().values().expandedGoalRows.contains(id));
    EXPECT_TRUE(goal->model().current->isExpanded);
    EXPECT_EQ(goal->content()->findChildren<QWidget *>(QStringLiteral("goalActivityRow")).size(), 1);
    EXPECT_EQ(goal->content()->findChildren<QWidget *>(QStringLiteral("goalMetadataRow")).size(), 3);
    // The titles' column takes the widest title whole, and never less than 58.
    const QList<QLabel *> titles = goal->content()->findChildren<QLabel *>(QStringLiteral("goalMetadataTitle"));
    ASSERT_EQ(titles.size(), 3);
    for (const QLabel *title : titles) {
        EXPECT_GE(title->width(), 58);
        // All titles share one width, so the values beside them start at the same place.
        EXPECT_EQ(title->width(), titles.first()->width());
        // The column must also be at least as wide as each title's text in its font, so that
        // larger text is not cut.
        EXPECT_GE(title->width(), QFontMetricsF(title->font()).horizontalAdvance(title->text())) << title->text().toStdString();
    }

    // Clicking again folds it.
    for (GoalRowButton *button : goal->rowButtons()) {
        if (button->row().isPrimary)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    settle();
    EXPECT_FALSE(root().values().expandedGoalRows.contains(id));
    EXPECT_FALSE(goal->content()->findChild<QWidget *>(QStringLiteral("goalActivity")));
}

// A goal of two lines: its lines stand the sidebar's line spacing further apart than the
// font's own, 2 at the base size 11 and 4 at 18.
TEST_F(AgentCardsTest, AGoalOfTwoLinesTakesTheSidebarsLineSpacing)
{
    show({M::goal});
    AgentTranscriptSummary codex;
    codex.source = AgentSessionSource::codex;
    AgentGoalContext current;
    // The text has no line break of its own and has to wrap at the card's width. The test asserts
    // exactly two lines, so changing the panel's width or the text may break it.
    current.text = QStringLiteral("HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH HHHH");
    current.status = AgentGoalStatus::active;
    codex.goal = current;
    AgentContextSnapshot snapshot;
    snapshot.codexSummary = codex;
    apply(snapshot);

    for (const auto &[base, gap] : {std::pair{11.0, 2.0}, std::pair{18.0, 4.0}}) {
        // Sets the right side's size because the fixture's view is the right panel.
        f.theme->setRightSidebarFontSize(base);
        WrappedLabel *text = nullptr;
        // The row is laid out again in the new fonts: wait until the text has its height.
        ASSERT_TRUE(test::processEventsUntil([&] {
            // Looked up on each round, as the label may be replaced while the row is laid out in
            // the new font.
            text = body<GoalBody>(M::goal)->content()->findChild<WrappedLabel *>(QStringLiteral("goalRowText"));
            // The last condition holds once the layout has applied the height that belongs to the
            // label's present width; before that the height would be one from the old font.
            return text && text->lineGap() == gap && text->height() == text->heightForWidth(text->width());
        })) << base;
        ASSERT_EQ(text->lineCount(), 2) << base;
        // The second line starts the font's spacing plus the gap below the first.
        const double natural = QFontMetricsF(text->font()).lineSpacing();
        // The first line takes the font's spacing plus the gap, rounded up, and the second the
        // spacing alone: 14 with a gap of 2 gives 16 + 14 = 30. One pixel of tolerance covers the
        // rounding to whole pixels.
        EXPECT_NEAR(text->height(), std::ceil(natural + gap) + natural, 1) << base;
    }
}

// Adds ways to open a call and to reach its detail. No cards need to be shown, since the overlay
// follows the root state.
class InspectorTest : public AgentCardsTest {
protected:
    void openCall(const ToolCallTimelineEntry &entry)
    {
        // The same field that a click on a row of the tool call card sets.
        root().set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(entry));
        settle();
    }
    // Searched for on each use, because a new item or theme can replace the detail widget.
    ToolCallDetail *detail() const { return inspector()->findChild<ToolCallDetail *>(); }
};

TEST_F(InspectorTest, ShowsTheToolCallAndCopiesIt)
{
    openCall(call("Bash", "ls -la", 1, ToolCallStatus::failed));
    ASSERT_TRUE(inspector() && inspector()->isVisible());
    EXPECT_EQ(inspector()->titleLabel()->text(), "Bash");
    EXPECT_EQ(inspector()->searchField()->width(), InspectorOverlay::searchFieldWidth);
    EXPECT_EQ(inspector()->searchField()->placeholderText(), "Search");
    ASSERT_TRUE(detail());
    EXPECT_EQ(detail()->findChild<QLabel *>(QStringLiteral("toolCallDetailCaption"))->text(), "TOOL CALL");
    EXPECT_EQ(detail()->badgeLabel()->text(), "fail");
    EXPECT_EQ(detail()->badgeLabel()->palette().color(QPalette::WindowText),
              toolCallDetailStatusColor(ToolCallStatus::failed));
    EXPECT_EQ(detail()->factValue(QStringLiteral("Source"))->text(), "Claude Code");
    // This call was made without a folder; the second call further down has an empty one and does
    // get the row.
    EXPECT_FALSE(detail()->factValue(QStringLiteral("CWD"))) << "no folder, no row";
    // The values line up, and no label is cut at the sidebar's text size.
    const QList<QLabel *> factLabels{
        detail()->factValue(QStringLiteral("Source"))->parentWidget()->findChild<QLabel *>(),
        detail()->factValue(QStringLiteral("Time"))->parentWidget()->findChild<QLabel *>()};
    // The first label in each fact's row is its caption; both captions must be equally wide, at
    // least the minimum, and wide enough for their own text.
    for (const QLabel *label : factLabels) {
        EXPECT_EQ(label->width(), factLabels.first()->width());
        EXPECT_GE(label->width(), std::max(ToolCallDetail::factLabelWidth, label->sizeHint().width()));
    }
    // Colours keep 16 bits a channel.
    EXPECT_NEAR(detail()->cardFillColor().alphaF(),
                f.theme->current().surface.alphaF() * (f.theme->current().isGlass ? 0.82 : 0.98), 1.0 / 65535);
    // The overlay is as wide as the panel and centred over the modules.
    EXPECT_EQ(inspector()->width(), view->width());
    // One pixel of tolerance, because the centre of a QRect is rounded to whole pixels.
    EXPECT_NEAR(inspector()->geometry().center().y(), view->rect().center().y(), 1);

    detail()->copyButton()->click();
    EXPECT_EQ(f.desktop.calls, QStringList({"copy Bash: ls -la"}));

    // A new theme while it is open: drawn in the new theme's colours.
    f.theme->setSelectedThemeID(ThemeCatalog::codexLight().id);
    settle();
    // Asked for anew after the theme change and then compared with the new theme's colour, while
    // the text has to stay the same.
    ASSERT_TRUE(detail());
    EXPECT_EQ(detail()->nameLabel()->palette().color(QPalette::WindowText), f.theme->current().text1);
    EXPECT_EQ(detail()->nameLabel()->text(), "Bash");

    // No detail and an empty folder: the detail label is left out, the "CWD" row is there with an
    // empty value, and the copied text is the name with the separator behind it.
    openCall(call("Edit", "", 2, ToolCallStatus::succeeded, QString()));
    EXPECT_FALSE(detail()->detailLabel());
    ASSERT_TRUE(detail()->factValue(QStringLiteral("CWD")));
    EXPECT_EQ(detail()->factValue(QStringLiteral("CWD"))->text(), "");
    detail()->copyButton()->click();
    EXPECT_EQ(f.desktop.calls.last(), "copy Edit: ");

    // Back clears the item in the root state; the overlay widget itself remains and is just
    // hidden.
    inspector()->backButton()->click();
    settle();
    EXPECT_FALSE(root().values().activeInspector);
    EXPECT_FALSE(inspector()->isVisible());
}

// A tool call belongs to the project it was opened on, live or in demo mode: the detail
// closes when another project comes into focus or demo mode turns on or off, also while
// the search hides it. New calls of the same project leave it open.
TEST_F(InspectorTest, TheDetailClosesWhenItsProjectOrDemoModeChanges)
{
    const QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
    const QString other = QDir(test::makeTempFolder(QStringLiteral("other"))).canonicalPath();
    // A poll result with one pane in the given folder, which makes that folder's project the
    // focused one.
    const auto focus = [this](const QString &path) {
        f.store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), path), path));
        settle();
    };
    const auto demoMode = [this](bool on) {
        f.store.set<SidebarStoreField::IsDemoModeEnabled>(on);
        settle();
    };
    const auto search = [this](bool shown) {
        root().set<SidebarRootField::IsGlobalSearchPresented>(shown);
        settle();
    };
    // `before` runs ahead of opening the call and `change` after it, so a case can start in demo
    // mode or under the search.
    struct Case {
        const char *name;
        std::function<void()> before; // what holds when the call is opened
        std::function<void()> change;
        bool closes;
    };
    const Case cases[] = {
        {"another project", [] {}, [&] { focus(other); }, true},
        {"another project under the search", [&] { search(true); }, [&] { focus(other); }, true},
        {"demo mode turned on", [] {}, [&] { demoMode(true); }, true},
        {"demo mode turned off", [&] { demoMode(true); }, [&] { demoMode(false); }, true},
        {"new calls of the project", [] {},
         [&] {
             AgentContextSnapshot snapshot;
             snapshot.toolTimeline = {call("Bash", "make", 5), call("Edit", "app.py", 4)};
             // The snapshot's second call resembles the open one but has no folder; the focus has
             // not moved, so the detail must stay.
             apply(snapshot);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Focuses the project before the call is opened, because the call belongs to what is in
        // focus at that time.
        focus(project);
        c.before();
        openCall(call("Edit", "app.py", 4, ToolCallStatus::failed, project));
        // Needed for the cases that expect a close: without an open item they would pass with
        // nothing having happened.
        ASSERT_TRUE(root().values().activeInspector);

        c.change();
        EXPECT_EQ(!root().values().activeInspector, c.closes);
        // The search hides the inspector whether or not an item is set, so it has to be closed
        // before visibility says anything.
        search(false);
        EXPECT_EQ(inspector()->isVisible(), !c.closes);

        // Clears the item and demo mode, so the next case does not start with what this one left.
        root().set<SidebarRootField::ActiveInspector>(std::nullopt);
        demoMode(false);
    }
}

TEST_F(InspectorTest, TheSearchTextClearsWhenTheItemChangesWhileShown)
{
    openCall(call("Bash", "ls", 1));
    // Typed into the field and read from the root state, which shows that the field writes its
    // text there.
    QTest::keyClicks(inspector()->searchField(), "abc");
    EXPECT_EQ(root().values().inspectorSearchText, "abc");
    EXPECT_EQ(detail()->entry().detail, "ls") << "the search changes nothing in the body";

    // Closed and opened again on another call: the text stays.
    root().set<SidebarRootField::ActiveInspector>(std::nullopt);
    settle();
    // The item went from none to a call, which is an opening and not a switch, and so the text
    // "abc" is kept.
    openCall(call("Read", "a.txt", 2));
    EXPECT_EQ(inspector()->searchField()->text(), "abc");

    // Another call while shown: cleared.
    openCall(call("Edit", "b.txt", 3));
    // From one call straight to another: the text is cleared both in the state and in the field.
    EXPECT_EQ(root().values().inspectorSearchText, "");
    EXPECT_EQ(inspector()->searchField()->text(), "");
    EXPECT_EQ(inspector()->titleLabel()->text(), "Edit");
}

TEST_F(InspectorTest, TheSearchLiesOverTheInspectorAndRoutesPicks)
{
    // Kept so that the item can be compared later, when the same inspector has to come back.
    const ToolCallTimelineEntry first = call("Bash", "ls", 1);
    openCall(first);
    root().set<SidebarRootField::IsGlobalSearchPresented>(true);
    settle();
    ASSERT_TRUE(view->overlays()->searchPane());
    EXPECT_EQ(panes.made, 1);
    EXPECT_FALSE(inspector()->isVisible()) << "hidden, not closed";
    // The state still holds the item while the search covers it, which is what lets the inspector
    // return afterwards.
    EXPECT_TRUE(root().values().activeInspector);
    // The pane covers the panel content whole, header, tabs and cards, at any width.
    EXPECT_EQ(view->overlays()->searchOverlay()->geometry(), view->mainContent()->geometry());
    // A resize while the search is open checks that the overlay follows the content and does not
    // just start out at its size.
    view->resize(300, 520);
    settle();
    EXPECT_EQ(view->overlays()->searchOverlay()->geometry(), view->mainContent()->geometry());

    // Closing without a pick shows the same inspector again.
    panes.handlers.onClose();
    settle();
    EXPECT_FALSE(root().values().isGlobalSearchPresented);
    // The overlay is removed when the search closes, not hidden, which fits the new pane counted
    // further down.
    EXPECT_FALSE(view->overlays()->searchOverlay());
    EXPECT_TRUE(inspector()->isVisible());
    EXPECT_EQ(inspector()->item(), InspectorItem::toolCall(first));

    // A file pick closes the search, leaves the inspector and opens the viewer.
    root().set<SidebarRootField::IsGlobalSearchPresented>(true);
    settle();
    EXPECT_EQ(panes.made, 2) << "a fresh pane each time";
    panes.handlers.onSelect({GlobalSearchSelection::File{QStringLiteral("/work/a.cpp"), QStringLiteral("a.cpp"),
                                                         QStringLiteral("main")}});
    settle();
    EXPECT_FALSE(root().values().isGlobalSearchPresented);
    ASSERT_EQ(viewed.size(), 1);
    // The third value of the pick, "main", has to reach the viewer along with path and title.
    EXPECT_EQ(viewed.first(), ViewerContent::codeFile(QStringLiteral("/work/a.cpp"), QStringLiteral("a.cpp"),
                                                      QStringLiteral("main")));
    EXPECT_EQ(root().values().activeInspector, InspectorItem::toolCall(first));

    // Commits and changed files go to the viewer; a tool call to the inspector.
    const GitStatusEntry changed{QStringLiteral("b.txt"), GitFileStatus::modified, {}};
    // The search closes with each pick, so it is opened again for every round and the handlers are
    // those of the newest pane.
    for (const GlobalSearchSelection &pick :
         {GlobalSearchSelection{GlobalSearchSelection::GitCommit{QStringLiteral("* abc1234 fix"), QStringLiteral("/work")}},
          GlobalSearchSelection{GlobalSearchSelection::GitFileDiff{changed, QStringLiteral("/work")}}}) {
        root().set<SidebarRootField::IsGlobalSearchPresented>(true);
        settle();
        panes.handlers.onSelect(pick);
        settle();
    }
    // The file from before plus these two; the order checked below is the order of the picks.
    ASSERT_EQ(viewed.size(), 3);
    EXPECT_EQ(viewed[1], ViewerContent::gitCommitDiff(QStringLiteral("* abc1234 fix"), QStringLiteral("/work")));
    EXPECT_EQ(viewed[2], ViewerContent::gitFileDiff(changed, QStringLiteral("/work")));

    const ToolCallTimelineEntry picked = call("Grep", "TODO", 9);
    root().set<SidebarRootField::IsGlobalSearchPresented>(true);
    settle();
    panes.handlers.onSelect({GlobalSearchSelection::ToolCall{picked}});
    settle();
    EXPECT_FALSE(view->overlays()->searchOverlay());
    EXPECT_EQ(root().values().activeInspector, InspectorItem::toolCall(picked));
    EXPECT_TRUE(inspector()->isVisible());
    // Still 3: picking a tool call replaced the inspector's item and sent nothing to the viewer.
    EXPECT_EQ(viewed.size(), 3);
}

// Looks up symbols by name; a name without a picture fails on its own and is printed, so one miss
// does not hide the others.
TEST(AgentCardSymbols, EverySymbolHasAPicture)
{
    for (const char *name : {"bubble.left.and.bubble.right.fill", "terminal.fill", "chevron.left.forwardslash.chevron.right",
                             "checkmark.circle.fill", "circle", "circle.dashed", "puzzlepiece.fill", "doc.richtext",
                             "server.rack", "xmark.circle.fill", "hammer", "checklist", "doc.text", "chevron.down",
                             "chevron.right", "chevron.left"})
        EXPECT_TRUE(SymbolIcon::exists(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace qm
