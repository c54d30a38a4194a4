#pragma once

#include "ui/kit/sidebar_fonts.h"

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The font of a card's sentence for no data: the size and scale of the row titles that
// take its place (10, scaled by the card's text size alone, not also by the theme's
// font size, and monospaced where the card's rows are), so the card keeps its scale
// when its first rows come.
SidebarFontStyle sidebarEmptyTextFont();

// A card's one sentence for no data ("No git history for the focused project."): in
// sidebarEmptyTextFont, the faint text colour, wrapped, named "emptyText".
QLabel *makeSidebarEmptyText(const QString &text, const ThemeManager &manager, QWidget *parent = nullptr);

} // namespace qm
