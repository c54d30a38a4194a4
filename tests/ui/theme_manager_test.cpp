/*
 * Drives a theme manager against a real settings file in a temporary folder and checks both sides:
 * the settings in memory and the JSON on disk. Loading happens when the manager is made, and it
 * migrates, clamps and rewrites a readable file at once, while a missing file stays missing and an
 * unreadable one stays untouched until the first setter. Setters then save and announce changes.
 * Tests therefore write the file first, create the manager, and read the file back to see what was
 * stored.
 */
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include "models/json_coding.h"
#include "support/test_files.h"
#include "theme_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Every test gets its own folder, so no settings file carries over from one test to another.
class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_environment = test::themeEnvironment(test::makeTempFolder(QStringLiteral("theme"))); }

    const QString &configPath() const { return m_environment.configPath; }
    std::unique_ptr<ThemeManager> load(const QByteArray &json)
    {
        // The file has to exist before the manager is made, because the stored settings are read
        // during creation.
        test::writeFile(configPath(), json);
        return test::makeThemeManager(m_environment);
    }
    std::unique_ptr<ThemeManager> make() { return test::makeThemeManager(m_environment); }
    // A missing or unparsable file reads as an empty object, whose numbers are 0 and whose keys
    // are absent. Checks for zero or for a missing key prove something only beside a check for a
    // value that is present.
    QJsonObject savedFile() const { return parseJsonObject(test::readFile(configPath())).value_or(QJsonObject()); }

    ThemeManager::Environment m_environment;
};

TEST_F(ThemeManagerTest, StartsWithDefaultsAndWritesNothingUntilASettingChanges)
{
    auto manager = make();
    const ThemeSettings &s = manager->settings();
    EXPECT_EQ(s.selectedThemeID, u"codex-light");
    EXPECT_EQ(s.fontSize, 15);
    EXPECT_EQ(s.moduleHeaderFontSize, 11);
    EXPECT_EQ(s.lineSpacing, 4);
    EXPECT_EQ(s.sectionSpacing, 22);
    EXPECT_TRUE(s.useMonospaceForDiffViews && s.useMonospaceForGitMetadata);
    // The selected id and the theme in force are separate values. With no file the selection
    // already names codex-light while the theme in force is still the dark glass one.
    EXPECT_EQ(manager->current().id, u"thick-glass-dark");
    // Creating the manager must not leave a file behind; the first setter below is what creates
    // it.
    EXPECT_FALSE(QFileInfo::exists(configPath()));

    manager->setFontSize(16);
    const QJsonObject saved = savedFile();
    EXPECT_EQ(saved.value("fontSize").toDouble(), 16);
    EXPECT_EQ(saved.value("designVersion").toInt(), 3);
    // Empty overrides and an unset custom name are left out of the file.
    EXPECT_FALSE(saved.contains("overrides"));
    EXPECT_FALSE(saved.contains("customThemeName"));
    EXPECT_EQ(test::readFile(configPath()).count('\n'), 0) << "compact JSON";
}

TEST_F(ThemeManagerTest, LoadingCarriesOlderLayoutsAndDesignsOver)
{
    struct Case {
        const char *json;
        const char *selected;
        double fontSize;
    };
    // Sizes are held between 7 and 18. An old fontScale multiplies 11, so 1.5 gives 16.5, and 2
    // gives 22, which is cut to 18. When a densityPreset is present, the small sizes 11.4 and 9.6
    // are replaced by the default 15 while 12.5 is kept; without one, 3 is merely raised to 7. A
    // selection the catalogue does not know is kept as stored.
    const Case cases[] = {
        // No design version: the design migration selects the new default.
        {R"({"selectedThemeID":"nord"})", "codex-light", 15},
        {R"({"selectedThemeID":"nord","designVersion":3})", "nord", 15},
        {R"({"selectedThemeID":"glass-dark","designVersion":3})", "thick-glass-dark", 15},
        {R"({"selectedThemeID":"unknown-theme","designVersion":4})", "unknown-theme", 15},
        {R"({"selectedThemeID":"nord","designVersion":3,"densityPreset":"compact","fontSize":11.4})", "nord", 15},
        {R"({"selectedThemeID":"nord","designVersion":3,"densityPreset":"x","fontSize":9.6})", "nord", 15},
        {R"({"selectedThemeID":"nord","designVersion":3,"densityPreset":"x","fontSize":12.5})", "nord", 12.5},
        {R"({"selectedThemeID":"nord","designVersion":3,"densityPreset":"x","fontScale":1.5})", "nord", 16.5},
        {R"({"selectedThemeID":"nord","designVersion":3,"fontSize":30})", "nord", 18},
        {R"({"selectedThemeID":"nord","designVersion":3,"fontSize":3})", "nord", 7},
        {R"({"selectedThemeID":"nord","designVersion":3,"fontScale":2})", "nord", 18},
    };
    for (const Case &c : cases) {
        auto manager = load(c.json);
        EXPECT_EQ(manager->settings().selectedThemeID, QString::fromUtf8(c.selected)) << c.json;
        EXPECT_EQ(manager->settings().fontSize, c.fontSize) << c.json;
        // No setter has run, so what is read here was written by the load itself. A file from
        // design version 4 is also saved back as 3.
        const QJsonObject saved = savedFile();
        EXPECT_EQ(saved.value("designVersion").toInt(), 3) << c.json;
        EXPECT_EQ(saved.value("selectedThemeID").toString(), QString::fromUtf8(c.selected)) << c.json;
        // Keys of the old layout disappear, and current keys that the input lacked are filled in.
        EXPECT_FALSE(saved.contains("fontScale") || saved.contains("densityPreset")) << c.json;
        EXPECT_TRUE(saved.contains("useMonospaceForFileExplorer") && saved.contains("nativeDarkCardTintOpacity"))
            << c.json;
    }
}

