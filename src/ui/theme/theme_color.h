#pragma once

#include "ui/theme/theme_definition.h"

#include <QtGui/QColor>

namespace qm {

// A colour role of the theme in force, at an opacity: what pure view models hand to
// the widgets that draw them, so they can be tested without a theme.
enum class ThemeColorRole { text1, text2, text3, blue, green, red, yellow, mint, orange, purple, borderStrong, surface };

struct ThemeColor {
    ThemeColorRole role = ThemeColorRole::text1;
    double opacity = 1;

    // The role's colour in `theme`, its alpha multiplied by the opacity.
    QColor resolved(const ThemeDefinition &theme) const;
    bool operator==(const ThemeColor &) const = default;
};

} // namespace qm
