// The tray menu and the sidebar commands, built from a state record.

#include "app/sidebar_view_commands.h"
#include "app/status_menu_model.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Titles, separators as "-", disabled items "(off)", checked ones "[x]", submenus "name>".
QStringList titles(const MenuItems &menu)
{
    QStringList result;
    for (const MenuItem &item : menu) {
        // A separator becomes a bare "-" before its title or flags are looked at, so the expected
        // lists can name it without any suffix.
        if (item.isSeparator) {
            result.append(QStringLiteral("-"));
            continue;
        }
        QString text = item.title;
        // The suffixes are added in a fixed order, first ">", then " (off)", then " [x]". An
        // expected string must follow that order, as the lists are compared as plain text.
        if (item.submenu)
            text += u'>';
        if (!item.enabled)
            text += QStringLiteral(" (off)");
        if (item.checked)
            text += QStringLiteral(" [x]");
        result.append(text);
    }
    return result;
}

// Screens built here differ in their id alone: name, frame and visible area are the same for each.
// A menu that treats two of them differently can therefore only have done so by id, or by the lack
// of one.
ScreenDescription screen(std::optional<quint32> id)
{
    return {id, QStringLiteral("Screen"), QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100)};
}

// The base record the cases start from. The menu opens on screen 1 and the sidebar is pinned there
// too; fields not set here keep the defaults of SidebarMenuState, which the expected "Hide
// Sidebar" and "Tuck Sidebar" rely on.
SidebarMenuState oneScreen()
{
    SidebarMenuState state;
    state.menuScreen = screen(1);
    state.pinnedScreen = screen(1);
    state.monitorPreferenceOptions = {{SidebarMonitorPreferenceOption::rememberLastUsedID, QStringLiteral("Remember Last Monitor")}};
    state.selectedMonitorPreferenceID = SidebarMonitorPreferenceOption::rememberLastUsedID;
    return state;
}

// The pinned screen stays 1 from oneScreen(), and the argument says where the menu opens. So
// twoScreens(2) is the case where the sidebar can be moved to the menu's monitor, and
// twoScreens(1) the one where it is already there.
SidebarMenuState twoScreens(std::optional<quint32> menuScreen)
{
    SidebarMenuState state = oneScreen();
    state.screenCount = 2;
    state.menuScreen = screen(menuScreen);
    state.monitorPreferenceOptions.append({QStringLiteral("preferred-2"), QStringLiteral("Side")});
    state.selectedMonitorPreferenceID = QStringLiteral("preferred-2");
    return state;
}

// The end of the tray menu when updates are not configured. The case tables list the part before
// it, including the separator that leads into it.
const QStringList tail{"Setup...", "History...", "Settings...", "-", "Quit"};

