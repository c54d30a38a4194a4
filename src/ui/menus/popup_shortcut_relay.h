#pragma once

// PopupShortcutRelay: the main menu's shortcuts while a popup has the keyboard. A popup
// (a popover, a context menu) takes every key while it is open, so the shortcuts that
// the panels carry never match there and Ctrl+Q would do nothing. This filter of the
// application's events hands such a key, pressed while a popup is open, to the action
// that carries it, after closing the popups.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <functional>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace qm {

class PopupShortcutRelay : public QObject {
    Q_OBJECT
public:
    // `actions`: the shortcut actions to relay, asked for on each key.
    explicit PopupShortcutRelay(std::function<QList<QAction *>()> actions, QObject *parent = nullptr);
    ~PopupShortcutRelay() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QList<QAction *>()> m_actions;
};

} // namespace qm
