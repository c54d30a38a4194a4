// Which theme is in force, and the application palette that follows it.

#include "platform/system_appearance.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"
#include "ui/theme/theme_palette.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

namespace qm {

void ThemeManager::applyTheme()
{
    setCurrent(resolvedCurrentTheme().value_or(m_current));
    // Setting the application palette restyles every window, present and future.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setPalette(applicationPalette(m_current));
}

std::optional<ThemeDefinition> ThemeManager::resolvedSelectedTheme() const
{
    const QString &id = m_settings.selectedThemeID;
    if (id == kCustomThemeID)
        return customThemePreview();
    // Overrides belong to a chosen theme, never to one matched to the terminal.
    if (id == kSystemAutoThemeID)
        return resolveTerminalTheme();
    const ThemeDefinition *theme = ThemeCatalog::find(ThemeCatalog::migratedThemeID(id));
    if (!theme)
        return std::nullopt;
    return m_settings.overrides.isEmpty() ? *theme : theme->applying(m_settings.overrides);
}

std::optional<ThemeDefinition> ThemeManager::resolvedCurrentTheme() const
{
    std::optional<ThemeDefinition> theme = resolvedSelectedTheme();
    if (theme && m_settings.glassEffectEnabled)
        return theme->glassified();
    return theme;
}

std::optional<ThemeDefinition> ThemeManager::customThemePreview() const
{
    if (!m_settings.customThemeBaseID)
        return std::nullopt;
    const ThemeDefinition *base = ThemeCatalog::find(ThemeCatalog::migratedThemeID(*m_settings.customThemeBaseID));
    if (!base)
        return std::nullopt;
    const ThemeDefinition theme = m_settings.overrides.isEmpty() ? *base : base->applying(m_settings.overrides);
    return theme.renamed(kCustomThemeID, customThemeDisplayName());
}

QString ThemeManager::customThemeDisplayName() const
{
    const QString name = m_settings.customThemeName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Custom Theme") : name;
}

ThemeDefinition ThemeManager::resolveTerminalTheme() const
{
    if (const std::optional<RgbComponents> background = readTerminalBackground(m_environment.terminals)) {
        if (const ThemeDefinition *theme = ThemeCatalog::closestTheme(*background))
            return *theme;
    }
    return systemPrefersDark() ? ThemeCatalog::thickGlassDark() : ThemeCatalog::glassLight();
}

bool ThemeManager::systemPrefersDark() const
{
    // The desktop's own preference, never the palette we set ourselves: that one would
    // keep whatever the last theme chose and never follow a switch of the desktop.
    const SystemAppearance *appearance = m_environment.systemAppearance.data();
    if (appearance && appearance->colorScheme() != SystemAppearance::ColorScheme::noPreference)
        return appearance->colorScheme() == SystemAppearance::ColorScheme::preferDark;
    return m_environment.platformPrefersDark;
}

void ThemeManager::observeSystemAppearance()
{
    SystemAppearance *appearance = m_environment.systemAppearance.data();
    if (!appearance)
        return;
    // Queued: the theme is applied after the notification's sender has returned.
    connect(appearance, &SystemAppearance::colorSchemeChanged, this, [this] {
        if (m_settings.selectedThemeID == kSystemAutoThemeID)
            applyTheme();
    }, Qt::QueuedConnection);
}

} // namespace qm
