/*
 * Paints backgrounds and chooses fonts and colours from the manager's current theme. The painting
 * functions sort the theme into one of three kinds with kindOf() and lay their fills from the
 * bottom up: for panels an opaque base, then a material tint where the kind has one, then for one
 * theme a wash. The order matters, since a translucent fill blends with what lies below it. Fonts
 * go through scaledFont(), which joins a family list to the size setting. Nothing is stored
 * between calls.
 */
#include "ui/theme/theme.h"

#include "models/sidebar_dashboard_models.h"
#include "models/tmux_models.h"
#include "ui/theme/adaptive_colors.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/font_size.h"
#include "ui/theme/theme_catalog.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>

namespace qm {

namespace {

enum class ThemeKind { nativeLiquidGlass, glass, solid };

ThemeKind kindOf(const ThemeDefinition &theme)
{
    // Tested before isGlass, because the catalog builds these two themes with isGlass set and they
    // would otherwise be painted as ordinary glass.
    if (theme.id == ThemeCatalog::nativeLiquidGlassLight().id || theme.id == ThemeCatalog::nativeLiquidGlassDark().id)
        return ThemeKind::nativeLiquidGlass;
    return theme.isGlass ? ThemeKind::glass : ThemeKind::solid;
}

bool isNativeDark(const ThemeDefinition &theme)
{
    return theme.id == ThemeCatalog::nativeLiquidGlassDark().id;
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// There is nothing behind a window to show through without a compositor: every panel
// background starts from the theme's opaque background colour.
void fillOpaqueBase(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme)
{
    QColor base = theme.background;
    base.setAlpha(255);
    painter.fillRect(rect, base);
}

void fillMaterial(QPainter &painter, const QRectF &rect, ThemeMaterial material, const ThemeDefinition &theme,
                  double opacity)
{
    // The tint is translucent and blends with what is already there, so callers lay
    // fillOpaqueBase() first.
    painter.fillRect(rect, withOpacity(Theme::materialColor(material, theme.prefersDark), opacity));
}

// The native liquid-glass panel as drawn where no glass view exists: its panel material
// at full opacity, without tint or wash.
void nativeShellBackground(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme)
{
    fillOpaqueBase(painter, rect, theme);
    fillMaterial(painter, rect, theme.panelMaterial, theme, 1.0);
}

void nativeCardBackground(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme,
                          const ThemeSettings &settings)
{
    const bool dark = isNativeDark(theme);
    // Black or white at the alpha from the settings, so the card darkens or lightens the panel
    // beneath it.
    const QColor tint = dark ? QColor::fromRgbF(0, 0, 0, float(settings.nativeDarkCardTintOpacity))
                             : QColor::fromRgbF(1, 1, 1, float(settings.nativeLightCardTintOpacity));
    painter.fillPath(roundedRect(rect, Theme::cardCornerRadius), tint);
    // The border lies inside the shape: the path is inset by half the line width.
    constexpr double lineWidth = 0.75;
    QPen pen(withOpacity(theme.border, 0.78), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // For a rect from 0 to 100 the path runs from 0.375 to 99.625, and the stroke covers 0 to 0.75
    // at the left edge. The radius shrinks by the same 0.375, to 11.625, which keeps the corners
    // concentric with the fill.
    painter.strokePath(roundedRect(rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2),
                                   Theme::cardCornerRadius - lineWidth / 2),
                       pen);
}

QFont scaledFont(const QStringList &families, QFont::StyleHint hint, double size, QFont::Weight weight,
                 std::optional<double> scale, const ThemeManager &manager)
{
    // A setting of 22 doubles sizes (22 / 11), so `size` 9 becomes 18; an explicit scale of 1
    // keeps 9 whatever the setting.
    const double factor = scale.value_or(manager.settings().fontSize / 11.0);
    QFont font;
    font.setFamilies(families);
    // Guides Qt's choice of a substitute when none of the families is installed.
    font.setStyleHint(hint);
    font.setWeight(weight);
    setFontSize(font, size * factor);
    return font;
}

} // namespace

void Theme::cardFill(QPainter &painter, const QRectF &rect, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    // Saved because antialiasing is switched on for the rounded edge and must not leak into the
    // caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kindOf(theme)) {
    case ThemeKind::nativeLiquidGlass:
        nativeCardBackground(painter, rect, theme, manager.settings());
        break;
    case ThemeKind::glass:
        painter.fillPath(roundedRect(rect, cardCornerRadius), materialColor(theme.cardMaterial, theme.prefersDark));
        break;
    case ThemeKind::solid:
        painter.fillPath(roundedRect(rect, cardCornerRadius), theme.surface);
        break;
    }
    painter.restore();
}

void Theme::panelBackground(QPainter &painter, const QRectF &rect, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    // No save() is needed: these branches only call fillRect() with explicit colours, which leaves
    // the painter's state alone.
    switch (kindOf(theme)) {
    case ThemeKind::nativeLiquidGlass:
        nativeShellBackground(painter, rect, theme);
        break;
    case ThemeKind::glass:
        fillOpaqueBase(painter, rect, theme);
        fillMaterial(painter, rect, theme.panelMaterial, theme, 0.9);
        break;
    case ThemeKind::solid:
        fillOpaqueBase(painter, rect, theme);
        break;
    }
}

void Theme::sidebarUnifiedBackground(QPainter &painter, const QRectF &rect, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    if (kindOf(theme) == ThemeKind::nativeLiquidGlass) {
        nativeShellBackground(painter, rect, theme);
    } else if (theme.id == ThemeCatalog::thickGlassDark().id) {
        // The dark glass panel is one deep surface: header material under a wash of the
        // background colour.
        fillOpaqueBase(painter, rect, theme);
        fillMaterial(painter, rect, theme.headerMaterial, theme, 0.9);
        // This theme's background is black, so the wash darkens the material laid just before it.
        // In the opposite order the material would lie on top and look lighter.
        painter.fillRect(rect, withOpacity(theme.background, 0.38));
    } else {
        panelBackground(painter, rect, manager);
    }
}

QFont Theme::displayFont(double size, QFont::Weight weight, std::optional<double> scale, const ThemeManager &manager)
{
    const std::optional<QString> &family = manager.settings().displayFontName;
    // The configured family goes first and the built-in ones stay behind it, so a choice that is
    // not installed still has named fallbacks.
    const QStringList families = family ? QStringList{*family, QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")}
                                        : QStringList{QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")};
    return scaledFont(families, QFont::SansSerif, size, weight, scale, manager);
}

QFont Theme::configuredMonospaceFont(double size, QFont::Weight weight, std::optional<double> scale,
                                     const ThemeManager &manager)
{
    const std::optional<QString> &family = manager.settings().monoFontName;
    const QStringList fallback{QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")};
    const QStringList families = family ? QStringList{*family} + fallback : fallback;
    return scaledFont(families, QFont::Monospace, size, weight, scale, manager);
}

QColor Theme::statusColor(StatusLevel level, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    // Without a default label, compilers can warn about an unhandled level; the return below the
    // switch covers values outside the enum.
    switch (level) {
    case StatusLevel::good: return theme.green;
    case StatusLevel::warning: return theme.yellow;
    case StatusLevel::critical: return theme.red;
    case StatusLevel::neutral: return theme.blue;
    }
    return theme.blue;
}

QColor Theme::gitStatusColor(GitFileStatus status, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    // Added and staged share green, so colour alone does not separate them.
    switch (status) {
    case GitFileStatus::modified: return theme.yellow;
    case GitFileStatus::added: return theme.green;
    case GitFileStatus::deleted: return theme.red;
    case GitFileStatus::renamed: return theme.blue;
    // Dimmed foreground, the same in every theme of the same brightness.
    case GitFileStatus::untracked: return adaptiveSecondary(theme.prefersDark);
    case GitFileStatus::staged: return theme.green;
    }
    return theme.blue;
}

QColor Theme::materialColor(ThemeMaterial material, bool dark)
{
    // The starting value also serves a material outside the enum.
    double strength = 0.3;
    switch (material) {
    case ThemeMaterial::ultraThin: strength = 0.3; break;
    case ThemeMaterial::thin: strength = 0.45; break;
    case ThemeMaterial::regular: strength = 0.6; break;
    case ThemeMaterial::thick: strength = 0.75; break;
    }
    QColor tint = dark ? QColor(36, 36, 40) : QColor(255, 255, 255);
    // The strength becomes the alpha: the thick dark tint over black gives 36 × 0.75 = 27 for red
    // and green and 40 × 0.75 = 30 for blue.
    tint.setAlphaF(float(strength));
    return tint;
}

} // namespace qm
