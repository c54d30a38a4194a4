/*
 * Gives a push button the shared action style and passes followViewerTheme a callback that sets
 * its font and text colour from the current theme.
 */
#include "ui/viewer/viewer_action_button.h"

#include "ui/kit/sidebar_action_button_style.h"
#include "ui/theme/theme.h"
#include "ui/viewer/viewer_style.h"

namespace qm {

ViewerActionButton::ViewerActionButton(const QString &title, const QString &objectName, QWidget *parent)
    : QPushButton(title, parent)
{
    setObjectName(objectName);
    setAccessibleName(title);
    SidebarActionButtonStyle::apply(this, false);
    followViewerTheme(this, [this] { applyTheme(); });
}

void ViewerActionButton::applyTheme()
{
    setFont(Theme::displayFont(10, QFont::Medium));
    // Changes one role in a copy of the palette, so the other colours stay as they were.
    QPalette colors = palette();
    colors.setColor(QPalette::ButtonText, ThemeManager::shared().current().text2);
    setPalette(colors);
}

} // namespace qm
