#pragma once

#include "ui/theme/theme_overrides.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// Every appearance setting with its default; the theme manager holds one and saves it
// whole. Sizes, spacings and paddings are in device-independent pixels.
struct ThemeSettings {
    QString selectedThemeID = QStringLiteral("codex-light");
    ThemeOverrides overrides;
    bool glassEffectEnabled = false;
    std::optional<QString> customThemeName;
    std::optional<QString> customThemeBaseID;
    // Base size of interface text; display fonts scale by fontSize / 11.
    double fontSize = 15;
    std::optional<double> leftSidebarFontSize;
    std::optional<double> rightSidebarFontSize;
    std::optional<double> bottomSidebarFontSize;
    // Absent: the interface font (Inter) and the monospace font (JetBrains Mono).
    std::optional<QString> displayFontName;
    std::optional<QString> monoFontName;
    bool useMonospaceForDiffViews = true;
    bool useMonospaceForSourceViews = true;
    bool useMonospaceForFileExplorer = true;
    bool useMonospaceForGitMetadata = true;
    double lineSpacing = 4;
    bool moduleBgEnabled = false;
    double sectionSpacing = 22;
    bool uppercaseHeaders = false;
    double moduleHeaderFontSize = 11;
    // Extra insets of the panels docked at the left and right edges.
    double leftTopEdgePadding = 0;
    double rightTopEdgePadding = 0;
    double leftBottomEdgePadding = 0;
    double rightBottomEdgePadding = 0;
    // Tint and wash opacities of the two native liquid-glass themes.
    double nativeLightShellTintOpacity = 0.22;
    double nativeLightShellOverlayOpacity = 0.06;
    double nativeLightCardTintOpacity = 0.18;
    double nativeDarkShellTintOpacity = 0.24;
    double nativeDarkShellOverlayOpacity = 0.03;
    double nativeDarkCardTintOpacity = 0.18;

    bool operator==(const ThemeSettings &) const = default;
};

// The largest values a load of the settings file takes over. The panel holds the edge
// paddings within the room its screen has when it places itself; this bound only keeps
// them in numbers any screen arithmetic can use.
namespace ThemeLimits {
inline constexpr double maximumSpacing = 100;
inline constexpr double maximumEdgePadding = 10000;
} // namespace ThemeLimits

} // namespace qm
