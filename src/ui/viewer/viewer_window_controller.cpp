/*
 * Keeps one viewer window and swaps its central widget for each content shown. `show` keeps or
 * makes the window, builds a root view whose environment leads back to this controller, and brings
 * the window forward. The window deletes itself on closing, so it and the root view are held in
 * QPointers that then turn null.
 */
#include "ui/viewer/viewer_window_controller.h"

#include "platform/gui/desktop_actions.h"
#include "ui/menus/app_foregrounding.h"
#include "ui/kit/themed_window_chrome.h"
#include "ui/viewer/viewer_root_view.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMainWindow>

namespace qm {

ViewerWindowController::ViewerWindowController(DesktopActions &actions, QObject *parent)
    : QObject(parent), m_actions(actions)
{
}

ViewerWindowController::~ViewerWindowController()
{
    // The window has no parent, so nothing else deletes it with the controller; after a close the
    // pointer is null and this does nothing.
    delete m_window;
}

ViewerWindowController &ViewerWindowController::shared()
{
    // The application object owns the instance as its parent. QPointer turns null once that parent
    // has deleted it, where a plain static pointer would dangle.
    static QPointer<ViewerWindowController> instance;
    if (!instance)
        instance = new ViewerWindowController(DesktopActions::shared(), QCoreApplication::instance());
    return *instance;
}

QWidget *ViewerWindowController::window() const
{
    return m_window;
}

ViewerRootView *ViewerWindowController::rootView() const
{
    return m_rootView;
}

void ViewerWindowController::setFocusedProjectPathProvider(std::function<std::optional<QString>()> provider)
{
    m_focusedProjectPath = std::move(provider);
}

void ViewerWindowController::show(const ViewerContent &content)
{
    const bool reuse = m_window && m_window->isVisible() && !m_window->isMinimized();
    if (!reuse) {
        // A closed window is gone already; a minimised one is not reused.
        if (m_window)
            m_window->deleteLater();
        m_window = makeWindow(content);
    }
    m_window->setWindowTitle(content.windowTitle());

    ViewerEnvironment environment;
    environment.actions = &m_actions;
    environment.focusedProjectPath = m_focusedProjectPath;
    environment.show = [this](const ViewerContent &next) { show(next); };
    auto *root = new ViewerRootView(content, [controller = QPointer(this)] {
        if (controller)
            controller->closeWindow();
    }, environment);
    // The view shown before may be the one asking for this (a link in a Markdown file),
    // so it goes once that call has returned.
    if (QWidget *previous = m_window->takeCentralWidget()) {
        // Taking the widget out hands its ownership to this code, so it has to be deleted here.
        previous->hide();
        previous->deleteLater();
    }
    m_rootView = root;
    m_window->setCentralWidget(root);

    // Forward as the shell brings its windows: after the main menu's pass, carrying the menu.
    AppForegrounding::showWindow(m_window);
}

QMainWindow *ViewerWindowController::makeWindow(const ViewerContent &content)
{
    auto *window = new QMainWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("viewerWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMinimumSize(minimumWidth, minimumHeight);
    configureThemedWindowChrome(window);
    const QSize size = content.defaultWindowSize();
    // Null when the cursor is on no screen, in which case the primary screen is used. With no
    // screen at all the frame stays at the origin.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect frame(QPoint(), size);
    // The available area leaves out panels and docks. In an area of 1920 by 1080 at 0, 0, a window
    // of 800 by 600 starts at about 560, 240.
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());
    window->setGeometry(frame);
    return window;
}

void ViewerWindowController::closeWindow()
{
    // An accepted close deletes the window later through WA_DeleteOnClose, so a view inside it
    // that asked for the close can still return.
    if (m_window)
        m_window->close();
}

} // namespace qm
