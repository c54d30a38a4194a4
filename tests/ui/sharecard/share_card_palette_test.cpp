/*
 * Checks the colours a share card is painted with. The built-in presets are compared with literal
 * values, and fromTheme is then taken through both of its branches: a glass theme borrows a preset
 * and replaces a few colours, while a solid theme yields a studio palette built from its own. The
 * theme() helper gives each colour field a different value, so two fields mixed up would show as a
 * mismatch.
 */
#include "ui/sharecard/share_card_palette.h"
#include "ui/theme/hex_color.h"
#include "ui/theme/theme_definition.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QColor hex(const char *text)
{
    // The result is dereferenced without a check, so pass only text that colorFromHex accepts.
    return *colorFromHex(QString::fromLatin1(text));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

ThemeDefinition theme(bool glass, bool dark)
{
    ThemeDefinition t;
    t.isGlass = glass;
    t.prefersDark = dark;
    t.background = hex("202124");
    // Half transparent on purpose, so that the solid theme test can see the panel's alpha being
    // scaled.
    t.surface = withAlpha(hex("303134"), 0.5);
    t.text1 = hex("EEEEEE");
    t.text2 = hex("BBBBBB");
    t.text3 = hex("888888");
    t.green = hex("33AA55");
    t.red = hex("DD3344");
    t.blue = hex("3366DD");
    t.purple = hex("9944CC");
    return t;
}

TEST(ShareCardPalette, PresetsCarryTheirColoursAndBackgrounds)
{
    const ShareCardPalette &brand = ShareCardPalette::brand();
    EXPECT_EQ(brand.accent, hex("A3BF8C"));
    EXPECT_EQ(brand.backgroundMid, hex("0D1216"));
    EXPECT_EQ(brand.glowTrailing, withAlpha(hex("3A6052"), 0.34));
    EXPECT_EQ(brand.background, ShareCardPalette::Background::studio);
    EXPECT_TRUE(brand.prefersDark);

    const ShareCardPalette &dark = ShareCardPalette::glassDark();
    EXPECT_EQ(dark.text1, withAlpha(Qt::white, 0.96));
    EXPECT_EQ(dark.glowLeading.alpha(), 0);
    EXPECT_EQ(dark.background, ShareCardPalette::Background::aurora);

    const ShareCardPalette &light = ShareCardPalette::glassLight();
    EXPECT_EQ(light.accent, hex("5F8047"));
    EXPECT_EQ(light.hairline, withAlpha(Qt::black, 0.08));
    EXPECT_FALSE(light.prefersDark);
    EXPECT_EQ(light.markBottom, hex("7D9C66"));
    // Compares addresses, not colours: a second call must return the same object.
    EXPECT_EQ(&ShareCardPalette::brand(), &brand) << "built once";
}

TEST(ShareCardPalette, AGlassThemeTakesItsPresetWithTheThemesGreenAndRed)
{
    for (bool dark : {true, false}) {
        const ThemeDefinition t = theme(true, dark);
        // A copy of the preset with three fields replaced. Comparing whole palettes also proves
        // that the remaining fields still come from the preset.
        ShareCardPalette expected = dark ? ShareCardPalette::glassDark() : ShareCardPalette::glassLight();
        expected.accent = t.green;
        expected.red = t.red;
        expected.accentSoft = withAlpha(t.green, 0.2);
        EXPECT_EQ(ShareCardPalette::fromTheme(t), expected) << dark;
    }
}

TEST(ShareCardPalette, ASolidThemeGivesAStudioPaletteOfItsOwnColours)
{
    const ThemeDefinition t = theme(false, true);
    const ShareCardPalette palette = ShareCardPalette::fromTheme(t);
    EXPECT_EQ(palette.background, ShareCardPalette::Background::studio);
    EXPECT_EQ(palette.backgroundTop, t.background);
    EXPECT_EQ(palette.backgroundMid, t.background);
    EXPECT_EQ(palette.backgroundBottom, t.background);
    EXPECT_EQ(palette.accent, t.green);
    // The expected alpha is 0.3. The tolerance is needed because QColor stores alpha as an
    // integer, so the product is rounded.
    EXPECT_NEAR(palette.panel.alphaF(), 0.5 * 0.6, 0.01) << "a translucent theme colour becomes more so";
    EXPECT_EQ(palette.glowTrailing, withAlpha(t.blue, 0.12));
    EXPECT_EQ(palette.glowBottom, withAlpha(t.purple, 0.10));
    EXPECT_EQ(palette.markBottom, withAlpha(t.green, 0.65));
    EXPECT_TRUE(palette.prefersDark);
    EXPECT_EQ(ShareCardPalette::fromTheme(t), palette);
}

} // namespace
} // namespace qm
