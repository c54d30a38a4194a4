/*
 * Checks the steps that turn stored text into theme colours: parsing hex strings, laying a user's
 * overrides over a theme, reading and writing those overrides as JSON, and making a solid theme
 * translucent. Bad input is handled at two levels: a value of the wrong JSON type rejects the
 * whole set, while a string that is no colour is kept as text and skipped when the overrides are
 * applied.
 */
#include "ui/theme/hex_color.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_overrides.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(HexColor, AcceptsSixDigitsWithOneOptionalNumberSign)
{
    const std::optional<QColor> color = colorFromHex(u"#272822");
    ASSERT_TRUE(color);
    EXPECT_EQ(*color, colorFromHex(u"272822"));
    EXPECT_EQ(*color, QColor(0x27, 0x28, 0x22));
    EXPECT_EQ(color->alpha(), 255);
    EXPECT_EQ(colorFromHex(u"#aBcDeF"), colorFromHex(u"ABCDEF"));
    EXPECT_EQ(parseHexColor(u"#2E3440"), (RgbComponents{46 / 255.0, 52 / 255.0, 64 / 255.0}));

    // Exactly six hex digits are needed, with no trimming, short form or alpha. The signed entries
    // have six characters and could pass as numbers, so a length check plus a numeric conversion
    // would not be enough to reject them.
    for (const char16_t *rejected : {u"##272822", u"#FFF", u"#27282280", u" #272822", u"#272822 ", u"27 822",
                                     u"+12345", u"-12345", u"#27282G", u"", u"#"}) {
        EXPECT_FALSE(colorFromHex(rejected)) << QString::fromUtf16(rejected).toStdString();
        EXPECT_FALSE(parseHexColor(rejected)) << QString::fromUtf16(rejected).toStdString();
    }
}

TEST(ThemeOverrides, ReplaceOnlyTheirOwnRolesAndSkipUnusableTexts)
{
    const ThemeDefinition &nord = *ThemeCatalog::find(u"nord");
    EXPECT_EQ(nord.applying(ThemeOverrides()).background, nord.background);

    ThemeOverrides overrides;
    overrides.background = QStringLiteral("#FFFFFF");
    overrides.border = QStringLiteral("#123456");
    // The text stays in the overrides, but applying it leaves the theme's own red in place.
    overrides.red = QStringLiteral("not a colour");
    const ThemeDefinition applied = nord.applying(overrides);
    EXPECT_EQ(applied.background, QColor(255, 255, 255));
    EXPECT_EQ(applied.border, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(applied.borderStrong, nord.borderStrong);
    EXPECT_EQ(applied.red, nord.red);
    EXPECT_TRUE(applied.prefersDark) << "a light background does not change the dark flag";
    EXPECT_EQ(applied.id, u"nord");
}

TEST(ThemeOverrides, StoredFormKeepsOnlyPresentStringsAndRejectsOtherTypes)
{
    ThemeOverrides onlyRed;
    onlyRed.red = QStringLiteral("#FF0000");
    // Roles without a value are left out rather than written as null.
    EXPECT_EQ(QJsonDocument(onlyRed.toJson()).toJson(QJsonDocument::Compact), R"({"red":"#FF0000"})");
    EXPECT_TRUE(ThemeOverrides().toJson().isEmpty());

    const auto decode = [](const char *json) {
        return ThemeOverrides::fromJson(QJsonDocument::fromJson(json).object());
    };
    // Null counts as absent and unknown keys are ignored whatever their type. A known key with a
    // number, as in the next check, yields no overrides at all.
    EXPECT_EQ(decode(R"({"red":"#FF0000","green":null,"unknown":5})"), onlyRed);
    EXPECT_FALSE(decode(R"({"red":5})"));
    EXPECT_EQ(decode(R"({"red":" odd "})")->red, u" odd ") << "texts stay as stored";
}

TEST(ThemeDefinition, GlassifiedMakesSolidThemesTranslucentOnce)
{
    const ThemeDefinition &nord = *ThemeCatalog::find(u"nord");
    const ThemeDefinition glass = nord.glassified();
    EXPECT_TRUE(glass.isGlass);
    EXPECT_NEAR(glass.surface.alphaF(), 0.45, 0.01);
    EXPECT_NEAR(glass.surfaceHover.alphaF(), 0.55, 0.01);
    EXPECT_NEAR(glass.inputBg.alphaF(), 0.5, 0.01);
    // Colour equality includes alpha, so this also shows that the background stays opaque while
    // the surfaces become translucent.
    EXPECT_EQ(glass.background, nord.background);
    EXPECT_EQ(glass.panelMaterial, ThemeMaterial::ultraThin);
    EXPECT_EQ(glass.headerMaterial, ThemeMaterial::thin);
    EXPECT_EQ(glass.glassified().surface, glass.surface) << "a second glassified changes nothing";

    const ThemeDefinition &dark = ThemeCatalog::thickGlassDark();
    // A theme that is already glass passes through untouched. Otherwise its thick panel would turn
    // into the ultraThin one that solid themes receive.
    EXPECT_EQ(dark.glassified().panelMaterial, ThemeMaterial::thick);
    EXPECT_EQ(dark.glassified().surface, dark.surface);
}

} // namespace
} // namespace qm
