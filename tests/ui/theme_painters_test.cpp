/*
 * Renders the theme's painters into small off-screen images and samples single pixels, and checks
 * the fonts and status colours that the same theme code hands out. The painters, fonts and colours
 * take the manager as an argument, so a test selects a theme or changes a setting and then asks
 * again. Solid themes can be compared with exact colours; glass results are compared by opacity
 * and relative lightness.
 */
#include "ui/theme/theme.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/font_size.h"

#include "models/sidebar_dashboard_models.h"
#include "models/tmux_models.h"
#include "support/test_files.h"
#include "theme_test_support.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Keeps one manager for the test, so changes to its settings carry over from one check to the next
// within that test.
class ThemePaintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("painters"))));
    }
    void select(const QString &id) { m_manager->setSelectedThemeID(id); }

    using Painter = void (*)(QPainter &, const QRectF &, const ThemeManager &);
    QImage paint(Painter painter, QSize size = QSize(64, 64)) const
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels. Clearing it first makes alpha 0 mean that the painter
        // left the pixel alone, which the corner checks rely on.
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter(p, QRectF(QPointF(0, 0), size), *m_manager);
        return image;
    }

    std::unique_ptr<ThemeManager> m_manager;
};

TEST_F(ThemePaintersTest, SolidThemesPaintTheirBackgroundAndSurfaceExactly)
{
    select(QStringLiteral("nord"));
    EXPECT_EQ(paint(Theme::panelBackground).pixelColor(10, 10), QColor(46, 52, 64));
    EXPECT_EQ(paint(Theme::sidebarUnifiedBackground).pixelColor(10, 10), QColor(46, 52, 64));
    const QImage card = paint(Theme::cardFill);
    EXPECT_EQ(card.pixelColor(32, 32), ThemeCatalog::find(u"nord")->surface);
    // The card is rounded, so the outermost pixel at each corner stays unpainted.
    for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)})
        EXPECT_EQ(card.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
}

TEST_F(ThemePaintersTest, GlassPanelsAreOpaqueTintsAndDarkGlassDeepensTheWholePanel)
{
    // Both painters must cover the panel fully, even for a glass theme. The unified one is darker
    // here, whereas in the light glass theme below the two give the same colour.
    select(QStringLiteral("thick-glass-dark"));
    const QColor panel = paint(Theme::panelBackground).pixelColor(10, 10);
    const QColor unified = paint(Theme::sidebarUnifiedBackground).pixelColor(10, 10);
    EXPECT_EQ(panel.alpha(), 255);
    EXPECT_EQ(unified.alpha(), 255);
    EXPECT_NE(panel, unified);
    EXPECT_LT(unified.lightness(), panel.lightness()) << "a wash of the black background";

    select(QStringLiteral("glass-light"));
    EXPECT_EQ(paint(Theme::panelBackground).pixelColor(10, 10),
              paint(Theme::sidebarUnifiedBackground).pixelColor(10, 10));
    const QImage card = paint(Theme::cardFill);
    // Strictly between 0 and 255: the card is drawn, but what lies beneath it still shows.
    EXPECT_GT(card.pixelColor(32, 32).alpha(), 0);
    EXPECT_LT(card.pixelColor(32, 32).alpha(), 255) << "a glass card lets the panel show through";
    EXPECT_EQ(card.pixelColor(0, 0).alpha(), 0);
}

