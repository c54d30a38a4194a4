#pragma once

#include <QtGui/QPalette>

namespace qm {

struct ThemeDefinition;

// The application palette for a theme: its roles laid opaque over its background, with
// light or dark bevel shades as the theme prefers.
QPalette applicationPalette(const ThemeDefinition &theme);

} // namespace qm
