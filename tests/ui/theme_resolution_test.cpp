/*
 * Follows a selected id to the theme actually in force: a catalogue entry, the custom theme built
 * from a base and overrides, or system-auto, which takes the theme matching the terminal's
 * background and otherwise goes by the desktop's preference and then the platform's. The glass
 * effect is applied on top, and the result also sets the application's palette. Each test prepares
 * the environment before it makes the manager, and uses a fake desktop appearance that can change
 * while the manager is running.
 */
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include "support/fake_system_appearance.h"
#include "support/test_files.h"
#include "theme_test_support.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ColorScheme = SystemAppearance::ColorScheme;

class ThemeResolutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = test::makeTempFolder(QStringLiteral("resolution"));
        m_environment = test::themeEnvironment(m_folder);
        // The environment holds a plain pointer to the fixture's fake. Managers are local to the
        // test bodies, so they are destroyed before the object it points to.
        m_environment.systemAppearance = &m_appearance;
    }
    // Gives system-auto a terminal background to match. Tests that do not call this have no
    // terminal colour and exercise the fallbacks.
    void writeGhosttyConfig(const QByteArray &text)
    {
        test::writeFile(m_environment.terminals.configHome + "/ghostty/config", text);
    }

    QString m_folder;
    test::FakeSystemAppearance m_appearance;
    ThemeManager::Environment m_environment;
};

TEST_F(ThemeResolutionTest, AnUnknownSelectionKeepsTheThemeInForceAndStillNotifies)
{
    auto manager = test::makeThemeManager(m_environment);
    manager->setSelectedThemeID(QStringLiteral("nord"));
    QSignalSpy applied(manager.get(), &ThemeManager::currentChanged);
    manager->setSelectedThemeID(QStringLiteral("no-such-theme"));
    // The signal means that a selection was applied, not that the theme differs, so listeners may
    // be told while the current theme stays the same.
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(manager->current().id, u"nord");

    manager->setSelectedThemeID(QString(kCustomThemeID));
    EXPECT_EQ(manager->current().id, u"nord") << "the custom theme has no base";
}

TEST_F(ThemeResolutionTest, TheCustomThemeIsItsBaseWithOverridesUnderItsOwnName)
{
    auto manager = test::makeThemeManager(m_environment);
    // A retired id is accepted as the base and resolves to its replacement, quillmarsh-light.
    manager->setCustomThemeBaseID(QStringLiteral("flat-light"));
    manager->setCustomThemeName(QStringLiteral("  Mine \n"));
    ThemeOverrides overrides;
    overrides.text1 = QStringLiteral("#010203");
    manager->setOverrides(overrides);
    // Selected last, once base, name and overrides are in place, so a single application shows all
    // of them.
    manager->setSelectedThemeID(QString(kCustomThemeID));
    EXPECT_EQ(manager->current().id, u"custom-theme");
    // Surrounding spaces and the line break are trimmed from the name. One with nothing left falls
    // back to the default label, as checked at the end.
    EXPECT_EQ(manager->current().name, u"Mine");
    EXPECT_EQ(manager->current().background, ThemeCatalog::find(u"quillmarsh-light")->background);
    EXPECT_EQ(manager->current().text1, QColor(1, 2, 3));

    manager->setCustomThemeName(QStringLiteral("   "));
    EXPECT_EQ(manager->customThemeDisplayName(), u"Custom Theme");
}

TEST_F(ThemeResolutionTest, OverridesNeverTouchTheTerminalMatchedTheme)
{
    writeGhosttyConfig("background = #2E3440\n");
    auto manager = test::makeThemeManager(m_environment);
    ThemeOverrides overrides;
    overrides.background = QStringLiteral("#FFFFFF");
    manager->setOverrides(overrides);
    manager->setSelectedThemeID(QString(kSystemAutoThemeID));
    // The theme in force carries the id of the matched theme, not system-auto, because the
    // configured colour is exactly nord's background.
    EXPECT_EQ(manager->current().id, u"nord");
    EXPECT_EQ(manager->current().background, QColor(46, 52, 64));

    // Selecting nord directly does apply the white background, which proves that the override was
    // set all along and was held back only for the matched theme.
    manager->setSelectedThemeID(QStringLiteral("nord"));
    EXPECT_EQ(manager->current().background, QColor(255, 255, 255));
}

