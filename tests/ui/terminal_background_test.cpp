/*
 * Checks how a terminal's background colour is found from the config files of Ghostty, Kitty,
 * Alacritty and Foot. Tests write small configs below a temporary folder, pass the same
 * TerminalConfigLocations to a reader and compare the colour, or nullopt when there is none to be
 * had. After the four single readers come the order in which readTerminalBackground asks them and
 * the rules beneath: which references are followed, which files are read and how text is split
 * into lines.
 */
#include "ui/theme/terminal_background.h"

#include "support/pipe_files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Written as n / 255.0 because the tests compare for equality; a rounded decimal would not match
// the parsed hex value.
const RgbComponents kNord{46 / 255.0, 52 / 255.0, 64 / 255.0};
const RgbComponents kDracula{0x28 / 255.0, 0x2A / 255.0, 0x36 / 255.0};
const RgbComponents kSolarizedLight{0xFD / 255.0, 0xF6 / 255.0, 0xE3 / 255.0};

class TerminalBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = test::makeTempFolder(QStringLiteral("terminals"));
        // Home, config and system themes lie under one temporary folder, so the tester's own
        // terminal settings stay out.
        m_locations.home = folder;
        m_locations.configHome = folder + "/config";
        m_locations.ghosttySystemThemeFolders = {folder + "/system-themes"};
    }
    void write(const QString &relativePath, const QByteArray &text)
    {
        test::writeFile(m_locations.configHome + u'/' + relativePath, text);
    }

    TerminalConfigLocations m_locations;
};

TEST_F(TerminalBackgroundTest, GhosttyPrefersANamedThemeToItsOwnBackgroundLine)
{
    struct Case {
        QByteArray config;
        std::optional<RgbComponents> expected;
    };
    write("ghostty/themes/north", "palette = 0=#000000\nbackground = #2E3440\n");
    test::writeFile(m_locations.ghosttySystemThemeFolders.first() + "/installed", "background=282a36");
    // The order of the two keys does not matter: a theme that is found wins, and a missing one
    // leaves the background line. In the fifth case the first uncommented background line decides;
    // it is a colour name, so the result is nullopt although a hex value follows.
    const Case cases[] = {
        {"background = 282a36\ntheme = north\n", kNord},
        {"theme = installed\n", kDracula},
        {"theme = missing\r\nbackground = 282a36\r\n", kDracula},
        {"background-opacity = 0.9\n  background =\t#FDF6E3  \n", kSolarizedLight},
        {"# background = 282a36\nbackground = black\nbackground = 282a36\n", std::nullopt},
        {"background = \"#282a36\"\n", std::nullopt},
        {"background =\n", std::nullopt},
        {"theme = ../themes/north\n", std::nullopt},
    };
    for (const Case &c : cases) {
        write("ghostty/config", c.config);
        EXPECT_EQ(readGhosttyBackground(m_locations), c.expected) << c.config.toStdString();
    }
}

TEST_F(TerminalBackgroundTest, KittyFollowsItsIncludesAndTakesTheLastBackground)
{
    write("kitty/current-theme.conf", "background #2E3440\ninclude deeper.conf\n");
    write("kitty/deeper.conf", "background #282a36\n");
    // An include counts at its place among the lines: the theme's #2E3440 replaces #FDF6E3, and
    // the commented line is skipped. deeper.conf holds a third colour, so following it would show.
    write("kitty/kitty.conf", "background #FDF6E3\ninclude current-theme.conf\n# background #000000\n");
    EXPECT_EQ(readKittyBackground(m_locations), kNord) << "includes are followed one level only";

    write("kitty/kitty.conf", "include current-theme.conf\nbackground\t#FDF6E3\n");
    EXPECT_EQ(readKittyBackground(m_locations), kSolarizedLight);
}

TEST_F(TerminalBackgroundTest, AlacrittyReadsImportsFirstAndItsOwnColoursLast)
{
    // This file exists with its own colour, so following the refused relative import would give
    // nord instead of dracula.
    write("alacritty/themes/nord.toml", "[colors.primary]\nbackground = '0x2e3440'\nforeground = '#d8dee9'\n");
    test::writeFile(m_locations.home + "/dracula.toml", "[colors]\nprimary = { background = \"#282a36\" }\n");
    write("alacritty/alacritty.toml",
          "[general]\nimport = [\n  \"~/dracula.toml\", # older\n  \"themes/nord.toml\",\n]\n");
    EXPECT_EQ(readAlacrittyBackground(m_locations), kDracula)
        << "a relative path with a folder names nothing, so the earlier import stands";

    // An import outside [general] counts too.
    write("alacritty/alacritty.toml", "import = [\"~/dracula.toml\"]\n[window]\nopacity = 0.9\n");
    EXPECT_EQ(readAlacrittyBackground(m_locations), kDracula);

    write("alacritty/alacritty.toml",
          "[general]\nimport = [\"~/dracula.toml\"]\n\n[colors.primary] # main colours\nbackground = \"#FDF6E3\"\n");
    EXPECT_EQ(readAlacrittyBackground(m_locations), kSolarizedLight);

    write("alacritty/alacritty.toml", "colors.primary.background = \"0x2E3440\"\n");
    EXPECT_EQ(readAlacrittyBackground(m_locations), kNord);
}

