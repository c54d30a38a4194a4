#pragma once

// TmuxSetupScreen: what stands where the modules would be while the tmux integration
// needs attention. Under a wrench in the state's colour and the title come the next
// step, the status line (a dot, the state, the tmux version, the last hook event), one
// row per check, the buttons (install or repair, "Verify", "Uninstall" where the state
// has something to remove, and the two copy buttons), a note and the last action's
// message. The detections and actions run off the main thread (TmuxIntegrationSetup);
// while an action runs its buttons are disabled. The status it draws is the one the
// Settings window draws too; the message is the panel's own. Scrolls when the panel is short, with
// the scroller on the panel's inner side; the text always reads left to right.

#include "ui/sidebar/tmux_setup_screen_model.h"

#include <QtWidgets/QScrollArea>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class SidebarRootState;
class SidebarSymbolView;
struct SidebarFontStyle;

class TmuxSetupScreen : public QScrollArea {
    Q_OBJECT
public:
    // `desktop` copies the commands; the desktop's own actions when null.
    explicit TmuxSetupScreen(SidebarRootState &root, DesktopActions *desktop = nullptr, QWidget *parent = nullptr);

    const TmuxSetupScreenModel &model() const { return m_model; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *verifyButton() const { return m_verify; }
    QPushButton *uninstallButton() const { return m_uninstall; }
    QPushButton *copyReloadButton() const { return m_copyReload; }
    QPushButton *copyAttachButton() const { return m_copyAttach; }
    // The check rows, in the status's order.
    QList<QWidget *> checkRows() const { return m_checkRows; }

private:
    void refresh();
    void refreshChecks();
    void refreshButtons();
    QLabel *label(const QString &name, const SidebarFontStyle &font, ThemeColorRole color, bool wraps);
    QPushButton *button(const QString &name, const QString &title);
    QWidget *checkRow(const TmuxSetupCheckRow &check);

    SidebarRootState &m_root;
    DesktopActions &m_desktop;
    TmuxSetupScreenModel m_model;
    SidebarSymbolView *m_wrench;
    QLabel *m_title;
    QLabel *m_explanation;
    QWidget *m_dot;
    QLabel *m_state;
    QLabel *m_version;
    QLabel *m_lastEvent;
    QWidget *m_checkList;
    QVBoxLayout *m_checkLayout;
    QList<QWidget *> m_checkRows;
    QPushButton *m_primary;
    QPushButton *m_verify;
    QPushButton *m_uninstall;
    QPushButton *m_copyReload;
    QPushButton *m_copyAttach;
    QLabel *m_message;
};

} // namespace qm
