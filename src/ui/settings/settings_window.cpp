#include "ui/settings/settings_window.h"

#include "ui/kit/themed_window_chrome.h"
#include "ui/settings/settings_view.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLayout>

namespace qm {

SettingsWindow::SettingsWindow(SettingsView *content, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::WindowStaysOnTopHint),
      m_content(content)
{
    setObjectName(QStringLiteral("QuillmarshSettingsWindow"));
    setWindowTitle(QStringLiteral("Settings"));
    setAccessibleName(QStringLiteral("Settings"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCentralWidget(content);
    // The window is exactly as large as its content (and a menu bar it may carry).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    configureThemedWindowChrome(this);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::setContent(SettingsView *content)
{
    m_content = content;
    // QMainWindow deletes the content it held.
    setCentralWidget(content);
    // Qt shows a new child of a shown window only on the next turn of the event loop;
    // a layout pass before then would size the fixed window to nothing, which takes it
    // off the screen, and the window manager would take it on again as a new window.
    content->show();
}

void SettingsWindow::setVisible(bool visible)
{
    // Centred once, as it first comes on screen, with whatever bar it carries by then.
    if (visible && !m_placed) {
        m_placed = true;
        adjustSize();
        centreOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void SettingsWindow::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area(QPoint(0, 0), size());
    area.moveCenter(screen->availableGeometry().center());
    setGeometry(area);
}

} // namespace qm
