#include "ui/kit/themed_window_chrome.h"

#include "ui/theme/theme_manager.h"
#include "ui/theme/theme_palette.h"

#include <QtWidgets/QWidget>

namespace qm {

QColor windowCanvasColor(bool prefersDark)
{
    return prefersDark ? QColor(17, 21, 27) : QColor(242, 244, 247);
}

void configureThemedWindowChrome(QWidget *window, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    QPalette palette = applicationPalette(theme);
    palette.setColor(QPalette::Window, windowCanvasColor(theme.prefersDark));
    // Every role is set on the window itself, so a later application palette (a new
    // theme) does not reach it.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void configureThemedWindowChrome(QWidget *window)
{
    configureThemedWindowChrome(window, ThemeManager::shared());
}

} // namespace qm
