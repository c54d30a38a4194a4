#pragma once

#include "history/history_presentation.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace qm {

class ThemeManager;
struct ThemeDefinition;

// The History window's fonts and colours, read from the theme in force at each call.
namespace HistoryStyle {

// "Display N": the interface font at N scaled by the user's font size.
QFont display(const ThemeManager &manager, double size, QFont::Weight weight = QFont::Normal);
// "Metadata N": the monospace font while git metadata is shown monospaced, else display.
QFont metadata(const ThemeManager &manager, double size, QFont::Weight weight = QFont::Normal);

// The colour of a tint role; Codex sources keep their fixed blue in every theme.
QColor tint(HistoryTint role, const ThemeDefinition &theme);
// #7A91FB as Adobe RGB (1998), shown in sRGB.
QColor codexTint();

} // namespace HistoryStyle

} // namespace qm