TEST_F(ThemeManagerTest, LoadingClampsSomeValuesAndTheMigrationResetsTheDesignOnes)
{
    // With the current design version the values are only brought into range: 30 becomes 24 and 4
    // becomes 8. A line spacing of 40 is within its limit and stays.
    auto current = load(R"({"selectedThemeID":"nord","designVersion":3,"leftSidebarFontSize":30,
                           "moduleHeaderFontSize":4,"lineSpacing":40,"overrides":{"red":"#FF0000"}})");
    EXPECT_EQ(current->settings().leftSidebarFontSize, 24);
    EXPECT_EQ(current->settings().moduleHeaderFontSize, 8);
    EXPECT_EQ(current->settings().lineSpacing, 40);
    EXPECT_EQ(current->settings().overrides.red, u"#FF0000");
    EXPECT_EQ(current->current().red, QColor(255, 0, 0));

    // The same values without a design version. The migration resets the selection, header size,
    // line spacing and overrides to their defaults, but the sidebar size is still clamped to 24
    // and the glass switch survives, which is why codex-light ends up as glass.
    auto legacy = load(R"({"selectedThemeID":"nord","leftSidebarFontSize":30,"moduleHeaderFontSize":4,
                          "lineSpacing":40,"overrides":{"red":"#FF0000"},"glassEffectEnabled":true})");
    EXPECT_EQ(legacy->settings().leftSidebarFontSize, 24);
    EXPECT_EQ(legacy->settings().moduleHeaderFontSize, 11);
    EXPECT_EQ(legacy->settings().lineSpacing, 4);
    EXPECT_TRUE(legacy->settings().overrides.isEmpty());
    EXPECT_TRUE(legacy->settings().glassEffectEnabled);
    EXPECT_EQ(legacy->current().id, u"codex-light");
    EXPECT_TRUE(legacy->current().isGlass);
}

// Only a hand edit brings these: each is held where a layout can use it, and saved so.
TEST_F(ThemeManagerTest, LoadingHoldsHandEditedSpacingsPaddingsAndOpacitiesInRange)
{
    struct Case {
        const char *key;
        const char *stored;
        // A pointer to member lets one loop check a different setting in each row.
        double ThemeSettings::*field;
        double expected;
    };
    // Paddings are held from 0 to 10000, opacities from 0 to 1, and spacings stop at 0 below and
    // 100 above. 1e308 is still a finite double, so it parses as a number and reaches the clamp.
    // The values 36.5 and 30 show that anything inside the range passes unchanged.
    const Case cases[] = {
        {"leftTopEdgePadding", "1e308", &ThemeSettings::leftTopEdgePadding, 10000},
        {"rightBottomEdgePadding", "-1e308", &ThemeSettings::rightBottomEdgePadding, 0},
        {"leftBottomEdgePadding", "36.5", &ThemeSettings::leftBottomEdgePadding, 36.5},
        {"lineSpacing", "1e308", &ThemeSettings::lineSpacing, 100},
        {"sectionSpacing", "-3", &ThemeSettings::sectionSpacing, 0},
        {"sectionSpacing", "30", &ThemeSettings::sectionSpacing, 30},
        {"nativeDarkCardTintOpacity", "1e308", &ThemeSettings::nativeDarkCardTintOpacity, 1},
        {"nativeLightShellTintOpacity", "-0.5", &ThemeSettings::nativeLightShellTintOpacity, 0},
    };
    for (const Case &c : cases) {
        // The stored text is inserted without quotes so that it is read as a number; a quoted one
        // would be the wrong type.
        const QByteArray json = QByteArray(R"({"selectedThemeID":"nord","designVersion":3,")") + c.key + "\":" + c.stored + "}";
        auto manager = load(json);
        EXPECT_EQ(manager->settings().*c.field, c.expected) << json.constData();
        EXPECT_EQ(savedFile().value(QLatin1StringView(c.key)).toDouble(), c.expected) << json.constData();
    }
    // The shared padding of older files too.
    EXPECT_EQ(load(R"({"selectedThemeID":"nord","designVersion":3,"topEdgePadding":1e308})")->settings().rightTopEdgePadding,
              10000);
}

