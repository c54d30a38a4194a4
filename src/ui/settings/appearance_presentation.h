#pragma once

// The Appearance page as data: the themes of its Glass and Solid groups in the order
// shown, the size labels, and when the two Reset buttons can act.

#include "ui/theme/theme_definition.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm::AppearancePresentation {

inline constexpr double baseSizeDefault = 15;
inline constexpr double baseSizeMinimum = 7;
inline constexpr double baseSizeMaximum = 18;
// The header Reset's size: not the theme manager's default of 11.
inline constexpr double headerSizeReset = 14;
inline constexpr double headerSizeMinimum = 8;
inline constexpr double headerSizeMaximum = 24;

// The glass themes without the native liquid-glass ones, by name.
QList<ThemeDefinition> glassThemes();
// Every solid theme, by name.
QList<ThemeDefinition> solidThemes();
// Sorted by name, case-insensitively in English, stably.
QList<ThemeDefinition> sortedByName(QList<ThemeDefinition> themes);
// "14 pt" for 14.6: the fraction is dropped.
QString pointText(double size);
// Enabled unless the size is exactly the default.
bool baseResetEnabled(double fontSize);
// Enabled unless the whole-number part is 14.
bool headerResetEnabled(double moduleHeaderFontSize);

} // namespace qm::AppearancePresentation
