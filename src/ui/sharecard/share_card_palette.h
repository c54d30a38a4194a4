#pragma once

// The colours of one share card. Three fixed sets and one made from the theme in
// force; every colour of a card comes from its palette, except the fixed blobs of the
// aurora background.

#include <QtGui/QColor>

namespace qm {

struct ThemeDefinition;

struct ShareCardPalette {
    enum class Background {
        studio, // a vertical three-stop gradient under three soft glows
        aurora, // a diagonal three-stop gradient under four coloured blobs
    };

    QColor accent;
    QColor red;
    QColor text1;
    QColor text2;
    QColor text3;
    QColor panel;
    QColor panelBorder;
    QColor hairline;
    QColor accentSoft;
    QColor backgroundTop;
    QColor backgroundMid;
    QColor backgroundBottom;
    QColor glowLeading;
    QColor glowTrailing;
    QColor glowBottom;
    // The brand mark's colours; carried by every palette, drawn by nothing on the card.
    QColor markTop;
    QColor markBottom;
    bool prefersDark = true;
    Background background = Background::studio;

    bool operator==(const ShareCardPalette &) const = default;

    static const ShareCardPalette &brand();
    static const ShareCardPalette &glassDark();
    static const ShareCardPalette &glassLight();
    // A glass theme: the glass preset of its lightness with the theme's green and red;
    // a solid theme: a studio palette of the theme's own colours.
    static ShareCardPalette fromTheme(const ThemeDefinition &theme);
    // fromTheme() of the application's theme in force, read anew on every call.
    static ShareCardPalette fromCurrentTheme();
};

} // namespace qm
