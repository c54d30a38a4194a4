/*
 * Pins the built-in theme list by value: which ids exist and in what order, a few exact colours,
 * how retired ids translate to current ones, the order the toolbar steps through, and which theme
 * a background colour resolves to. Lists are reduced to ids before they are compared, so a failure
 * prints names rather than whole palettes. The expectations overlap on purpose: adding or renaming
 * a theme touches the listing, the dark count and the sorted toolbar list together.
 */
#include "ui/theme/theme_catalog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QStringList idsOf(const QList<ThemeDefinition> &themes)
{
    QStringList ids;
    for (const ThemeDefinition &theme : themes)
        ids.append(theme.id);
    return ids;
}

// Catalogue order, not alphabetical. The list is compared position by position, so a new solid
// theme has to go in at the same place here as in the catalogue.
const QStringList kSolidIDs{
    "codex-light", "codex-dark", "quillmarsh-dark", "quillmarsh-light", "classic-mac-light", "dracula",
    "monokai", "nord", "nord-light", "solarized-dark", "solarized-light", "gruvbox-dark", "gruvbox-light",
    "one-dark", "tokyo-night", "tokyo-night-storm", "tokyo-night-day", "synthwave-84", "catppuccin-latte",
    "catppuccin-frappe", "catppuccin-macchiato", "catppuccin-mocha", "rose-pine-dawn", "rose-pine-moon",
    "rose-pine", "everforest-light", "everforest-dark", "nightfox", "github-light", "github-dark",
    "material-ocean", "ayu-dark", "kanagawa"};

TEST(ThemeCatalog, ListsSystemAutoThenGlassThenSolidThemes)
{
    EXPECT_EQ(idsOf(ThemeCatalog::all()), QStringList({"system-auto", "glass-light", "thick-glass-dark"}) + kSolidIDs);
    int dark = 0;
    for (const ThemeDefinition &theme : ThemeCatalog::solid()) {
        EXPECT_FALSE(theme.isGlass) << theme.id.toStdString();
        EXPECT_EQ(theme.background.alpha(), 255) << theme.id.toStdString();
        // The flag adds 0 or 1, so the sum counts the dark themes: 22 of the 33 solid ones,
        // leaving 11 light.
        dark += theme.prefersDark;
        // One solid theme departs from the shared materials and uses regular for both panel and
        // header.
        const bool regular = theme.id == u"classic-mac-light";
        EXPECT_EQ(theme.panelMaterial, regular ? ThemeMaterial::regular : ThemeMaterial::ultraThin);
        EXPECT_EQ(theme.headerMaterial, regular ? ThemeMaterial::regular : ThemeMaterial::thin);
    }
    EXPECT_EQ(dark, 22);
    EXPECT_EQ(ThemeCatalog::thickGlassDark().name, u"Glass - Dark");
    EXPECT_TRUE(ThemeCatalog::thickGlassDark().prefersDark);
    EXPECT_FALSE(ThemeCatalog::glassLight().prefersDark);
}

TEST(ThemeCatalog, PalettesHoldTheirExactColours)
{
    EXPECT_EQ(ThemeCatalog::find(u"nord")->background, QColor(46, 52, 64));
    // These components are defined as fractions, not bytes. The tolerance is tight enough to
    // notice rounding to 8 bits: 0.11 would become 28/255 = 0.1098, which is off by about 0.0002.
    const QColor quillmarsh = ThemeCatalog::find(u"quillmarsh-dark")->background;
    EXPECT_NEAR(quillmarsh.redF(), 0.11, 1e-4);
    EXPECT_NEAR(quillmarsh.greenF(), 0.12, 1e-4);
    EXPECT_NEAR(quillmarsh.blueF(), 0.15, 1e-4);
    EXPECT_EQ(ThemeCatalog::find(u"kanagawa")->purple, QColor(0x95, 0x7F, 0xB8));
    EXPECT_EQ(ThemeCatalog::find(u"rose-pine")->name, QString::fromUtf8("Rosé Pine"));

    // This theme has its own accessor and is not reachable through find(), yet it shares colours
    // with dracula. Renaming it must change the label and leave the palette alone.
    const ThemeDefinition &ghostty = ThemeCatalog::ghostty();
    const ThemeDefinition &dracula = *ThemeCatalog::find(u"dracula");
    EXPECT_EQ(ghostty.name, u"Ghostty");
    EXPECT_EQ(ghostty.renamed(dracula.id, dracula.name).surface, dracula.surface);
    EXPECT_EQ(ghostty.background, dracula.background);
}

