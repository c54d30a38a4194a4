// The Modules page: the buttons acting on the store's module lists, and the blocked
// state without a focused project.

#include "settings_test_support.h"

#include "../recording_desktop_actions.h"
#include "../view_grabs.h"
#include "store/module_layout_state.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/kit/symbol_icon.h"
#include "ui/settings/module_layout_cards.h"
#include "ui/settings/modules_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using M = SidebarModuleID;

// Checks the Modules page, with its rules tested as plain functions and its buttons tested in a
// real settings window. The fixture keeps a store, and open() builds the window over it, so a test
// can put a module list in the store first. A click changes the store's layout, which is checked
// directly; after settle() the cards must show the same list. Whether buttons work depends on the
// layout mode and, in per-project mode, on a focused project, which a tmux poll result supplies.
class ModulesPageTest : public ::testing::Test {
protected:
    ~ModulesPageTest() override
    {
        // A test that fails before open() has no controller, so there is no page to grab.
        if (controller && controller->window())
            test::saveGrabIfFailed(controller->window()->content()->currentPage()->content(), u"modules-page"_s);
    }

    void open(SettingsPage page)
    {
        SettingsWindowController::Dependencies d;
        d.store = &store;
        d.services = fakes.services();
        d.desktop = &desktop;
        controller = std::make_unique<SettingsWindowController>(std::move(d));
        controller->showSettings(page);
    }
    template <typename T>
    T *find(const QString &name = {}) const
    {
        // With no name given, the first child of type T is returned. The enabled and available
        // cards share one type, so they have to be asked for by name.
        return controller->window()->content()->currentPage()->findChild<T *>(name);
    }
    SettingsViewModel &model() const { return controller->window()->content()->model(); }
    static void settle() { QCoreApplication::processEvents(); }

    test::StoreFixture storeFixture;
    // A reference into storeFixture, which therefore has to be declared above it: members are
    // initialised in the order of declaration.
    SidebarStore &store = storeFixture.application();
    test::FakeSettingsServices fakes;
    test::RecordingDesktopActions desktop;
    // Declared last and so destroyed first, before the store and desktop the window points to.
    std::unique_ptr<SettingsWindowController> controller;
};

TEST(ModulesPresentation, EverySymbolThePageDrawsHasAPicture)
{
    // The button symbols are listed by hand and the modules' icons come from the catalogue, so a
    // new selectable module is covered without a change here.
    QStringList names{QStringLiteral("chevron.up"), QStringLiteral("chevron.down"), QStringLiteral("minus.circle.fill"),
                      QStringLiteral("plus.circle.fill")};
    for (SidebarModuleID module : selectableSidebarModules())
        names.append(iconName(module));
    for (const QString &name : names)
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
}

TEST(ModulesPresentation, ScopesAvailableModulesAndTheLayoutLine)
{
    namespace P = ModulesPresentation;
    EXPECT_EQ(P::scope(M::sessions), u"Global");
    EXPECT_EQ(P::scope(M::agentSkills), u"Global");
    EXPECT_EQ(P::scope(M::goal), u"Project");
    // Available means selectable but not enabled: nothing enabled offers the whole catalogue,
    // everything enabled offers nothing, and the default order leaves six.
    EXPECT_EQ(P::availableModules({}), selectableSidebarModules());
    EXPECT_TRUE(P::availableModules(selectableSidebarModules()).isEmpty());
    EXPECT_EQ(P::availableModules(defaultSidebarModuleOrder()),
              (QList<M>{M::environment, M::dependencies, M::processesAndPorts, M::agentSkills, M::agentCLISettings,
                        M::notes}));
    // The first argument is per-project mode, the second the focused project. The project matters
    // only in that mode: without it, "/p" still gives the global line, and having no project
    // blocks nothing.
    EXPECT_EQ(P::layoutNote(P::layoutLine(true, std::nullopt)), u"No focused project. Focus a tmux pane first.");
    EXPECT_EQ(P::layoutNote(P::layoutLine(false, u"/p"_s)), u"Editing global layout (all projects)");
    EXPECT_EQ(P::layoutLine(true, u"/p"_s), P::LayoutLine::editingProject);
    EXPECT_TRUE(P::editingBlocked(true, std::nullopt));
    EXPECT_FALSE(P::editingBlocked(false, std::nullopt));
}