TEST_F(ThemeResolutionTest, TheGlassEffectGlassifiesSolidCustomAndMatchedThemes)
{
    // The colour is written without a number sign here, and it still matches dracula.
    writeGhosttyConfig("background = 282a36\n");
    auto manager = test::makeThemeManager(m_environment);
    manager->setGlassEffectEnabled(true);
    manager->setCustomThemeBaseID(QStringLiteral("nord"));
    // System-auto has to come last, since the id checked after the loop is that of the theme
    // matched from the terminal.
    for (const QString &id : {QStringLiteral("nord"), QString(kCustomThemeID), QString(kSystemAutoThemeID)}) {
        manager->setSelectedThemeID(id);
        EXPECT_TRUE(manager->current().isGlass) << id.toStdString();
        EXPECT_NEAR(manager->current().surface.alphaF(), 0.45, 0.01) << id.toStdString();
    }
    EXPECT_EQ(manager->current().id, u"dracula");
    manager->setSelectedThemeID(QStringLiteral("thick-glass-dark"));
    EXPECT_EQ(manager->current().panelMaterial, ThemeMaterial::thick) << "glass themes stay as they are";
}

TEST_F(ThemeResolutionTest, WithoutATerminalColourSystemAutoFollowsTheDesktopPreference)
{
    // Set before the manager exists, so the first resolution already sees a preference.
    m_appearance.setColorScheme(ColorScheme::preferDark);
    auto manager = test::makeThemeManager(m_environment);
    manager->setSelectedThemeID(QString(kSystemAutoThemeID));
    EXPECT_EQ(manager->current().id, u"thick-glass-dark");

    QSignalSpy applied(manager.get(), &ThemeManager::currentChanged);
    m_appearance.setColorScheme(ColorScheme::preferLight);
    // The change arrives through the event loop, not during the setter call. Waiting runs that
    // loop and gives up after 5 seconds; asserting here keeps a late signal from being mistaken
    // for a wrong theme.
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(manager->current().id, u"glass-light");

    // Switching back follows the desktop, not the light palette we just set.
    m_appearance.setColorScheme(ColorScheme::preferDark);
    // By now the application palette is the light one set by the previous step. Reading the
    // preference from that palette would keep the theme light and this wait would time out.
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(manager->current().id, u"thick-glass-dark");
    EXPECT_LT(QGuiApplication::palette().color(QPalette::Window).lightness(), 60);
}

TEST_F(ThemeResolutionTest, WithoutADesktopPreferenceThePlatformPaletteDecides)
{
    for (bool dark : {true, false}) {
        // The fake desktop states no preference here, so this flag decides. It is set before the
        // manager is made, and each round makes a new one.
        m_environment.platformPrefersDark = dark;
        auto manager = test::makeThemeManager(m_environment);
        manager->setSelectedThemeID(QString(kSystemAutoThemeID));
        EXPECT_EQ(manager->current().id, dark ? u"thick-glass-dark" : u"glass-light");
    }
}

TEST_F(ThemeResolutionTest, DesktopChangesReapplyOnlyUnderSystemAuto)
{
    auto manager = test::makeThemeManager(m_environment);
    manager->setSelectedThemeID(QStringLiteral("nord"));
    QSignalSpy applied(manager.get(), &ThemeManager::currentChanged);
    m_appearance.setColorScheme(ColorScheme::preferDark);
    // Lets a pending desktop change be delivered before counting. Without this the count would be
    // 0 even if the manager did react.
    QCoreApplication::processEvents();
    EXPECT_EQ(applied.count(), 0);
}

TEST_F(ThemeResolutionTest, ApplyingSetsALightOrDarkApplicationPaletteFromTheTheme)
{
    auto manager = test::makeThemeManager(m_environment);
    manager->setSelectedThemeID(QStringLiteral("nord"));
    // The palette belongs to the whole application, not to the manager, so it is checked right
    // after each selection.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(46, 52, 64));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), QColor(0xEC, 0xEF, 0xF4));
    manager->setSelectedThemeID(QStringLiteral("glass-light"));
    // Lightness runs from 0 to 255. The limits ask for a clearly light window with clearly dark
    // text rather than exact colours.
    EXPECT_GT(QGuiApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(QGuiApplication::palette().color(QPalette::WindowText).lightness(), 60);
}

} // namespace
} // namespace qm
