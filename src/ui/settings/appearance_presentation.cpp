/*
 * Turns the theme catalogue and the font sizes into what the page shows, with both theme lists
 * passing through sortedByName().
 */
#include "ui/settings/appearance_presentation.h"

#include "base/localized_case_insensitive_order.h"
#include "ui/theme/theme_catalog.h"

#include <algorithm>
#include <cmath>

namespace qm::AppearancePresentation {

QList<ThemeDefinition> sortedByName(QList<ThemeDefinition> themes)
{
    // Themes whose names compare equal keep the order they came in.
    std::stable_sort(themes.begin(), themes.end(), [](const ThemeDefinition &a, const ThemeDefinition &b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return themes;
}

QList<ThemeDefinition> glassThemes()
{
    QList<ThemeDefinition> themes = ThemeCatalog::glass();
    themes.removeIf([](const ThemeDefinition &theme) {
        return theme.id == ThemeCatalog::nativeLiquidGlassLight().id || theme.id == ThemeCatalog::nativeLiquidGlassDark().id;
    });
    return sortedByName(std::move(themes));
}

QList<ThemeDefinition> solidThemes()
{
    return sortedByName(ThemeCatalog::solid());
}

QString pointText(double size)
{
    // NaN and infinity become 0, since converting them to an integer is undefined.
    const double whole = std::isfinite(size) ? std::trunc(size) : 0;
    return QString::number(qint64(whole)) + QStringLiteral(" pt");
}

bool baseResetEnabled(double fontSize)
{
    // The comparison is exact, so 15.4 reads "15 pt" and can still be reset.
    return fontSize != baseSizeDefault;
}

bool headerResetEnabled(double moduleHeaderFontSize)
{
    // 14.6 truncates to 14 and disables the button; 13.9 gives 13 and enables it, as does a
    // non-finite size.
    return !std::isfinite(moduleHeaderFontSize) || std::trunc(moduleHeaderFontSize) != headerSizeReset;
}

} // namespace qm::AppearancePresentation