TEST(StatusMenuModel, ItemsFollowTheState)
{
    struct Case {
        const char *name;
        SidebarMenuState state;
        QStringList head;
    };
    SidebarMenuState hidden = oneScreen();
    // Each flag flips one title: not visible turns "Hide" into "Show", tucked turns "Tuck" into
    // "Untuck".
    hidden.isVisible = false;
    hidden.isTucked = true;
    SidebarMenuState floating = oneScreen();
    floating.windowPlacement = SidebarWindowPlacement::freeFloating;
    SidebarMenuState listed = oneScreen();
    // An application already on the list has nothing to add, so its "Show" item is off and "Stop
    // Showing" is on. The unlisted one below has these two the other way round.
    listed.filterableApp = FilterableApp{QStringLiteral("kitty"), QStringLiteral("net.kovidgoyal.kitty")};
    listed.filterListsApp = true;
    listed.appFilterEnabled = true;
    SidebarMenuState unnamed = oneScreen();
    // With no name to show, the titles fall back on the second field, which gives "Show Quillmarsh
    // for Xterm".
    unnamed.filterableApp = FilterableApp{std::nullopt, QStringLiteral("Xterm")};
    // Two ways of not knowing the menu's monitor: here the screen record is present but has no id,
    // while the reset() below drops the record itself. Both must leave out "Move to This Monitor"
    // and still offer the preference submenu, which depends on the number of screens.
    SidebarMenuState noScreenID = twoScreens(std::nullopt);
    SidebarMenuState unknownScreen = twoScreens(1);
    unknownScreen.menuScreen.reset();
    const Case cases[] = {
        {"one screen", oneScreen(), {"Hide Sidebar", "Tuck Sidebar", "-"}},
        {"hidden and tucked", hidden, {"Show Sidebar", "Untuck Sidebar", "-"}},
        {"floating: no tuck item", floating, {"Hide Sidebar", "-"}},
        {"two screens, menu on the other one", twoScreens(2),
         {"Hide Sidebar", "Tuck Sidebar", "Move to This Monitor", "Monitor Preference>", "-"}},
        {"two screens, menu on the pinned one", twoScreens(1), {"Hide Sidebar", "Tuck Sidebar", "Monitor Preference>", "-"}},
        {"two screens, menu screen without id", noScreenID, {"Hide Sidebar", "Tuck Sidebar", "Monitor Preference>", "-"}},
        {"two screens, menu screen unknown", unknownScreen, {"Hide Sidebar", "Tuck Sidebar", "Monitor Preference>", "-"}},
        {"listed application", listed,
         {"Hide Sidebar", "Tuck Sidebar", "-", "Show Quillmarsh for kitty (off)", "Stop Showing for kitty",
          "App Visibility Filter [x]", "-"}},
        {"application without a name", unnamed,
         {"Hide Sidebar", "Tuck Sidebar", "-", "Show Quillmarsh for Xterm", "Stop Showing for Xterm (off)",
          "App Visibility Filter", "-"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(StatusMenuModel::build(c.state)), c.head + tail) << c.name;
}

TEST(StatusMenuModel, DemoModeItemsWithAStore)
{
    SidebarMenuState state = oneScreen();
    // Giving demoMode a value is what brings in the two demo items; the records without one show
    // neither. The flag false means demo mode is off, yet the chosen data set is still marked in
    // the submenu.
    state.demoMode = DemoModeMenuState{false, SidebarDemoModeScenario::agency};
    const MenuItems menu = StatusMenuModel::build(state);
    EXPECT_EQ(titles(menu), QStringList({"Hide Sidebar", "Tuck Sidebar", "-", "Demo Mode", "Demo Data Set>", "-"}) + tail);
    // Positions count separators: Hide is 0, Tuck 1, the separator 2, so Demo Mode is 3 and its
    // data sets are 4. An item added in front moves these indexes.
    EXPECT_EQ(menu[3].action, StatusMenuModel::toggleDemoModeAction);
    EXPECT_TRUE(menu[3].checkable) << "a switch also while off";
    // This refers into the submenu held by `menu`, so `menu` has to stay alive and unchanged while
    // it is used.
    const MenuItems &datasets = *menu[4].submenu;
    EXPECT_EQ(titles(datasets), QStringList({"launch", "agency [x]", "dataOps"}));
    for (const MenuItem &item : datasets) {
        EXPECT_EQ(item.action, StatusMenuModel::selectDemoDatasetAction);
        // All three choices share one action, so the represented object is what tells them apart.
        // It is compared with the plain title, without the " [x]" that titles() adds.
        EXPECT_EQ(item.representedObject, item.title);
    }
    // A built menu is a snapshot, so the changed state needs a new build before the check mark can
    // show.
    state.demoMode->isEnabled = true;
    EXPECT_TRUE(StatusMenuModel::build(state)[3].checked);
}

TEST(StatusMenuModel, MonitorChoicesCarryTheirIdsAndMarkTheCurrentOne)
{
    const MenuItems menu = StatusMenuModel::build(twoScreens(2));
    // Index 3 holds only because the menu is on screen 2: Hide, Tuck and "Move to This Monitor"
    // come first. With the menu on screen 1 the preference item would be at 2.
    const MenuItem &preference = menu.at(3);
    // An ASSERT, as the next lines dereference the submenu and must not run without one.
    ASSERT_TRUE(preference.submenu);
    EXPECT_EQ(titles(*preference.submenu), QStringList({"Remember Last Monitor", "Side [x]"}));
    EXPECT_EQ(preference.submenu->at(1).representedObject, QStringLiteral("preferred-2"));
    EXPECT_EQ(preference.submenu->at(1).action, StatusMenuModel::selectMonitorPreferenceAction);
}

TEST(StatusMenuModel, UpdatesItemOnlyWhenConfiguredAndEnabledOnlyWhenACheckCanStart)
{
    SidebarMenuState state = oneScreen();
    state.includeUpdates = true;
    // mid(3) drops Hide, Tuck and the first separator, which leaves the end of the menu. The
    // updates item sits between Settings and the last separator.
    EXPECT_EQ(titles(StatusMenuModel::build(state)).mid(3),
              QStringList({"Setup...", "History...", "Settings...", "Check for Updates... (off)", "-", "Quit"}));
    state.canCheckForUpdates = true;
    // The updates item is at 6, after Setup at 3, History at 4 and Settings at 5.
    EXPECT_TRUE(StatusMenuModel::build(state).at(6).enabled);
    // Built again without updates, so that Settings is still at 5 and Quit is last.
    const MenuItems menu = StatusMenuModel::build(oneScreen());
    EXPECT_EQ(menu.at(5).shortcut, QStringLiteral("Ctrl+,"));
    EXPECT_EQ(menu.last().shortcut, QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(menu.last().action, QStringLiteral("quitApp"));
}

TEST(SidebarViewCommands, GroupShowsDisabledItemsWhereTheTrayHidesThem)
{
    struct Case {
        const char *name;
        SidebarMenuState state;
        QStringList group;
    };
    SidebarMenuState floating = twoScreens(2);
    floating.windowPlacement = SidebarWindowPlacement::freeFloating;
    floating.isVisible = false;
    SidebarMenuState noController = twoScreens(2);
    // Without a controller the three sidebar items are all off, the title reads "Show" though the
    // record says visible, and the monitor submenu is gone in spite of two screens.
    noController.hasPanelController = false;
    SidebarMenuState withApp = oneScreen();
    withApp.filterableApp = FilterableApp{QStringLiteral("Ghostty"), QStringLiteral("com.mitchellh.ghostty")};
    SidebarMenuState updates = oneScreen();
    updates.includeUpdates = true;
    // Where the tray leaves out an item that can't be used, this group keeps it and marks it off,
    // as with Tuck while floating or Move with one screen. It also has no Settings or Quit; the
    // main menu adds those around it.
    const Case cases[] = {
        {"one screen", oneScreen(),
         {"Hide Sidebar", "Tuck Sidebar", "Move to This Monitor (off)", "-", "Setup...", "History..."}},
        {"floating, hidden, two screens", floating,
         {"Show Sidebar", "Tuck Sidebar (off)", "Move to This Monitor", "Monitor Preference>", "-", "Setup...",
          "History..."}},
        {"no panel controller", noController,
         {"Show Sidebar (off)", "Tuck Sidebar (off)", "Move to This Monitor (off)", "-", "Setup...", "History..."}},
        {"filterable application", withApp,
         {"Hide Sidebar", "Tuck Sidebar", "Move to This Monitor (off)", "-", "Show Quillmarsh for Ghostty",
          "Stop Showing for Ghostty (off)", "App Visibility Filter", "-", "Setup...", "History..."}},
        {"updates configured, no check now", updates,
         {"Hide Sidebar", "Tuck Sidebar", "Move to This Monitor (off)", "-", "Setup...", "History...",
          "Check for Updates... (off)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(SidebarViewCommands::commands(c.state)), c.group) << c.name;
    // With no updates configured the last item of the group is "History...", so this is its
    // shortcut.
    EXPECT_EQ(SidebarViewCommands::commands(oneScreen()).last().shortcut, QStringLiteral("Ctrl+Shift+H"));
}

TEST(SidebarViewCommands, MainMenuHoldsAboutTheGroupSettingsAndQuit)
{
    const MenuItems menu = SidebarViewCommands::mainMenu(oneScreen());
    // Stops here unless there is exactly one top-level menu, since first() on an empty list is not
    // allowed.
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().title, QStringLiteral("Quillmarsh"));
    EXPECT_EQ(titles(*menu.first().submenu),
              QStringList({"About Quillmarsh", "-", "Hide Sidebar", "Tuck Sidebar", "Move to This Monitor (off)", "-",
                           "Setup...", "History...", "-", "Settings...", "-", "Quit"}));
}

} // namespace
} // namespace qm
