/*
 * Supplies the share card's colours, either from one of three fixed palettes or derived from a
 * theme. A glass theme starts from a fixed glass palette and replaces a few colours; other themes
 * are mapped colour by colour. The fixed palettes are built once and shared by const reference,
 * while the derived ones are returned by value.
 */
#include "ui/sharecard/share_card_palette.h"

#include "ui/kit/row_painting.h"
#include "ui/theme/hex_color.h"
#include "ui/theme/theme_definition.h"
#include "ui/theme/theme_manager.h"

namespace qm {

namespace {

using RowPainting::withOpacity;

// Text that cannot be read as a colour becomes opaque black.
QColor hex(const char *text)
{
    return colorFromHex(QString::fromLatin1(text)).value_or(QColor(Qt::black));
}

QColor white(double opacity)
{
    return withOpacity(QColor(Qt::white), opacity);
}

QColor black(double opacity)
{
    return withOpacity(QColor(Qt::black), opacity);
}

// Fills the glow fields of the aurora palettes, whose background is drawn without them.
const QColor clear(0, 0, 0, 0);

} // namespace

const ShareCardPalette &ShareCardPalette::brand()
{
    // The values are matched to the struct's fields by position. Many neighbours are colours, so
    // two swapped entries would still compile; keep the order in step with the struct in each
    // palette here.
    static const ShareCardPalette palette{
        hex("A3BF8C"), hex("F4736E"), hex("F4F6FB"), hex("AEB6C6"), hex("6D7688"),
        white(0.045), white(0.08), white(0.07), withOpacity(hex("A3BF8C"), 0.16),
        hex("10161A"), hex("0D1216"), hex("0A0F13"),
        withOpacity(hex("A3BF8C"), 0.20), withOpacity(hex("3A6052"), 0.34), withOpacity(hex("244A5C"), 0.30),
        hex("B8D3A0"), hex("7D9C66"), true, Background::studio,
    };
    return palette;
}

const ShareCardPalette &ShareCardPalette::glassDark()
{
    static const ShareCardPalette palette{
        hex("A3BF8C"), hex("F4736E"), white(0.96), white(0.72), white(0.5),
        white(0.10), white(0.18), white(0.14), withOpacity(hex("A3BF8C"), 0.22),
        hex("171233"), hex("33174E"), hex("0F2C52"),
        clear, clear, clear,
        hex("B8D3A0"), hex("7D9C66"), true, Background::aurora,
    };
    return palette;
}

const ShareCardPalette &ShareCardPalette::glassLight()
{
    static const ShareCardPalette palette{
        hex("5F8047"), hex("C94F4A"), hex("1D2430"), hex("46536A"), hex("6E7B92"),
        white(0.55), white(0.75), black(0.08), withOpacity(hex("5F8047"), 0.14),
        hex("BCD2F4"), hex("DCC6EE"), hex("F6D3DB"),
        clear, clear, clear,
        hex("B8D3A0"), hex("7D9C66"), false, Background::aurora,
    };
    return palette;
}

ShareCardPalette ShareCardPalette::fromTheme(const ThemeDefinition &theme)
{
    if (theme.isGlass) {
        // A copy, so that the changes below do not reach the shared fixed palette.
        ShareCardPalette palette = theme.prefersDark ? glassDark() : glassLight();
        palette.accent = theme.green;
        palette.red = theme.red;
        palette.accentSoft = withOpacity(theme.green, 0.2);
        return palette;
    }
    // The three background stops are the same colour, so the base is flat and only the faint glows
    // vary it.
    return {
        theme.green, theme.red, theme.text1, theme.text2, theme.text3,
        withOpacity(theme.surface, 0.6), withOpacity(theme.text1, 0.08), withOpacity(theme.text1, 0.07),
        withOpacity(theme.green, 0.16),
        theme.background, theme.background, theme.background,
        withOpacity(theme.green, 0.14), withOpacity(theme.blue, 0.12), withOpacity(theme.purple, 0.10),
        theme.green, withOpacity(theme.green, 0.65), theme.prefersDark, Background::studio,
    };
}

ShareCardPalette ShareCardPalette::fromCurrentTheme()
{
    // Reads the theme in force at the call; the result does not follow a later theme change, so
    // ask again after one.
    return fromTheme(ThemeManager::shared().current());
}

} // namespace qm