TEST_F(ModulesPageTest, ModuleButtonsMoveRemoveAddAndReset)
{
    // Notes stands in the middle, so it can move both ways, while Goal at the top and Sessions at
    // the bottom each have one direction disabled.
    store.applyModuleList({M::goal, M::notes, M::sessions});
    open(SettingsPage::modules);
    auto *enabled = find<ModuleListCard>(u"enabledModulesCard"_s);
    auto *available = find<ModuleListCard>(u"availableModulesCard"_s);
    ASSERT_TRUE(enabled && available);
    EXPECT_EQ(find<SettingsLabel>(u"layoutModeNote"_s)->text(), u"Editing global layout (all projects)");
    EXPECT_FALSE(enabled->button(u"Move Goal up"_s)->isEnabled());
    EXPECT_FALSE(enabled->button(u"Move Sessions down"_s)->isEnabled());

    // Each step starts from the list the one before it left, so the order matters. Notes moves up
    // and back down, is removed, and when added again goes to the end, not to its old place.
    const struct {
        QString card; // "enabled", "available" or "reset"
        QString button;
        QList<M> after;
    } steps[] = {
        {u"enabled"_s, u"Move Notes up"_s, {M::notes, M::goal, M::sessions}},
        {u"enabled"_s, u"Move Notes down"_s, {M::goal, M::notes, M::sessions}},
        {u"enabled"_s, u"Remove Notes"_s, {M::goal, M::sessions}},
        {u"available"_s, u"Add Notes"_s, {M::goal, M::sessions, M::notes}},
        {u"reset"_s, u"Reset to Defaults"_s, defaultSidebarModuleOrder()},
    };
    for (const auto &step : steps) {
        // The reset button is not part of either card and is found by object name; for that step
        // the button text only labels a failure.
        QAbstractButton *button = step.card == u"reset" ? find<SettingsActionButton>(u"ResetModulesButton"_s)
                                  : step.card == u"enabled" ? enabled->button(step.button)
                                                             : available->button(step.button);
        ASSERT_TRUE(button) << step.button.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(store.moduleLayout().globalModuleOrder, step.after) << step.button.toStdString();
        // Lets the cards take up the new list before the next step looks for its button there.
        settle();
        EXPECT_EQ(enabled->shownModules(), step.after);
    }
    EXPECT_EQ(available->shownModules().size(), 6);
    EXPECT_EQ(available->shownModules().first(), M::environment) << "catalogue order";

    // With every selectable module enabled the available card has nothing to list and hides; the
    // shorter list below must bring it back.
    store.applyModuleList(selectableSidebarModules());
    settle();
    EXPECT_FALSE(available->isVisible()) << "nothing left to add";
    // A single module is both first and last, so neither move is possible.
    store.applyModuleList({M::goal});
    settle();
    EXPECT_TRUE(available->isVisible());
    EXPECT_FALSE(enabled->button(u"Move Goal up"_s)->isEnabled());
    EXPECT_FALSE(enabled->button(u"Move Goal down"_s)->isEnabled());
    EXPECT_TRUE(enabled->button(u"Remove Goal"_s)->isEnabled()) << "the last module can go";
}

TEST_F(ModulesPageTest, PerProjectWithoutAProjectBlocksEveryButton)
{
    open(SettingsPage::modules);
    auto *mode = find<ModuleLayoutModeCard>();
    ASSERT_TRUE(mode);
    // No poll result has reached the store yet, so per-project mode starts without a focused
    // project.
    QTest::mouseClick(mode->perProjectRow()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(store.moduleLayout().usePerProjectModules);
    settle();
    EXPECT_EQ(mode->note()->text(), u"No focused project. Focus a tmux pane first.");
    EXPECT_FALSE(mode->projectLines()->isVisible());
    auto *enabled = find<ModuleListCard>(u"enabledModulesCard"_s);
    // Blocked does not mean empty: the default modules are still listed, with their buttons
    // disabled.
    EXPECT_EQ(enabled->shownModules(), defaultSidebarModuleOrder());
    EXPECT_TRUE(enabled->findChild<QWidget *>(u"moduleRow_goal"_s)->isVisible());
    // This also collects buttons that don't edit the lists, such as the mode's toggle, so the loop
    // picks out the editing ones by accessible name.
    const QList<QAbstractButton *> buttons = controller->window()->content()->currentPage()->findChildren<QAbstractButton *>();
    int actions = 0;
    for (QAbstractButton *button : buttons) {
        if (button->accessibleName().startsWith(u"Move ") || button->accessibleName().startsWith(u"Remove ")
            || button->accessibleName().startsWith(u"Add ") || button->accessibleName() == u"Reset to Defaults") {
            ++actions;
            EXPECT_FALSE(button->isEnabled()) << button->accessibleName().toStdString();
        }
    }
    // Nine enabled modules with up, down and remove, six available ones with add, and the reset:
    // 34. Without the count, the loop would also pass if it matched no button.
    EXPECT_EQ(actions, 9 * 3 + 6 + 1);

    // A copy by value, so the removal below cannot change what it is compared with.
    const QList<M> globalBefore = store.moduleLayout().globalModuleOrder;
    const QString project = u"/work/quillmarsh"_s;
    // Reports a focused pane in the project, which lifts the block. The project's name is the last
    // part of its path.
    store.applyTmuxPollResult(test::panePoll(test::pane(u"%1"_s, project), project));
    settle();
    EXPECT_TRUE(mode->projectLines()->isVisible());
    EXPECT_EQ(mode->projectName()->text(), u"Editing: quillmarsh");
    QTest::mouseClick(enabled->button(u"Remove Goal"_s), Qt::LeftButton);
    EXPECT_FALSE(store.moduleLayout().modulesByProjectPath.value(project).contains(M::goal))
        << "the project gets its own list";
    EXPECT_EQ(store.moduleLayout().globalModuleOrder, globalBefore) << "the global list stays";
}

} // namespace
} // namespace qm