TEST_F(ThemePaintersTest, FontsScaleWithTheBaseSizeUnlessAScaleIsGiven)
{
    // Without an explicit scale a size is multiplied by the base size over 11, so 11 becomes 11 *
    // 15 / 11 = 15. Passing 1.0 bypasses that and keeps 11.
    EXPECT_DOUBLE_EQ(fontSize(Theme::displayFont(11, QFont::Normal, {}, *m_manager)), 15);
    EXPECT_DOUBLE_EQ(fontSize(Theme::displayFont(11, QFont::Normal, 1.0, *m_manager)), 11);
    // QFontInfo reports the font that was actually matched, not the one requested, so these checks
    // need the named families to be available to the test program.
    EXPECT_EQ(QFontInfo(Theme::displayFont(11, QFont::Normal, {}, *m_manager)).family(), u"Inter");
    const QFont mono = Theme::configuredMonospaceFont(11, QFont::Bold, {}, *m_manager);
    EXPECT_EQ(QFontInfo(mono).family(), u"JetBrains Mono");
    EXPECT_EQ(mono.weight(), QFont::Bold);

    // With a base of 11 the factor is 1. Back at 15, a size of 10 becomes 10 * 15 / 11 = 13.64.
    m_manager->setFontSize(11);
    EXPECT_DOUBLE_EQ(fontSize(Theme::displayFont(11, QFont::Normal, {}, *m_manager)), 11);
    m_manager->setFontSize(15);
    EXPECT_NEAR(fontSize(Theme::displayFont(10, QFont::Normal, {}, *m_manager)), 13.64, 0.01);

    m_manager->setDisplayFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(QFontInfo(Theme::displayFont(11, QFont::Normal, {}, *m_manager)).family(), u"DejaVu Serif");
}

// Whole and fractional sizes are drawn at one scale, whatever the logical DPI: their
// design size at 96 dpi, half as large again at 144.
TEST_F(ThemePaintersTest, WholeAndFractionalSizesFollowTheLogicalDpiAlike)
{
    // QImage takes its resolution in dots per metre, and an inch is 0.0254 m, so 96 dpi becomes
    // 3780 after rounding.
    const auto device = [](int dpi) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        return image;
    };
    const QImage at96 = device(96);
    const QImage at144 = device(144);
    // Guards the conversion above: if rounding shifted the DPI, the size checks below would fail
    // for the wrong reason.
    ASSERT_EQ(at96.logicalDpiY(), 96);
    ASSERT_EQ(at144.logicalDpiY(), 144);
    for (const double size : {11.0, 9.46, 15.0, 13.64}) {
        const QFont font = Theme::displayFont(size, QFont::Normal, 1.0, *m_manager);
        // A point is 1/72 inch, so points * dpi / 72 gives pixels. Size 11 is 8.25 points: 11
        // pixels at 96 dpi and 16.5 at 144. Setting the font in pixels would lose this growth.
        EXPECT_NEAR(QFont(font, &at96).pointSizeF() * 96 / 72, size, 0.01) << size;
        EXPECT_NEAR(QFont(font, &at144).pointSizeF() * 144 / 72, size * 1.5, 0.01) << size;
        // Hinting rounds a font's metrics to whole pixels: the text measures about as much larger.
        EXPECT_NEAR(QFontMetricsF(font, &at144).height() / QFontMetricsF(font, &at96).height(), 1.5, 0.1) << size;
    }
}

TEST_F(ThemePaintersTest, StatusAndGitColoursComeFromTheTheme)
{
    select(QStringLiteral("nord"));
    const ThemeDefinition &nord = *ThemeCatalog::find(u"nord");
    EXPECT_EQ(Theme::statusColor(StatusLevel::good, *m_manager), nord.green);
    EXPECT_EQ(Theme::statusColor(StatusLevel::warning, *m_manager), nord.yellow);
    EXPECT_EQ(Theme::statusColor(StatusLevel::critical, *m_manager), nord.red);
    EXPECT_EQ(Theme::statusColor(StatusLevel::neutral, *m_manager), nord.blue);
    EXPECT_EQ(Theme::gitStatusColor(GitFileStatus::modified, *m_manager), nord.yellow);
    // Added and staged files share one colour, so the two cannot be told apart by colour alone.
    EXPECT_EQ(Theme::gitStatusColor(GitFileStatus::added, *m_manager),
              Theme::gitStatusColor(GitFileStatus::staged, *m_manager));
    EXPECT_EQ(Theme::gitStatusColor(GitFileStatus::renamed, *m_manager), nord.blue);
    // Taken before the switch to another theme: this colour has to be the same under both, unlike
    // those read from the palette.
    const QColor untracked = Theme::gitStatusColor(GitFileStatus::untracked, *m_manager);
    select(QStringLiteral("dracula"));
    EXPECT_EQ(Theme::gitStatusColor(GitFileStatus::untracked, *m_manager), untracked);
}

} // namespace
} // namespace qm
