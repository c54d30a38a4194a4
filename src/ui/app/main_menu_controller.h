#pragma once

// The application's main menu: the sidebar commands, "Settings..." and "Quit" as the
// application declares them, reworked by the customisation pass (About, Setup,
// History and Settings after the About item). It lives in a menu bar without a window
// of its own, for the desktops that export menus and for later windows to carry; its
// shortcuts (Ctrl stands for Command) also work in every window given
// `shortcutActions()`, such as the panels.

#include "app/main_menu_customization_schedule.h"
#include "app/menu_item.h"

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace qm {

class AppUpdateController;
class StatusMenuController;
struct ShellWindowActions;

class MainMenuController : public QObject {
    Q_OBJECT
public:
    MainMenuController(StatusMenuController &statusMenu, AppUpdateController &updates,
                       const ShellWindowActions &actions, std::function<void()> showAbout,
                       MainMenuCustomizationSchedule::Sleep sleep = MainMenuCustomizationSchedule::timerSleep,
                       QObject *parent = nullptr);
    ~MainMenuController() override;

    QMenuBar *menuBar() const { return m_menuBar; }
    const MenuItems &menu() const { return m_menu; }

    // One pass: the declared menu from the current state, reworked, shown.
    void runCustomizationPass();
    // Passes at once and over the next seconds; a new call starts them over.
    void scheduleCustomization();
    void cancelCustomization();

    // One action per shortcut of the menu, kept across passes.
    QList<QAction *> shortcutActions() const { return m_shortcutActions.values(); }
    // Adds the shortcut actions to `widget`, now and as they change.
    void addShortcutsTo(QWidget *widget);

    void perform(const MenuItem &item);

private:
    // The declared menu from the current state, reworked by the pass.
    void rebuildMenu();
    void updateShortcutActions();

    StatusMenuController &m_statusMenu;
    AppUpdateController &m_updates;
    const ShellWindowActions &m_actions;
    std::function<void()> m_showAbout;
    QMenuBar *m_menuBar = nullptr;
    MenuItems m_menu;
    MainMenuCustomizationSchedule m_schedule;
    QHash<QString, QAction *> m_shortcutActions;
    QList<QWidget *> m_shortcutWidgets;
};

} // namespace qm
