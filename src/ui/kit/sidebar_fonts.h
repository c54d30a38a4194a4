#pragma once

// The sidebar's font operations. A view names a font by its design size and weight
// and how it scales (`SidebarFontStyle`); the sidebar environment around the view
// (sidebar_environment.h) and the theme manager's settings make it concrete:
// - display: the display family at the scaled size, times the theme's fontSize ÷ 11;
// - mono: the monospace family at the scaled size while the theme's switch for the
//   text's scope (its own, else the environment's) is on, else the display family;
// - system: Inter at the scaled size, whatever the theme's families and fontSize;
// - fixed: the display family at exactly the design size (card headers, chevrons,
//   symbols, small buttons), untouched by the sidebar's text sizes.
//
// setSidebarFont gives a widget its font and keeps it right: again whenever its
// environment or its parent changes, and when restyleSidebarText runs over it (the
// root view does so after a theme change). setSidebarTextColor does the same for a
// theme colour.

#include "ui/theme/quillmarsh_monospace_scope.h"
#include "ui/theme/theme_color.h"

#include <QtGui/QFont>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;
struct SidebarEnvironmentValues;

struct SidebarFontStyle {
    enum class Kind { display, mono, system, fixed };

    Kind kind = Kind::display;
    double size = 11;
    QFont::Weight weight = QFont::Normal;
    // Mono only: the text's own scope; none defers to the environment's.
    std::optional<QuillmarshMonospaceScope> scope;
    bool strikeOut = false;

    static SidebarFontStyle display(double size, QFont::Weight weight = QFont::Normal);
    static SidebarFontStyle mono(double size, QFont::Weight weight = QFont::Normal,
                                std::optional<QuillmarshMonospaceScope> scope = std::nullopt);
    static SidebarFontStyle system(double size, QFont::Weight weight = QFont::Normal);
    // Also the fixed mono font and the icon font: the same font.
    static SidebarFontStyle fixed(double size, QFont::Weight weight = QFont::Normal);
    // The same font, struck through.
    SidebarFontStyle struckOut(bool struck = true) const;

    bool operator==(const SidebarFontStyle &) const = default;
};

// The font size in pixels, before the display family's fontSize factor.
double sidebarFontPixelSize(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment);
// Whether the style draws in the monospace family.
bool sidebarFontIsMonospaced(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment,
                             const ThemeManager &manager);
QFont sidebarFont(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment,
                  const ThemeManager &manager);
// The font in `context`'s environment.
QFont sidebarFont(const SidebarFontStyle &style, const QWidget *context, const ThemeManager &manager);
QFont sidebarFont(const SidebarFontStyle &style, const QWidget *context);
// The line spacing in `context`'s environment (whole pixels).
double sidebarLineSpacing(const QWidget *context);

// Sets the font (SingleLineLabel: its text font) and keeps it up to date.
void setSidebarFont(QWidget *widget, const SidebarFontStyle &style);
void setSidebarFont(QWidget *widget, const SidebarFontStyle &style, const ThemeManager &manager);
// The style last set on `widget`, if any.
std::optional<SidebarFontStyle> sidebarFontStyle(const QWidget *widget);
// The text colour (SingleLineLabel: its colour; other widgets: their palette's text
// roles) from the theme in force, kept up to date by restyleSidebarText.
void setSidebarTextColor(QWidget *widget, ThemeColor color);
void setSidebarTextColor(QWidget *widget, ThemeColor color, const ThemeManager &manager);
// Applies the fonts and colours of every widget in the subtree again.
void restyleSidebarText(QWidget *root);

} // namespace qm
