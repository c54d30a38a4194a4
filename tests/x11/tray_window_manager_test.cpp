// The tray menu and the windows it opens under a real window manager: openbox on a
// private Xvfb, started by the test main. Skipped where Xvfb cannot start.

#include "app/app_update_controller.h"
#include "app/shell_window_actions.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/desktop_windows.h"
#include "platform/x11_application_workspace.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/history/history_window.h"
#include "ui/history/history_window_controller.h"
#include "ui/menus/status_menu_controller.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qm {
namespace {

using test::processEventsUntil;

// Counts the close requests that reach a widget, whatever the widget does with them.
class CloseRequestCounter : public QObject {
public:
    explicit CloseRequestCounter(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        return false;
    }
};

// The application's panel, tray, Settings and History, wired as the shell wires them.
struct TrayDesktop {
    test::StoreFixture storeFixture;
    SidebarStore &store = storeFixture.application();
    QtScreenProvider screens;
    X11ApplicationWorkspace workspace{test::XvfbSession::displayName()};
    MemoryPanelEdgePaddings paddings;
    test::X11TestClient x{test::XvfbSession::displayName()};
    AppUpdateController updates{std::nullopt};
    ShellWindowActions actions;
    std::unique_ptr<SidebarPanelController> panels;
    std::unique_ptr<StatusMenuController> tray;
    std::unique_ptr<SettingsWindowController> settings;
    std::unique_ptr<HistoryWindowController> history;

    TrayDesktop()
    {
        SidebarPanelController::Dependencies panel;
        panel.screens = &screens;
        panel.workspace = &workspace;
        panel.edgePaddings = &paddings;
        panel.preferencesPath = test::makeTempFolder(QStringLiteral("tray")) + QStringLiteral("/app-filter.json");
        panels = std::make_unique<SidebarPanelController>(store, false, std::move(panel));
        tray = std::make_unique<StatusMenuController>(*panels, updates, &workspace, actions, &store);

        SettingsWindowController::Dependencies s;
        s.store = &store;
        s.panelController = panels.get();
        s.history = &store.focusHistoryStore();
        settings = std::make_unique<SettingsWindowController>(std::move(s));
        actions.showSettings = [this] { settings->showSettings(SettingsPage::general); };

        HistoryWindowController::Dependencies h;
        h.history = &store.focusHistoryStore();
        h.userDefaults = storeFixture.defaults;
        history = std::make_unique<HistoryWindowController>(std::move(h));
        actions.showHistory = [this] { history->showHistory(); };
    }