TEST_F(ThemeManagerTest, SharedPaddingsFillBothEdgesAndAreWrittenAsCopiesOfTheLeftOnes)
{
    // The single key of older files sets the left and the right padding alike; the bottom one was
    // not given and stays 0.
    auto manager = load(R"({"selectedThemeID":"nord","designVersion":3,"topEdgePadding":12})");
    EXPECT_EQ(manager->settings().leftTopEdgePadding, 12);
    EXPECT_EQ(manager->settings().rightTopEdgePadding, 12);
    EXPECT_EQ(manager->settings().leftBottomEdgePadding, 0);
    EXPECT_EQ(savedFile().value("topEdgePadding").toDouble(), 12);
    EXPECT_EQ(savedFile().value("bottomEdgePadding").toDouble(), 0);

    // The shared key follows the left edge: after left 0 and right 30 it holds 0, and the right
    // value lives under its own key.
    manager->setTopEdgePadding(0, SidebarEdge::left);
    manager->setTopEdgePadding(30, SidebarEdge::right);
    EXPECT_EQ(savedFile().value("topEdgePadding").toDouble(), 0);
    EXPECT_EQ(savedFile().value("rightTopEdgePadding").toDouble(), 30);

    // With the file gone, any save would bring it back, so its absence afterwards proves that
    // neither call wrote.
    QFile::remove(configPath());
    manager->setTopEdgePadding(10, SidebarEdge::bottom);
    manager->setBottomEdgePadding(10, SidebarEdge::bottom);
    EXPECT_FALSE(QFileInfo::exists(configPath())) << "the bottom edge has no padding to save";
}

TEST_F(ThemeManagerTest, CustomBaseIsKeptOnlyWhenTheCatalogueKnowsIt)
{
    // A base is migrated before it is looked up, so flat-light survives as quillmarsh-light. One
    // that is still unknown is dropped, unlike an unknown selected id, which is kept.
    EXPECT_EQ(load(R"({"selectedThemeID":"nord","designVersion":3,"customThemeBaseID":"nord"})")
                  ->settings().customThemeBaseID, u"nord");
    EXPECT_EQ(load(R"({"selectedThemeID":"nord","designVersion":3,"customThemeBaseID":"flat-light"})")
                  ->settings().customThemeBaseID, u"quillmarsh-light");
    EXPECT_FALSE(load(R"({"selectedThemeID":"nord","designVersion":3,"customThemeBaseID":"nope"})")
                     ->settings().customThemeBaseID);
}

