/*
 * Checks the passes that rewrite a main menu, held as plain lists of items, so no window or menu
 * bar is needed. customize() changes the list in place: it finds the application menu, puts the
 * program's own commands near its top, removes View and full-screen menus and tidies the
 * separators. It may run again on its own result, so a further pass has to leave the menu equal.
 * The helpers build a typical menu and flatten one to titles for comparison.
 */
#include "app/main_menu_customizer.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

namespace Customizer = MainMenuCustomizer;

// The titles of a menu, separators as "-", disabled items with a trailing "(off)".
QStringList titles(const MenuItems &menu)
{
    QStringList result;
    for (const MenuItem &item : menu)
        result.append(item.isSeparator ? QStringLiteral("-") : item.title + (item.enabled ? u""_qs : u" (off)"_qs));
    return result;
}

// The action is the same for each item made here, so a pass can tell these items apart only by
// their titles.
MenuItem plain(const QString &title)
{
    return MenuItem::command(title, QStringLiteral("x"));
}

// A main menu as a desktop framework might build it: the application menu with its
// own About, Settings and Quit, then View, Edit and a Window menu with full-screen items.
MenuItems frameworkMenu()
{
    MenuItems app{plain(QStringLiteral("About Something")), MenuItem::separator(), plain(QStringLiteral("Settings...")),
                  MenuItem::separator(), plain(QStringLiteral("Hide Quillmarsh")), MenuItem::separator(),
                  plain(QStringLiteral("Quit"))};
    // The full-screen title has outer spaces, mixed case and a line break, so it is found only by
    // a comparison that ignores them. It takes the whole Window menu with it, Minimize included.
    return {MenuItem::menu(QStringLiteral("Quillmarsh"), app),
            MenuItem::menu(QStringLiteral("View"), {plain(QStringLiteral("Zoom"))}),
            MenuItem::menu(QStringLiteral("Edit"), {plain(QStringLiteral("Copy"))}),
            MenuItem::menu(QStringLiteral("Window"), {plain(QStringLiteral("Minimize")),
                                                      plain(QStringLiteral("  Enter FULL Screen \n"))})};
}

TEST(MainMenuCustomizer, PassPlacesTheCommandsAfterAboutAndIsIdempotent)
{
    struct Case {
        const char *name;
        Customizer::UpdateAvailability updates;
        QStringList appMenu;
    };
    // The first flag decides whether the update item exists, the second whether it is enabled. In
    // each case the framework's About is retitled, and its Settings gives way to the program's
    // own, so that neither appears twice.
    const Case cases[] = {
        {"no updates", {false, false},
         {"About Quillmarsh", "Setup...", "History...", "-", "Settings...", "-", "Hide Quillmarsh", "-", "Quit"}},
        {"updates, check possible", {true, true},
         {"About Quillmarsh", "Setup...", "History...", "Check for Updates...", "-", "Settings...", "-",
          "Hide Quillmarsh", "-", "Quit"}},
        {"updates, no check now", {true, false},
         {"About Quillmarsh", "Setup...", "History...", "Check for Updates... (off)", "-", "Settings...", "-",
          "Hide Quillmarsh", "-", "Quit"}},
    };
    for (const Case &c : cases) {
        MenuItems menu = frameworkMenu();
        Customizer::customize(menu, c.updates);
        // The whole items are compared, not just their titles, so a second pass that altered an
        // action, a shortcut or a marker would be noticed too.
        const MenuItems once = menu;
        Customizer::customize(menu, c.updates);
        EXPECT_EQ(menu, once) << c.name << ": a second pass changed the menu";
        EXPECT_EQ(titles(menu), QStringList({"Quillmarsh", "Edit"})) << c.name;
        EXPECT_EQ(titles(*Customizer::appMenu(menu)), c.appMenu) << c.name;
    }
}

TEST(MainMenuCustomizer, InsertedItemsCarryTheMarkerActionsAndShortcuts)
{
    MenuItems menu = frameworkMenu();
    // Without updates the positions are fixed: 0 About, 1 Setup, 2 History, 3 separator, 4
    // Settings, 5 the next separator. An update item would move those after History down by one.
    Customizer::customize(menu, {});
    const MenuItems &app = *Customizer::appMenu(menu);
    EXPECT_EQ(app.at(0).action, Customizer::showAboutPanelAction);
    EXPECT_EQ(app.at(1).action, QStringLiteral("openSetupFromMainMenu:"));
    EXPECT_EQ(app.at(2).action, QStringLiteral("openHistoryFromMainMenu:"));
    EXPECT_EQ(app.at(4).action, QStringLiteral("openSettingsFromMainMenu:"));
    EXPECT_EQ(app.at(4).shortcut, QStringLiteral("Ctrl+,"));
    // The range takes in the separator at 3, which carries the marker like the commands around it.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(app.at(i).representedObject, Customizer::managedAppMenuItemMarker) << i;
    // Of a run of separators the last stays: here the framework's own.
    EXPECT_TRUE(app.at(5).isSeparator);
    EXPECT_FALSE(app.at(5).representedObject);
}

