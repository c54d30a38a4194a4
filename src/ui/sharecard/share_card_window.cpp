/*
 * Wraps the card view in a main window whose size follows its content and gives it the themed
 * chrome.
 */
#include "ui/sharecard/share_card_window.h"

#include "ui/kit/themed_window_chrome.h"
#include "ui/sharecard/share_card_window_view.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLayout>

namespace qm {

ShareCardWindow::ShareCardWindow(SidebarStore &store, ShareCardViewDependencies dependencies,
                                 QWidget *parent)
    : QMainWindow(parent)
{
    // Resolved before the dependencies are moved into the view.
    const ThemeManager &theme = dependencies.theme ? *dependencies.theme : ThemeManager::shared();
    setObjectName(QStringLiteral("QuillmarshShareCardWindow"));
    setWindowTitle(QStringLiteral("Share Activity"));
    setAccessibleName(QStringLiteral("Share Activity"));
    m_view = new ShareCardWindowView(store, std::move(dependencies), this);
    m_view->setFixedSize(contentSize);
    setCentralWidget(m_view);
    // Ties the window to its layout's size hint, so the view's fixed size decides it and the user
    // cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    configureThemedWindowChrome(this, theme);
}

ShareCardWindow::~ShareCardWindow() = default;

} // namespace qm
