/*
 * Builds a fixed-size push button and keeps its font and text colours in step with the theme. The
 * constructor applies the shared style, then calls restyle() once directly and leaves later calls
 * to a refresh object that follows the theme manager.
 */
#include "ui/settings/settings_action_button.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_action_button_style.h"
#include "ui/theme/theme.h"

namespace qm {

SettingsActionButton::SettingsActionButton(const QString &title, const QString &objectName, bool prominent,
                                           QWidget *parent)
    : QPushButton(title, parent), m_prominent(prominent)
{
    setObjectName(objectName);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SidebarActionButtonStyle::apply(this, prominent);
    auto *refresh = new CoalescedRefresh([this] { restyle(); }, this);
    refresh->followTheme(ThemeManager::shared());
    restyle();
}

void SettingsActionButton::setTitle(const QString &title)
{
    // An equal title returns early; otherwise the text and the accessible name change together.
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
}

void SettingsActionButton::restyle()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    setFont(Theme::displayFont(11, QFont::Medium));
    QPalette colors = palette();
    // The Active and Inactive groups get the same colour, so the title does not change when its
    // window loses the focus.
    colors.setColor(QPalette::Active, QPalette::ButtonText, m_prominent ? theme.blue : theme.text1);
    colors.setColor(QPalette::Inactive, QPalette::ButtonText, m_prominent ? theme.blue : theme.text1);
    colors.setColor(QPalette::Disabled, QPalette::ButtonText, theme.text3);
    setPalette(colors);
}

} // namespace qm
