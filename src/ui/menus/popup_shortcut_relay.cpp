/*
 * Watches the whole application's events and acts on key presses while a popup is open. A key that
 * matches an enabled action closes the popups, triggers that action and is used up; other events
 * take their normal course.
 */
#include "ui/menus/popup_shortcut_relay.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace qm {

namespace {

void closePopups()
{
    // Each close hands the popup role to the one below it, if any.
    QWidget *last = nullptr;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        // A popup that refuses to close stays the active one, and without this check the loop
        // would never end.
        if (popup == last)
            break;
        last = popup;
        popup->close();
    }
}

} // namespace

PopupShortcutRelay::PopupShortcutRelay(std::function<QList<QAction *>()> actions, QObject *parent)
    : QObject(parent), m_actions(std::move(actions))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PopupShortcutRelay::~PopupShortcutRelay()
{
    // The application object may already be gone when this runs.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool PopupShortcutRelay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    // Holds the key together with its modifiers, so Ctrl+Q doesn't match a plain Q. It is a single
    // chord; a shortcut made of several never equals it.
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    for (QAction *action : m_actions()) {
        if (action->isEnabled() && action->shortcut() == pressed) {
            closePopups();
            action->trigger();
            // Keeps the key from reaching the popup's widget as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
