// The tray menu and the main menu as Qt menus over a real panel controller on fake
// screens and a fake frontmost application.

#include "app/app_update_controller.h"
#include "app/shell_window_actions.h"
#include "app/status_menu_model.h"
#include "store/dashboard_state.h"
#include "store/tmux_project_state.h"
#include "platform/application_aliases.h"
#include "ui/menus/about_panel.h"
#include "ui/menus/app_foregrounding.h"
#include "ui/menus/main_menu_controller.h"
#include "ui/menus/status_menu_controller.h"
#include "ui/panel/panel_test_fixture.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSystemTrayIcon>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The menu's entries: separators "-", disabled "(off)", checked "[x]", submenus "name>".
QStringList entries(const QWidget *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions()) {
        // Separators are handled first and leave the loop early, so they carry neither text nor
        // marks.
        if (action->isSeparator()) {
            result.append(QStringLiteral("-"));
            continue;
        }
        // The marks are added in a fixed order, submenu, disabled, checked, and the expected lists
        // must spell them the same way, as in "Stop Showing for Ghostty (off)".
        QString text = action->text() + (action->menu() ? QStringLiteral(">") : QString());
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        if (action->isChecked())
            text += QStringLiteral(" [x]");
        result.append(text);
    }
    return result;
}

// Compares the plain text, without the marks that entries() adds, and does not look into submenus.
// Returns null when there is no such item, so a label that changes with the state, such as "Hide
// Sidebar" and "Show Sidebar", also tells which state the menu shows.
QAction *find(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A panel controller on fake screens with a tray menu on top. `tray` is declared last and is
// therefore destroyed first, before the members it was made from. `opened` records the windows
// that menu items ask for.
struct TrayFixture : test::PanelFixture {
    AppUpdateController updates{std::nullopt};
    ShellWindowActions actions;
    QStringList opened;
    std::unique_ptr<StatusMenuController> tray;

    // Must be called before menu() or choose(), which use `tray`. The sidebar is shown first, so
    // the menus start with "Hide Sidebar". The history action is filled in before the tray is
    // constructed from `actions`. Without the store, the menu has no demo mode items.
    StatusMenuController &makeTray(bool withStore = false)
    {
        make();
        controller->showSidebar();
        actions.showHistory = [this] { opened.append(QStringLiteral("history")); };
        tray = std::make_unique<StatusMenuController>(*controller, updates, &workspace, actions,
                                                      withStore ? &store : nullptr);
        return *tray;
    }
    QStringList menu()
    {
        // Rebuilt before each listing, so the result reflects the state at this moment and not the
        // one when the tray was made.
        tray->rebuildMenu();
        return entries(tray->menu());
    }
    // Chooses an item as the user does and lets its follow-up run.
    void choose(const QString &text)
    {
        tray->rebuildMenu();
        QAction *action = find(tray->menu(), text);
        // A failed ASSERT returns from this helper only: the calling test is marked as failed but
        // goes on with its next line.
        ASSERT_TRUE(action) << text.toStdString();
        action->trigger();
        settle();
    }
};

// The entries that end each tray menu compared in full below, so the tests spell out only what
// comes before them.
const QStringList tail{"Setup...", "History...", "Settings...", "-", "Quit"};

TEST(StatusMenuController, TrayItemShowsTheSymbolAndTooltip)
{
    TrayFixture f;
    StatusMenuController &tray = f.makeTray();
    EXPECT_EQ(tray.statusItem()->toolTip(), QStringLiteral("Quillmarsh"));
    EXPECT_FALSE(tray.statusItem()->icon().isNull());
    // The menu the user opens from the icon is the same object that the tests list and trigger.
    EXPECT_EQ(tray.statusItem()->contextMenu(), tray.menu());
    // With one screen and no other application activated, neither the monitor items nor the filter
    // items appear.
    EXPECT_EQ(f.menu(), QStringList({"Hide Sidebar", "Tuck Sidebar", "-"}) + tail);
}

TEST(StatusMenuController, MonitorItemsOnlyWithTwoScreensAndNoTuckWhenFloating)
{
    TrayFixture f;
    f.makeTray();
    f.screens.setScreens({test::FakeScreenProvider::screen(1, QRectF(0, 0, 1440, 875), QStringLiteral("Left")),
                          test::FakeScreenProvider::screen(2, QRectF(1440, 0, 1920, 1055), QStringLiteral("Right"))});
    // The pointer on the other screen: the menu offers to move there.
    f.screens.setMouseLocation(QPointF(2000, 500));
    EXPECT_EQ(f.menu(),
              QStringList({"Hide Sidebar", "Tuck Sidebar", "Move to This Monitor", "Monitor Preference>", "-"}) + tail);
    QMenu *preference = find(f.tray->menu(), QStringLiteral("Monitor Preference"))->menu();
    // The screens are listed by name after the option to remember the last monitor, which is
    // checked from the start.
    EXPECT_EQ(entries(preference), QStringList({"Remember Last Monitor [x]", "Left", "Right"}));

    f.choose(QStringLiteral("Move to This Monitor"));
    // The sidebar is now pinned to the screen under the pointer, so the next listing no longer
    // offers the move.
    EXPECT_EQ(f.controller->pinnedScreenID(), 2u);
    EXPECT_EQ(f.menu(), QStringList({"Hide Sidebar", "Tuck Sidebar", "Monitor Preference>", "-"}) + tail);

    // A floating panel loses the tuck item, while the monitor preference stays because there are
    // still two screens.
    f.controller->setWindowPlacement(SidebarWindowPlacement::freeFloating);
    EXPECT_EQ(f.menu(), QStringList({"Hide Sidebar", "Monitor Preference>", "-"}) + tail);
}

TEST(StatusMenuController, FilterItemsNameTheLastOtherApplicationInFront)
{
    TrayFixture f;
    f.makeTray();
    // Only this application has been in front so far, so there is no other one to name and the
    // filter block is left out.
    f.workspace.activate(quillmarshApplicationID);
    EXPECT_EQ(f.menu(), QStringList({"Hide Sidebar", "Tuck Sidebar", "-"}) + tail) << "never offers itself";

    // The other application comes first and this one then returns to the front. The menu must go
    // on naming the other one. It is not in the filter yet, so the item that stops showing for it
    // is disabled.
    f.workspace.activate(QStringLiteral("com.mitchellh.ghostty"));
    f.workspace.activate(quillmarshApplicationID);
    EXPECT_EQ(f.menu(), QStringList({"Hide Sidebar", "Tuck Sidebar", "-", "Show Quillmarsh for Ghostty",
                                     "Stop Showing for Ghostty (off)", "App Visibility Filter", "-"})
                            + tail);
}

TEST(StatusMenuController, AddingSwitchesTheFilterOnAndRemovingTheLastKeepsItOn)
{
    TrayFixture f;
    f.makeTray();
    f.workspace.activate(QStringLiteral("com.mitchellh.ghostty"));
    // The filter has to be off here, or the check after the choice could not tell that adding an
    // application switched it on.
    ASSERT_FALSE(f.controller->appFilterEnabled());

    f.choose(QStringLiteral("Show Quillmarsh for Ghostty"));
    EXPECT_TRUE(f.controller->appFilterEnabled());
    EXPECT_EQ(f.controller->appFilterBundleIDs(), QSet<QString>{QStringLiteral("com.mitchellh.ghostty")});
    EXPECT_TRUE(f.file().value(QStringLiteral("enabled")).toBool()) << "saved";
    // Skips the first three entries, the two sidebar items and a separator, and takes the filter
    // block. Adding the application has swapped which of its two items is enabled.
    EXPECT_EQ(f.menu().mid(3, 3), QStringList({"Show Quillmarsh for Ghostty (off)", "Stop Showing for Ghostty",
                                               "App Visibility Filter [x]"}));

    f.choose(QStringLiteral("Stop Showing for Ghostty"));
    // Removing the last application leaves an empty list with the filter still on. Only its own
    // item, chosen below, switches it off.
    EXPECT_TRUE(f.controller->appFilterBundleIDs().isEmpty());
    EXPECT_TRUE(f.controller->appFilterEnabled());

    f.choose(QStringLiteral("App Visibility Filter"));
    EXPECT_FALSE(f.controller->appFilterEnabled());
}

TEST(StatusMenuController, VisibilityTuckAndWindowItems)
{
    TrayFixture f;
    f.makeTray();
    f.choose(QStringLiteral("Tuck Sidebar"));
    EXPECT_TRUE(f.controller->isTucked(SidebarEdge::right));
    // Hides a sidebar that is already tucked. The next listing shows "Untuck Sidebar", so the
    // tucked state survives hiding.
    f.choose(QStringLiteral("Hide Sidebar"));
    EXPECT_FALSE(f.controller->isVisible());
    EXPECT_EQ(f.menu().mid(0, 2), QStringList({"Show Sidebar", "Untuck Sidebar"}));
    f.choose(QStringLiteral("Show Sidebar"));
    EXPECT_TRUE(f.controller->isVisible());

    // Settings has no window yet: nothing happens. History has one here.
    f.choose(QStringLiteral("Settings..."));
    f.choose(QStringLiteral("History..."));
    // The exact list also proves that choosing Settings opened nothing, since the fixture gives
    // that action no handler.
    EXPECT_EQ(f.opened, QStringList{"history"});
}

TEST(StatusMenuController, DemoModeItemsSwitchTheStoreAndShowTheSidebar)
{
    TrayFixture f;
    // Passing the store is what adds the demo items to the menu.
    f.makeTray(true);
    const QStringList items = f.menu();
    // The position is looked up first, then used to check that the demo block is followed directly
    // by the common end of the menu.
    const qsizetype at = items.indexOf(QStringLiteral("Demo Mode"));
    ASSERT_GE(at, 0) << items.join(u',').toStdString();
    EXPECT_EQ(items.mid(at, 3), QStringList({"Demo Mode", "Demo Data Set>", "-"}));
    EXPECT_EQ(items.mid(at + 3), tail);
    EXPECT_TRUE(find(f.tray->menu(), QStringLiteral("Demo Mode"))->isCheckable());
    // Hidden first, so that the visible sidebar below can only result from turning demo mode on.
    f.controller->hideSidebar();
    f.choose(QStringLiteral("Demo Mode"));
    EXPECT_TRUE(f.store.dashboard().isDemoModeEnabled);
    EXPECT_TRUE(f.controller->isVisible()) << "turned on, the sidebar shows";
    EXPECT_TRUE(f.menu().contains(QStringLiteral("Demo Mode [x]")));

    // The submenu is taken from the rebuilt menu and its item triggered directly, because choose()
    // searches the top level only.
    QMenu *datasets = find(f.tray->menu(), QStringLiteral("Demo Data Set"))->menu();
    ASSERT_TRUE(datasets);
    EXPECT_EQ(entries(datasets), QStringList({"launch [x]", "agency", "dataOps"}));
    find(datasets, QStringLiteral("dataOps"))->trigger();
    f.settle();
    EXPECT_EQ(f.store.dashboard().demoModeScenario, SidebarDemoModeScenario::dataOps);
    // The status text comes from the chosen data set, so the switch reached the store's project
    // state as well as the setting.
    EXPECT_EQ(f.store.tmuxProject().tmuxStatusText, "Demo focus: warehouse-sync:1.1");

    // Another represented object does nothing.
    MenuItem bogus = MenuItem::command(QStringLiteral("x"), StatusMenuModel::selectDemoDatasetAction);
    // The names of the data sets are case-sensitive: "DataOps" is not the "dataOps" listed in the
    // submenu, and performing it must leave the selection as it was.
    bogus.representedObject = QStringLiteral("DataOps");
    f.tray->perform(bogus);
    EXPECT_EQ(f.store.dashboard().demoModeScenario, SidebarDemoModeScenario::dataOps);

    f.choose(QStringLiteral("Demo Mode"));
    EXPECT_FALSE(f.store.dashboard().isDemoModeEnabled);
    // Choosing a data set while off turns demo mode on; cycling moves on.
    f.controller->hideSidebar();
    // Called directly on the tray with demo mode off and the sidebar hidden, so this one call has
    // to change both.
    f.tray->selectDemoDataset(QStringLiteral("agency"));
    EXPECT_TRUE(f.store.dashboard().isDemoModeEnabled);
    EXPECT_TRUE(f.controller->isVisible());
    // Cycling follows the order of the submenu, launch, agency, dataOps, so it goes from agency to
    // dataOps. The title is empty because the action identifier alone decides what is performed.
    f.tray->perform(MenuItem::command(QString(), StatusMenuModel::cycleDemoDatasetAction));
    EXPECT_EQ(f.store.dashboard().demoModeScenario, SidebarDemoModeScenario::dataOps);
    EXPECT_TRUE(f.store.dashboard().isDemoModeEnabled);
}

TEST(MainMenuController, ThePassShapesTheApplicationMenuAndItsShortcutsReachThePanels)
{
    TrayFixture f;
    StatusMenuController &tray = f.makeTray();
    int abouts = 0;
    MainMenuController menu(tray, f.updates, f.actions, [&] { ++abouts; });
    menu.runCustomizationPass();
    QMenuBar *bar = menu.menuBar();
    // An ASSERT, because the next line takes the first action and needs one to be there.
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu *app = bar->actions().first()->menu();
    ASSERT_TRUE(app);
    EXPECT_EQ(bar->actions().first()->text(), QStringLiteral("Quillmarsh"));
    // Unlike the tray menu, which leaves the item out with a single screen, the main menu keeps
    // "Move to This Monitor" and disables it.
    EXPECT_EQ(entries(app), QStringList({"About Quillmarsh", "Setup...", "History...", "-", "Settings...", "-",
                                         "Hide Sidebar", "Tuck Sidebar", "Move to This Monitor (off)", "-", "Quit"}));
    find(app, QStringLiteral("About Quillmarsh"))->trigger();
    EXPECT_EQ(abouts, 1);
    find(app, QStringLiteral("History..."))->trigger();
    EXPECT_EQ(f.opened, QStringList{"history"});

    QStringList shortcuts;
    for (QAction *action : menu.shortcutActions())
        shortcuts.append(action->shortcut().toString(QKeySequence::PortableText) + u' ' + action->text());
    // Sorted so that the order in which the controller returns its actions does not matter. The
    // portable text keeps the key names independent of the platform's own notation.
    shortcuts.sort();
    EXPECT_EQ(shortcuts, QStringList({"Ctrl+, Settings...", "Ctrl+Q Quit"}));

    QWidget panelContent;
    menu.addShortcutsTo(&panelContent);
    EXPECT_EQ(panelContent.actions().size(), 2);
    // A later pass keeps the same actions on the panels.
    menu.runCustomizationPass();
    // Still two: a pass that added its actions again or left old ones behind would change the
    // count and could make a shortcut ambiguous.
    EXPECT_EQ(panelContent.actions().size(), 2);

    // Opening the menu shows the state as it is then.
    f.controller->hideSidebar();
    // Stands for the user opening the menu. `app` was taken before the second pass, so this works
    // only while a pass refills that same menu and does not replace it.
    emit app->aboutToShow();
    EXPECT_TRUE(find(app, QStringLiteral("Show Sidebar")));
}

// A popover or a context menu takes every key while it is open: the panel's shortcuts
// still reach their commands, after the popup closes.
TEST(MainMenuController, ItsShortcutsWorkWhileAPopupHasTheKeyboard)
{
    TrayFixture f;
    StatusMenuController &tray = f.makeTray();
    int settings = 0;
    // Set before the main menu is built from these actions; the counter shows later that the
    // shortcut reached its command.
    f.actions.showSettings = [&settings] { ++settings; };
    MainMenuController menu(tray, f.updates, f.actions, [] {});
    menu.runCustomizationPass();
    QWidget panel;
    menu.addShortcutsTo(&panel);
    panel.show();
    QAction *quit = nullptr;
    for (QAction *action : menu.shortcutActions()) {
        // Found by its shortcut, so the test depends on the key and not on the item's label.
        if (action->shortcut() == QKeySequence(QStringLiteral("Ctrl+Q")))
            quit = action;
    }
    ASSERT_TRUE(quit);
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, [&quits] { ++quits; });

    QWidget popover(&panel, Qt::Popup);
    popover.resize(100, 100);
    popover.show();
    // Makes sure the popup really has the keyboard; otherwise the key below would not test the
    // case.
    ASSERT_EQ(QApplication::activePopupWidget(), &popover);
    // Sent to the popover itself, as a popup receives the keys while it is open. The shortcut's
    // command must run once and the popover must close.
    QTest::keyClick(&popover, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(popover.isVisible());

    QMenu context(&panel);
    context.addAction(QStringLiteral("Copy Path"));
    // A QMenu handles keys in its own way, so it is tested separately. popup() returns at once,
    // whereas exec() would block the test until the menu closed.
    context.popup(panel.mapToGlobal(QPoint(10, 10)));
    ASSERT_EQ(QApplication::activePopupWidget(), &context);
    QTest::keyClick(&context, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings, 1);
    EXPECT_FALSE(context.isVisible());

    // Other keys stay the popup's.
    popover.show();
    // Ctrl+W is not one of the menu's shortcuts, so the popover stays open and no command runs.
    QTest::keyClick(&popover, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(popover.isVisible());
    EXPECT_EQ(quits, 1);
}

TEST(MainMenuController, MainWindowsCarryTheMenuInABarOfTheirOwn)
{
    TrayFixture f;
    StatusMenuController &tray = f.makeTray();
    // Held by a pointer so that it can be destroyed at the end while the window is still alive.
    auto menu = std::make_unique<MainMenuController>(tray, f.updates, f.actions, [] {});
    QMainWindow window;
    QWidget plain;
    menu->carryIn(&window);
    // The second call for the same window must add nothing, and a plain widget, which has no place
    // for a menu bar, gets none.
    menu->carryIn(&window);
    menu->carryIn(&plain);
    EXPECT_TRUE(plain.findChildren<QMenuBar *>().isEmpty());
    const QList<QMenuBar *> bars = window.findChildren<QMenuBar *>();
    ASSERT_EQ(bars.size(), 1) << "one bar per window";
    EXPECT_EQ(window.menuWidget(), bars.first());
    EXPECT_EQ(bars.first()->objectName(), QStringLiteral("mainMenu"));

    menu->runCustomizationPass();
    ASSERT_EQ(bars.first()->actions().size(), 1);
    QMenu *app = bars.first()->actions().first()->menu();
    ASSERT_TRUE(app);
    // One pass fills the window's bar as well as the controller's own, and both must list the same
    // entries.
    EXPECT_EQ(entries(app), entries(menu->menuBar()->actions().first()->menu()));
    // The bar's own items carry the shortcuts in this window.
    EXPECT_EQ(find(app, QStringLiteral("Quit"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    find(app, QStringLiteral("History..."))->trigger();
    EXPECT_EQ(f.opened, QStringList{"history"});

    // A later pass shows the state then.
    f.controller->hideSidebar();
    menu->runCustomizationPass();
    // The menu is looked up again from the bar, so this check does not rely on the pass keeping
    // the earlier submenu.
    EXPECT_TRUE(find(bars.first()->actions().first()->menu(), QStringLiteral("Show Sidebar")));

    // Its items call the menu's controller: the bar goes with it.
    menu.reset();
    EXPECT_TRUE(window.findChildren<QMenuBar *>().isEmpty());
}

TEST(AppForegrounding, ThePassRunsForTheWindowBeforeItShows)
{
    QMainWindow window;
    QStringList log;
    // The pass is set for the whole process and refers to locals of this test, so it is replaced
    // with an empty one before they go out of scope.
    AppForegrounding::setMenuCustomizationPass([&](QWidget *shown) {
        log.append(QStringLiteral("pass for %1, %2")
                       .arg(shown == &window ? QStringLiteral("the window") : QStringLiteral("another"),
                            shown->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    });
    AppForegrounding::showWindow(&window);
    AppForegrounding::showWindow(&window);
    AppForegrounding::setMenuCustomizationPass({});
    EXPECT_TRUE(window.isVisible());
    // The first entry proves that the pass runs before the window is shown. The second shows that
    // it runs again for a window that is already visible, so the menu is brought up to date each
    // time.
    EXPECT_EQ(log, QStringList({"pass for the window, hidden", "pass for the window, shown"}));
}

TEST(AboutPanel, ShowsVersionBuildCreditsAndNotice)
{
    AboutPanel panel(QuillmarshAboutPanel::options({QStringLiteral("1.0.0"), QStringLiteral("42")}));
    // Uses the label without a null check, so each name passed in must belong to a label of the
    // panel.
    auto text = [&](const char *name) { return panel.findChild<QLabel *>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("aboutApplicationName"), QStringLiteral("Quillmarsh"));
    EXPECT_EQ(text("aboutVersion"), QStringLiteral("Version 1.0.0 (Build 42)"));
    EXPECT_EQ(text("aboutCredits"), QStringLiteral("Native Linux sidebar for terminal-first developers."));
    EXPECT_FALSE(text("aboutLegalNotice").isEmpty());
    // Without a build number the whole bracketed part is dropped, giving "Version 2.0" with no
    // empty "(Build )" behind it.
    AboutPanel noBuild(QuillmarshAboutPanel::options({QStringLiteral("2.0"), std::nullopt}));
    EXPECT_EQ(noBuild.findChild<QLabel *>(QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version 2.0"));
}

} // namespace
} // namespace qm
