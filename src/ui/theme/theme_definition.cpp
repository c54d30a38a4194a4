/*
 * Derives new themes from an existing one: each operation copies the theme, changes fields of the
 * copy and returns it, so the source stays as it was and calls can be chained.
 */
#include "ui/theme/theme_definition.h"

#include "ui/theme/color_opacity.h"
#include "ui/theme/hex_color.h"
#include "ui/theme/theme_overrides.h"

namespace qm {

namespace {

// The role keeps its colour both when no text is given and when the text does not parse, so a bad
// entry costs only its own role.
void overrideRole(QColor &role, const std::optional<QString> &text)
{
    if (!text)
        return;
    if (const std::optional<QColor> color = colorFromHex(*text))
        role = *color;
}

} // namespace

ThemeDefinition ThemeDefinition::applying(const ThemeOverrides &overrides) const
{
    ThemeDefinition theme = *this;
    // Fields without a line here, such as borderStrong, inputBg and prefersDark, keep the base
    // theme's values.
    overrideRole(theme.background, overrides.background);
    overrideRole(theme.surface, overrides.surface);
    overrideRole(theme.surfaceHover, overrides.surfaceHover);
    overrideRole(theme.border, overrides.border);
    overrideRole(theme.text1, overrides.text1);
    overrideRole(theme.text2, overrides.text2);
    overrideRole(theme.text3, overrides.text3);
    overrideRole(theme.blue, overrides.blue);
    overrideRole(theme.green, overrides.green);
    overrideRole(theme.red, overrides.red);
    overrideRole(theme.yellow, overrides.yellow);
    overrideRole(theme.mint, overrides.mint);
    overrideRole(theme.orange, overrides.orange);
    overrideRole(theme.purple, overrides.purple);
    return theme;
}

ThemeDefinition ThemeDefinition::renamed(const QString &newId, const QString &newName) const
{
    ThemeDefinition theme = *this;
    theme.id = newId;
    theme.name = newName;
    return theme;
}

ThemeDefinition ThemeDefinition::glassified() const
{
    // Without this return the opacities would multiply again: a surface at 0.45 would fall to
    // about 0.2.
    if (isGlass)
        return *this;
    ThemeDefinition theme = *this;
    theme.isGlass = true;
    theme.surface = withOpacity(surface, 0.45);
    theme.surfaceHover = withOpacity(surfaceHover, 0.55);
    theme.inputBg = withOpacity(inputBg, 0.5);
    theme.panelMaterial = ThemeMaterial::ultraThin;
    theme.cardMaterial = ThemeMaterial::ultraThin;
    theme.headerMaterial = ThemeMaterial::thin;
    return theme;
}

} // namespace qm
