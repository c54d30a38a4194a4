/*
 * Provides the text widgets of the Settings window, which keep a style of size, weight and colour
 * role. restyle turns that style into a real font and colour, and runs at construction, on a style
 * change and when the followed theme changes.
 */
#include "ui/settings/settings_text.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/theme/theme.h"

namespace qm {

namespace {

QColor styleColor(const SettingsTextStyle &style)
{
    return ThemeColor{style.color}.resolved(ThemeManager::shared().current());
}

} // namespace

SettingsLabel::SettingsLabel(const QString &text, SettingsTextStyle style, bool wraps, QWidget *parent)
    : HeightKeepingLabel(text, parent), m_style(style)
{
    setAccessibleName(text);
    // Shows the text as it is. With Qt's automatic detection, a text that looks like HTML would be
    // drawn as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    if (wraps)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *refresh = new CoalescedRefresh([this] { restyle(); }, this);
    refresh->followTheme(ThemeManager::shared());
    restyle();
}

// QLabel::setText is not virtual, so a call through a QLabel pointer bypasses this method and
// leaves the old accessible name. An unchanged text returns early and causes no new layout.
void SettingsLabel::setText(const QString &text)
{
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    setAccessibleName(text);
}

void SettingsLabel::setTextStyle(SettingsTextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    restyle();
}

void SettingsLabel::restyle()
{
    setFont(Theme::displayFont(m_style.size, m_style.weight));
    // Starts from the current palette, so that only the text colour is replaced.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, styleColor(m_style));
    setPalette(colors);
}

SettingsSingleLineText::SettingsSingleLineText(const QString &text, SettingsTextStyle style, QWidget *parent)
    : SingleLineLabel(text, parent), m_style(style)
{
    settingsSingleLineLabel(this);
    auto *refresh = new CoalescedRefresh([this] { restyle(); }, this);
    refresh->followTheme(ThemeManager::shared());
    restyle();
}

void SettingsSingleLineText::setTextStyle(SettingsTextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    restyle();
}

void SettingsSingleLineText::restyle()
{
    setTextFont(Theme::displayFont(m_style.size, m_style.weight));
    setColor(styleColor(m_style));
}

SettingsLabel *settingsFieldLabel(const QString &text, QWidget *parent)
{
    return new SettingsLabel(text, {12, QFont::DemiBold, ThemeColorRole::text1}, false, parent);
}

SettingsLabel *settingsHelperText(const QString &text, QWidget *parent)
{
    return new SettingsLabel(text, {11, QFont::Normal, ThemeColorRole::text3}, true, parent);
}

// Also serves labels that are not a SettingsSingleLineText. With the default factor, a text of
// size 13 may shrink to 9.36 before its end is replaced by an ellipsis.
void settingsSingleLineLabel(SingleLineLabel *label, double minimumScaleFactor)
{
    label->setMinimumScale(minimumScaleFactor);
    label->setElideMode(Qt::ElideRight);
}

} // namespace qm
