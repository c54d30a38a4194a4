/*
 * Keeps one lazily made window and the dependencies its view will need, and gives the application
 * a shared way to reach it. The shared pointer is a QPointer and does not own the controller: it
 * turns null by itself when the controller is destroyed.
 */
#include "ui/sharecard/share_card_window_controller.h"

#include "ui/menus/app_foregrounding.h"
#include "ui/sharecard/share_card_window.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace qm {

QPointer<ShareCardWindowController> ShareCardWindowController::s_shared;

ShareCardWindowController::ShareCardWindowController(SidebarStore &store, QObject *parent)
    : ShareCardWindowController(store, ShareCardViewDependencies{}, parent)
{
}

ShareCardWindowController::ShareCardWindowController(SidebarStore &store, ShareCardViewDependencies view,
                                                     QObject *parent)
    : QObject(parent), m_store(store), m_viewDependencies(std::move(view))
{
}

ShareCardWindowController::~ShareCardWindowController() = default;

ShareCardWindowController *ShareCardWindowController::shared()
{
    return s_shared.data();
}

void ShareCardWindowController::setShared(ShareCardWindowController *controller)
{
    s_shared = controller;
}

void ShareCardWindowController::showShareCard()
{
    // Size and position are set just once, so a window the user has moved reopens where it was
    // left.
    if (!m_window) {
        m_window = std::make_unique<ShareCardWindow>(m_store, m_viewDependencies);
        const QScreen *primary = QGuiApplication::primaryScreen();
        const QRect area = primary ? primary->availableGeometry() : QRect(0, 0, 1280, 800);
        // The size must be settled before the frame below is centred with it.
        m_window->adjustSize();
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(area.center());
        m_window->move(frame.topLeft());
    }
    AppForegrounding::showWindow(m_window.get());
}

} // namespace qm