TEST(ThemeCatalog, FindsCurrentIdsExactlyAndMigratesRetiredOnes)
{
    // Lookup is exact and case-sensitive and does not migrate. Retired ids, the custom id and the
    // empty id give a null pointer, so an id from outside needs migrating and a null check before
    // use.
    for (const char16_t *missing : {u"glass-dark", u"System-Auto", u"native-liquid-glass-dark", u"custom-theme",
                                    u"ghostty", u""})
        EXPECT_EQ(ThemeCatalog::find(missing), nullptr) << QString::fromUtf16(missing).toStdString();
    EXPECT_EQ(ThemeCatalog::find(ThemeCatalog::migratedThemeID("glass-dark"))->name, u"Glass - Dark");

    // Each pair is a stored id and its expected translation. Current ids, the custom id and the
    // empty id come back unchanged, so a result is not proof that the catalogue knows the id.
    const std::pair<QString, QString> migrations[] = {
        {"glass-dark", "thick-glass-dark"}, {"dark-glass", "thick-glass-dark"}, {"liquid-glass", "thick-glass-dark"},
        {"thick-glass-light", "glass-light"}, {"clear-glass", "glass-light"}, {"ghostty", "quillmarsh-dark"},
        {"flat-light", "quillmarsh-light"}, {"quillmarsh-dark", "quillmarsh-dark"}, {"custom-theme", "custom-theme"},
        {"", ""}};
    for (const auto &[from, to] : migrations)
        EXPECT_EQ(ThemeCatalog::migratedThemeID(from), to) << from.toStdString();
}

TEST(ThemeCatalog, ToolbarCycleSortsEachBlockByName)
{
    // Blocks stay in order and names sort within them. The names decide, not the ids: "Glass -
    // Dark" puts thick-glass-dark ahead of glass-light.
    EXPECT_EQ(idsOf(ThemeCatalog::toolbarCycleThemes()),
              QStringList({"system-auto", "thick-glass-dark", "glass-light", "ayu-dark", "catppuccin-frappe",
                           "catppuccin-latte", "catppuccin-macchiato", "catppuccin-mocha", "classic-mac-light",
                           "codex-dark", "codex-light", "dracula", "everforest-dark", "everforest-light",
                           "github-dark", "github-light", "gruvbox-dark", "gruvbox-light", "kanagawa",
                           "material-ocean", "monokai", "nightfox", "nord", "nord-light", "one-dark",
                           "quillmarsh-dark", "quillmarsh-light", "rose-pine", "rose-pine-dawn", "rose-pine-moon",
                           "solarized-dark", "solarized-light", "synthwave-84", "tokyo-night", "tokyo-night-day",
                           "tokyo-night-storm"}));

    // A retired id is migrated before the step: clear-glass counts as glass-light, so ayu-dark
    // follows. The last theme wraps to the first, and an id outside the cycle also starts there.
    const std::pair<QString, QString> steps[] = {
        {"system-auto", "thick-glass-dark"}, {"glass-light", "ayu-dark"}, {"tokyo-night-storm", "system-auto"},
        {"clear-glass", "ayu-dark"}, {"glass-dark", "glass-light"}, {"custom-theme", "system-auto"},
        {"native-liquid-glass-light", "system-auto"}, {"", "system-auto"}};
    for (const auto &[after, next] : steps)
        EXPECT_EQ(ThemeCatalog::nextToolbarThemeID(after), next) << after.toStdString();
}

TEST(ThemeCatalog, ClosestThemeTakesTheNearestBackgroundWithinTheLimit)
{
    // Components run from 0 to 1, so byte values are divided by 255.
    EXPECT_EQ(ThemeCatalog::closestTheme({46 / 255.0, 52 / 255.0, 64 / 255.0})->id, u"nord");
    // Solarized Light and Everforest Light share a background: the earlier one wins.
    EXPECT_EQ(ThemeCatalog::closestTheme({0xFD / 255.0, 0xF6 / 255.0, 0xE3 / 255.0})->id, u"solarized-light");
    // Glass themes are candidates too, not just the solid ones.
    EXPECT_EQ(ThemeCatalog::closestTheme({0, 0, 0})->id, u"thick-glass-dark");
    // Pure red is far from every background.
    EXPECT_EQ(ThemeCatalog::closestTheme({1, 0, 0}), nullptr);
}

} // namespace
} // namespace qm
