#pragma once

#include "ui/theme/hex_color.h"
#include "ui/theme/theme_definition.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QList>

namespace qm {

// The two selections that are not catalogue themes.
inline constexpr QLatin1StringView kSystemAutoThemeID("system-auto");
inline constexpr QLatin1StringView kCustomThemeID("custom-theme");

// The built-in themes: constants built once on first use, the lists the user picks
// from, lookup by id, the mapping of retired ids and the header's theme cycle.
class ThemeCatalog {
public:
    ThemeCatalog() = delete;

    // The entry that stands for following the terminal and the system.
    static const ThemeDefinition &systemAuto();
    static const ThemeDefinition &glassLight();
    static const ThemeDefinition &thickGlassDark();
    // Never offered nor found; the drawing functions still know their ids.
    static const ThemeDefinition &nativeLiquidGlassLight();
    static const ThemeDefinition &nativeLiquidGlassDark();
    static const ThemeDefinition &codexLight();
    // A retired theme kept for its id; its colours are Dracula's.
    static const ThemeDefinition &ghostty();

    static const QList<ThemeDefinition> &glass();
    static const QList<ThemeDefinition> &solid();
    // systemAuto, then glass, then solid: 36 entries.
    static const QList<ThemeDefinition> &all();

    // The entry of `all` with exactly this id, or null. Does not migrate retired ids.
    static const ThemeDefinition *find(QStringView id);
    // The current id for a retired one; any other text unchanged.
    static QString migratedThemeID(const QString &id);

    // systemAuto, then the glass and the solid themes each sorted by name (stable,
    // case-insensitive). Built on every call.
    static QList<ThemeDefinition> toolbarCycleThemes();
    // The glass or solid theme whose background is nearest to `color` (squared distance
    // below 0.1; the earlier theme on a tie), or null.
    static const ThemeDefinition *closestTheme(const RgbComponents &color);

    // The id after `selectedID` (migrated first) in the cycle; the first entry when the
    // id is not in it.
    static QString nextToolbarThemeID(const QString &selectedID);
};

} // namespace qm