    QStringList trayItems()
    {
        tray->rebuildMenu();
        QStringList texts;
        for (const QAction *action : tray->menu()->actions())
            texts.append(action->text());
        return texts;
    }
    // Chooses a tray item as the user does and lets its follow-up run.
    void choose(const QString &text)
    {
        tray->rebuildMenu();
        for (QAction *action : tray->menu()->actions()) {
            if (action->text() == text) {
                action->trigger();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no tray item " << text.toStdString();
    }

    // The windows in the window manager's stacking order, the top first.
    QList<quint32> stackedFromTheTop() const
    {
        QList<quint32> ids;
        for (const DesktopWindow &window : workspace.desktopWindows()->windowsOnCurrentDesktop())
            ids.append(window.id);
        return ids;
    }
    static quint32 idOf(const QWidget *window) { return quint32(window->winId()); }
    // Whether Qt, too, takes `active` for the active window: it learns of the window
    // manager's choice from its own X events, a moment later, and until then it does not
    // ask to activate the window it still takes for active. A tray choice made before
    // would be lost.
    static bool qtSeesActive(quint32 active)
    {
        const QWindow *focus = QGuiApplication::focusWindow();
        const QWidgetList ours = QApplication::topLevelWidgets();
        if (std::ranges::none_of(ours, [&](const QWidget *w) { return w->internalWinId() == active; }))
            return !focus;
        return focus && quint32(focus->winId()) == active;
    }
    // Whether the window manager shows `upper` stacked above `lower`, and `active` active,
    // and Qt knows which window is active.
    ::testing::AssertionResult stacked(quint32 upper, quint32 lower, quint32 active)
    {
        const auto holds = [&] {
            const QList<quint32> order = stackedFromTheTop();
            return x.activeWindow() == active && qtSeesActive(active) && order.contains(upper)
                && order.contains(lower) && order.indexOf(upper) < order.indexOf(lower);
        };
        if (processEventsUntil(holds))
            return ::testing::AssertionSuccess();
        const QWindow *focus = QGuiApplication::focusWindow();
        QStringList order;
        for (quint32 id : stackedFromTheTop())
            order.append(QString::number(id, 16));
        return ::testing::AssertionFailure()
            << QString::number(upper, 16).toStdString() << " is not above " << QString::number(lower, 16).toStdString()
            << " with " << QString::number(active, 16).toStdString() << " active: active "
            << QString::number(x.activeWindow().value_or(0), 16).toStdString() << " (for Qt "
            << QString::number(focus ? quint32(focus->winId()) : 0, 16).toStdString() << "), stacked from the top "
            << order.join(u' ').toStdString();
    }
    // Whether the window manager shows `upper` active and stacked above `lower`.
    ::testing::AssertionResult inFront(quint32 upper, quint32 lower) { return stacked(upper, lower, upper); }
    ::testing::AssertionResult inFront(const QWidget *upper, const QWidget *lower)
    {
        return inFront(idOf(upper), idOf(lower));
    }
};

TEST(TrayWindowManager, TheWindowManagersCloseLeavesThePanelAsTheTrayDescribesIt)
{
    QM_REQUIRE_XVFB();
    TrayDesktop f;
    f.panels->showSidebar();
    SidebarPanel *panel = f.panels->panel(SidebarEdge::right);
    // The window as it is now: a closed window is destroyed, and showing again makes another.
    const auto shown = [&] { return f.x.isViewable(quint32(panel->winId())); };
    ASSERT_TRUE(processEventsUntil(shown));
    CloseRequestCounter closes(panel);

    // What Alt+F4 on the focused panel does.
    f.x.close(quint32(panel->winId()));
    ASSERT_TRUE(processEventsUntil([&] { return closes.count == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.panels->isVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(shown()) << "the panel's window is gone while the tray offers to hide it";
    EXPECT_EQ(f.trayItems().value(0), u"Hide Sidebar");

    // The tray still works the panel in one step each way.
    f.choose(QStringLiteral("Hide Sidebar"));
    EXPECT_TRUE(processEventsUntil([&] { return !shown(); }));
    EXPECT_EQ(f.trayItems().value(0), u"Show Sidebar");
    f.choose(QStringLiteral("Show Sidebar"));
    EXPECT_TRUE(processEventsUntil(shown));
}

TEST(TrayWindowManager, TheWindowChosenFromTheTrayComesInFrontOfTheOtherOne)
{
    QM_REQUIRE_XVFB();
    TrayDesktop f;
    f.choose(QStringLiteral("History..."));
    HistoryWindow *history = f.history->window();
    ASSERT_TRUE(history);
    ASSERT_TRUE(processEventsUntil([&] { return f.x.activeWindow() == f.idOf(history); }));

    f.choose(QStringLiteral("Settings..."));
    SettingsWindow *settings = f.settings->window();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(f.inFront(settings, history));

    // Both already open: the choice brings its window back, active, without taking it off
    // the screen first (the window manager would then take it on anew, as it likes).
    // Settings keeps above ordinary windows, History among them, so History stays behind it.
    QSignalSpy settingsShown(settings->windowHandle(), &QWindow::visibleChanged);
    QSignalSpy historyShown(history->windowHandle(), &QWindow::visibleChanged);
    f.choose(QStringLiteral("History..."));
    EXPECT_TRUE(f.stacked(f.idOf(settings), f.idOf(history), f.idOf(history)));
    f.choose(QStringLiteral("Settings..."));
    EXPECT_TRUE(f.inFront(settings, history));
    EXPECT_EQ(settingsShown.size(), 0) << "Settings was unmapped and mapped again";
    EXPECT_EQ(historyShown.size(), 0) << "History was unmapped and mapped again";
}

// History is an ordinary window: chosen, it comes in front of an editor or a browser,
// and one of those, activated, covers it again.
TEST(TrayWindowManager, HistoryComesInFrontWhenChosenAndOtherWindowsCoverItAgain)
{
    QM_REQUIRE_XVFB();
    TrayDesktop f;
    const quint32 editor = f.x.createWindow(QStringLiteral("Code"), QRect(0, 0, 1200, 800));
    f.x.activate(editor);
    ASSERT_TRUE(processEventsUntil([&] { return f.x.activeWindow() == editor; }));

    f.choose(QStringLiteral("History..."));
    HistoryWindow *history = f.history->window();
    ASSERT_TRUE(history);
    EXPECT_TRUE(f.inFront(f.idOf(history), editor));
    const QStringList states = f.x.atomNames(f.idOf(history), "_NET_WM_STATE");
    EXPECT_FALSE(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << states.join(u' ').toStdString();

    f.x.activate(editor);
    EXPECT_TRUE(f.inFront(editor, f.idOf(history)));
    f.choose(QStringLiteral("History..."));
    EXPECT_TRUE(f.inFront(f.idOf(history), editor));
}

} // namespace
} // namespace qm