TEST(MainMenuCustomizer, ViewAndFullScreenMenusGoButMenusWithoutSubmenuStay)
{
    // Tools goes because its item is exactly a full-screen title, while Help stays because "mode"
    // follows in its own. The loose item has no submenu to look into and stays.
    MenuItems menu{MenuItem::menu(QStringLiteral("Quillmarsh"), {}), plain(QStringLiteral("Loose item")),
                   MenuItem::menu(QStringLiteral("View"), {}),
                   MenuItem::menu(QStringLiteral("Tools"), {plain(QStringLiteral("Exit full screen"))}),
                   MenuItem::menu(QStringLiteral("Help"), {plain(QStringLiteral("Enter full screen mode"))})};
    Customizer::removeTopLevelViewMenus(menu);
    EXPECT_EQ(titles(menu), QStringList({"Quillmarsh", "Loose item", "Help"}));

    // A View menu that appears after launch goes at the next pass.
    menu.append(MenuItem::menu(QStringLiteral("View"), {plain(QStringLiteral("Zoom"))}));
    Customizer::customize(menu, {});
    EXPECT_EQ(titles(menu), QStringList({"Quillmarsh", "Loose item", "Help"}));
}

TEST(MainMenuCustomizer, WithoutAboutTheCommandsGoFirstAndNoSeparatorLeadsOrTrails)
{
    // Each separator rule is met once: the leading one goes, the pair before Quit becomes one, and
    // the trailing one goes. The separator before Settings comes with the inserted commands.
    MenuItems menu{MenuItem::menu(QStringLiteral("Quillmarsh"),
                                  {MenuItem::separator(), plain(QStringLiteral("Settings...")), MenuItem::separator(),
                                   MenuItem::separator(), plain(QStringLiteral("Quit")), MenuItem::separator()})};
    Customizer::customize(menu, {});
    EXPECT_EQ(titles(*Customizer::appMenu(menu)),
              QStringList({"Setup...", "History...", "-", "Settings...", "-", "Quit"}));
}

TEST(MainMenuCustomizer, ApplicationMenuIsFoundByTitleElseFirst)
{
    MenuItems named{MenuItem::menu(QStringLiteral("File"), {plain(QStringLiteral("About File"))}),
                    MenuItem::menu(QStringLiteral("Quillmarsh"), {plain(QStringLiteral("About Q"))})};
    // Addresses are compared, because appMenu() has to return the submenu inside the list itself;
    // changes made to a copy would not reach the menu.
    EXPECT_EQ(Customizer::appMenu(named), &*named[1].submenu);
    MenuItems unnamed{MenuItem::menu(QStringLiteral("File"), {})};
    EXPECT_EQ(Customizer::appMenu(unnamed), &*unnamed[0].submenu);
    // Here the item without a submenu is also the first one, so the fallback ends at it and gives
    // null. The File menu after it is not tried.
    MenuItems noSubmenu{plain(QStringLiteral("Quillmarsh")), MenuItem::menu(QStringLiteral("File"), {})};
    EXPECT_EQ(Customizer::appMenu(noSubmenu), nullptr);
    // A "Quillmarsh" item without a submenu is passed over for the first item.
    MenuItems laterWithout{MenuItem::menu(QStringLiteral("File"), {}), plain(QStringLiteral("Quillmarsh"))};
    EXPECT_EQ(Customizer::appMenu(laterWithout), &*laterWithout[0].submenu);
    MenuItems empty;
    EXPECT_EQ(Customizer::appMenu(empty), nullptr);
    // With no application menu to fill, a pass adds nothing and does not build one.
    Customizer::customize(empty, {});
    EXPECT_TRUE(empty.isEmpty());
}

TEST(MainMenuCustomizer, TrimLeavesOneSeparatorPerRun)
{
    // The two at the start and the one at the end go completely, and the three between a and b
    // shrink to one.
    MenuItems menu{MenuItem::separator(), MenuItem::separator(), plain(QStringLiteral("a")), MenuItem::separator(),
                   MenuItem::separator(),  MenuItem::separator(), plain(QStringLiteral("b")), MenuItem::separator()};
    Customizer::trimMenuSeparators(menu);
    EXPECT_EQ(titles(menu), QStringList({"a", "-", "b"}));
    // A run that touches both ends has no item to divide, so not even one separator is left.
    MenuItems onlySeparators{MenuItem::separator(), MenuItem::separator()};
    Customizer::trimMenuSeparators(onlySeparators);
    EXPECT_TRUE(onlySeparators.isEmpty());
}

} // namespace
} // namespace qm