TEST_F(TerminalBackgroundTest, FootReadsTheColoursSectionAndItsIncludes)
{
    write("foot/theme.ini", "[colors]\nbackground=2e3440\n");
    write("foot/foot.ini", "font=monospace:size=10\ninclude=theme.ini\n[main]\n[colors]\nforeground=ffffff\n");
    EXPECT_EQ(readFootBackground(m_locations), kNord);

    // A background under [main] is ignored; the one under [colors] counts.
    write("foot/foot.ini", "[main]\nbackground=282a36\n[colors]\nbackground = fdf6e3\n");
    EXPECT_EQ(readFootBackground(m_locations), kSolarizedLight);
}

TEST_F(TerminalBackgroundTest, TerminalsAreAskedInOrderAndFailuresFallThrough)
{
    // Files are added from the last terminal asked to the first and stay in place, so a new valid
    // one must outrank those before it: foot, then alacritty, kitty and ghostty.
    EXPECT_EQ(readTerminalBackground(m_locations), std::nullopt);
    write("foot/foot.ini", "[colors]\nbackground=2e3440\n");
    EXPECT_EQ(readTerminalBackground(m_locations), kNord);
    write("alacritty/alacritty.toml", "[colors.primary]\nbackground = \"#282a36\"\n");
    EXPECT_EQ(readTerminalBackground(m_locations), kDracula);
    write("kitty/kitty.conf", "background #fdf6e3\n");
    EXPECT_EQ(readTerminalBackground(m_locations), kSolarizedLight);
    write("ghostty/config", "background = black\n");
    EXPECT_EQ(readTerminalBackground(m_locations), kSolarizedLight) << "a colour name falls through";
    write("ghostty/config", "background = 2E3440\n");
    EXPECT_EQ(readTerminalBackground(m_locations), kNord);
}

TEST_F(TerminalBackgroundTest, OnlyPlainNamesAndAbsolutePathsAreFollowed)
{
    const QString folder = QStringLiteral("/cfg");
    // The test makes none of these files: only the path is worked out. A plain name joins the
    // folder and a leading ~/ becomes the home folder.
    EXPECT_EQ(terminalConfigReference("theme.conf", folder, "/home/u"), "/cfg/theme.conf");
    EXPECT_EQ(terminalConfigReference("/etc/x.conf", folder, "/home/u"), "/etc/x.conf");
    EXPECT_EQ(terminalConfigReference("~/x.toml", folder, "/home/u"), "/home/u/x.toml");
    for (const char *refused : {"../../dev/zero", "sub/x.conf", ".", "..", ""})
        EXPECT_EQ(terminalConfigReference(refused, folder, "/home/u"), std::nullopt) << refused;
}

TEST_F(TerminalBackgroundTest, PipesDevicesAndHugeFilesAreNeverRead)
{
    const QString pipe = m_locations.home + "/pipe";
    ASSERT_TRUE(test::makePipe(pipe));
    // Opening a pipe without a writer would block and /dev/zero has no end, so both themes must be
    // turned down, which leaves the background line.
    write("ghostty/config", "theme = " + pipe.toUtf8() + "\ntheme = /dev/zero\nbackground = 282a36\n");
    write("kitty/kitty.conf", "include " + pipe.toUtf8() + "\n");
    const auto color = test::withoutWaitingOnPipes({pipe}, "the terminal readers",
                                                   [this] { return readTerminalBackground(m_locations); });
    EXPECT_EQ(color, kDracula);
    EXPECT_EQ(readTerminalConfigFile(pipe), std::nullopt);

    write("big.conf", QByteArray(1024 * 1024 + 1, ' '));
    EXPECT_EQ(readTerminalConfigFile(m_locations.configHome + "/big.conf"), std::nullopt);
    // A small regular file still reads, so the refusals above come from kind and size.
    EXPECT_TRUE(readTerminalConfigFile(m_locations.configHome + "/ghostty/config"));
}

TEST(TerminalConfigLines, SplitAtEveryLineBreakAndTrimBlanks)
{
    // Blank lines are dropped, so a carriage return with a line feed leaves no empty entry, while
    // the blanks inside "i = 1" stay.
    EXPECT_EQ(terminalConfigLines(u"a\r\nb\rc\vd\fe\u0085f\u2028g\u2029h\n\n \t i = 1 \t\n"),
              QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i = 1"}));
}

} // namespace
} // namespace qm
