/*
 * Ties fonts and colours to the theme through followViewerTheme, which the styling functions call
 * with closures that read the theme afresh on each run.
 */
#include "ui/viewer/viewer_style.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/theme/theme.h"

#include <QtWidgets/QWidget>

namespace qm {

QFont viewerFont(double size, QFont::Weight weight, QuillmarshMonospaceScope scope)
{
    if (ThemeManager::shared().usesMonospace(scope))
        return Theme::configuredMonospaceFont(size, weight);
    return Theme::displayFont(size, weight);
}

void followViewerTheme(QObject *context, const std::function<void()> &apply)
{
    auto *refresh = new CoalescedRefresh(apply, context);
    refresh->followTheme(ThemeManager::shared());
    // The direct call styles the widget before this function returns, so whatever `apply` touches
    // has to be built already.
    apply();
}

void styleViewerText(QWidget *widget, std::function<QFont()> font, std::function<QColor()> color)
{
    followViewerTheme(widget, [widget, font = std::move(font), color = std::move(color)] {
        widget->setFont(font());
        QPalette colors = widget->palette();
        // Labels draw with WindowText and text inputs with Text; setting both serves either kind.
        colors.setColor(QPalette::WindowText, color());
        colors.setColor(QPalette::Text, color());
        widget->setPalette(colors);
    });
}

void fillViewerBackground(QWidget *widget)
{
    // Without this a plain child widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
    followViewerTheme(widget, [widget] {
        QPalette colors = widget->palette();
        colors.setColor(QPalette::Window, ThemeManager::shared().current().background);
        widget->setPalette(colors);
    });
}

} // namespace qm