TEST_F(ThemeManagerTest, AFileThatDoesNotDecodeIsLeftAloneAndMovedAsideBeforeTheNextWrite)
{
    // Four ways to fail: a value of the wrong type, no selected theme, text that is not JSON, and
    // a wrong type inside the overrides. One bad value discards the whole file, so even the valid
    // nord selection is not taken over.
    for (const QByteArray &bad : {QByteArray(R"({"selectedThemeID":"nord","fontSize":"15"})"),
                                  QByteArray(R"({"fontSize":12})"), QByteArray("{not json"),
                                  QByteArray(R"({"selectedThemeID":"nord","overrides":{"red":1}})")}) {
        const QString folder = QFileInfo(configPath()).absolutePath();
        // Clears what the previous round left behind; its moved file would otherwise be counted
        // again below.
        QDir(folder).removeRecursively();
        auto manager = load(bad);
        EXPECT_EQ(manager->settings(), ThemeSettings()) << bad.toStdString();
        EXPECT_EQ(test::readFile(configPath()), bad) << "untouched at load";

        // The first save moves the unreadable file aside and then writes the new one, so the
        // user's original text is not lost.
        manager->setFontSize(13);
        EXPECT_EQ(savedFile().value("fontSize").toDouble(), 13);
        // Part of the moved file's name varies, so it is found by pattern.
        const QStringList aside = QDir(folder).entryList({"theme.unreadable-*.json"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << bad.toStdString();
        EXPECT_EQ(test::readFile(folder + u'/' + aside.first()), bad);
    }
}

TEST_F(ThemeManagerTest, EveryWriteSavesButOnlyChangesNotify)
{
    auto manager = make();
    // One signal reports which setting changed, the other that a theme was applied. They are
    // counted separately because applying can happen without any setting changing.
    QSignalSpy changes(manager.get(), &ThemeManager::changed);
    QSignalSpy applied(manager.get(), &ThemeManager::currentChanged);

    // 15 is the default, so this writes an equal value: it saves but does not announce.
    manager->setFontSize(15);
    EXPECT_TRUE(QFileInfo::exists(configPath())) << "an unchanged value is still saved";
    EXPECT_EQ(changes.count(), 0);

    manager->setFontSize(16);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<ThemeManager::Setting>(), ThemeManager::Setting::fontSize);

    changes.clear();
    manager->setSelectedThemeID(QStringLiteral("codex-light"));
    EXPECT_EQ(applied.count(), 1) << "re-selecting the same theme applies it again";
    EXPECT_EQ(changes.count(), 1) << "only `current`, which every application announces";

    applied.clear();
    manager->setCustomThemeBaseID(QStringLiteral("nord"));
    EXPECT_EQ(applied.count(), 0) << "the custom base matters only while the custom theme is selected";
    manager->setSelectedThemeID(QString(kCustomThemeID));
    manager->setCustomThemeBaseID(QStringLiteral("dracula"));
    // One application comes from selecting the custom theme and one from changing its base while
    // it is selected.
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(manager->current().background, ThemeCatalog::find(u"dracula")->background);
}

TEST_F(ThemeManagerTest, EdgeFontSizesStepWithinTheirRangeAndFallBackToTheBaseSize)
{
    auto manager = make();
    // The edge has no size of its own yet, so the step starts from the base size: 15 + 1 = 16. The
    // right edge keeps following the base.
    manager->adjustSidebarFontSize(1, SidebarEdge::left);
    EXPECT_EQ(manager->settings().leftSidebarFontSize, 16);
    EXPECT_EQ(manager->sidebarFontSize(SidebarEdge::left), 16);
    EXPECT_EQ(manager->sidebarFontSize(SidebarEdge::right), 15);
    // Stepping back to 15 meets the base size, so the edge's own value is removed rather than
    // stored as 15, and the edge follows the base again.
    manager->adjustSidebarFontSize(-1, SidebarEdge::left);
    EXPECT_FALSE(manager->settings().leftSidebarFontSize);
    manager->adjustSidebarFontSize(1, SidebarEdge::left);
    // 16 + 20 = 36 is held at 24, and from there 24 - 20 = 4 is held at 7.
    manager->adjustSidebarFontSize(20, SidebarEdge::left);
    EXPECT_EQ(manager->settings().leftSidebarFontSize, 24);
    manager->adjustSidebarFontSize(-20, SidebarEdge::left);
    EXPECT_EQ(manager->settings().leftSidebarFontSize, 7);
}

TEST_F(ThemeManagerTest, MonospaceNeedsAScopeAndFollowsItsSwitch)
{
    auto manager = make();
    // Without a scope the answer is false even though the switches are on by default.
    EXPECT_FALSE(manager->usesMonospace(std::nullopt));
    EXPECT_TRUE(manager->usesMonospace(QuillmarshMonospaceScope::sourceViews));
    manager->setUseMonospaceForSourceViews(false);
    EXPECT_FALSE(manager->usesMonospace(QuillmarshMonospaceScope::sourceViews));
    EXPECT_TRUE(manager->usesMonospace(QuillmarshMonospaceScope::diffViews));
    // Raw names are matched with case, and an unknown one gives no scope.
    EXPECT_EQ(quillmarshMonospaceScopeFromRawValue(u"fileExplorer"), QuillmarshMonospaceScope::fileExplorer);
    EXPECT_FALSE(quillmarshMonospaceScopeFromRawValue(u"FileExplorer"));
}

TEST_F(ThemeManagerTest, CyclingSelectsTheNextThemeAndNamesIt)
{
    auto manager = make();
    // This is the last theme of the cycle, so the next step wraps to the first. The call returns
    // the display name, while the id goes into the settings.
    manager->setSelectedThemeID(QStringLiteral("tokyo-night-storm"));
    EXPECT_EQ(manager->cycleToolbarTheme(), u"System Auto");
    EXPECT_EQ(manager->settings().selectedThemeID, u"system-auto");
    // A retired id steps from its replacement: glass-dark stands for thick-glass-dark, which
    // glass-light follows.
    manager->setSelectedThemeID(QStringLiteral("glass-dark"));
    EXPECT_EQ(manager->cycleToolbarTheme(), u"Glass - Light");
    EXPECT_EQ(savedFile().value("selectedThemeID").toString(), u"glass-light");
}

} // namespace
} // namespace qm
