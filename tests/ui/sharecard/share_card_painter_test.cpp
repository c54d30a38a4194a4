/*
 * Tests the share card's drawing on two levels. Whole cards are rendered into images and compared
 * by size, opacity and pixels, while the text lines and bar sizes that ShareCardPanels works out
 * are compared exactly, with no painting at all. Most cards start from invented project summaries
 * that sampleModel passes through ShareCardModel::make, so the split into rows and a closing line
 * is exercised along with the drawing. The last test sends the launch demo snapshot down the same
 * path and pins its visible figures.
 */
#include "demo/sidebar_demo_mode_snapshot.h"
#include "history/share_card_model.h"
#include "support/scoped_locale.h"
#include "ui/sharecard/share_card_painter.h"
#include "ui/sharecard/share_card_palette.h"
#include "ui/sharecard/share_card_panels.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

const QTimeZone zone = QTimeZone::systemTimeZone();

GlobalProjectActivitySummary project(const QString &name, qint64 commits, double focus)
{
    GlobalProjectActivitySummary p;
    p.projectPath = u"/repos/"_s + name;
    p.projectName = name;
    p.commitsToday = commits;
    p.focusSecondsToday = focus;
    return p;
}

// Listed projects get commits falling from 5 and focus rising by ten minutes each: with listed = 5
// that is 5, 4, 3, 2, 1 commits and 600 to 3000 seconds. Keep listed at 5 or below, because a
// sixth project would have no commits and a seventh would have -1. The unlisted ones have neither
// commits nor focus; sampleModel(2, 1) shows its quiet project in the closing line rather than as
// a row.
ShareCardModel sampleModel(qsizetype listed, qsizetype unlisted)
{
    QList<GlobalProjectActivitySummary> projects;
    for (qsizetype i = 0; i < listed; ++i)
        projects.append(project(u"project-%1"_s.arg(i), 5 - i, 600.0 * double(i + 1)));
    for (qsizetype i = 0; i < unlisted; ++i)
        projects.append(project(u"quiet-%1"_s.arg(i), 0, 0));
    return ShareCardModel::make(projects, GlobalProjectDateRange::today, Date::now(), zone);
}

// Samples every seventh pixel of every seventh row to stay quick, so a see-through spot narrower
// than seven pixels can be missed. An image without pixels passes, which is why the caller also
// checks the size.
bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 7) {
        // Reading the row as QRgb needs a format of 32 bits per pixel.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 7) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// The largest difference of one colour channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // pixel() converts from whatever format the image has, so the two images may differ in
            // format. Alpha is not part of the comparison.
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST(ShareCardPainter, EveryStyleAndLayoutIsAnOpaqueCardOfTheExportSize)
{
    const ShareCardModel model = sampleModel(5, 3);
    const ShareCardPalette palettes[] = {ShareCardPalette::brand(), ShareCardPalette::glassDark(),
                                         ShareCardPalette::glassLight(), ShareCardPalette::fromCurrentTheme()};
    for (const ShareCardPalette &palette : palettes) {
        for (ShareCardLayout layout : allShareCardLayouts()) {
            const QImage image = renderShareCard(model, palette, layout);
            EXPECT_EQ(image.size(), QSize(1080, 1350));
            // A ratio of 1 keeps the exported size the same on a high-density screen.
            EXPECT_EQ(image.devicePixelRatio(), 1);
            EXPECT_TRUE(isOpaque(image)) << rawValue(layout).toStdString();
        }
    }
    // The loop above would also pass if the layout argument were ignored; this comparison shows
    // that it changes the picture.
    EXPECT_NE(renderShareCard(model, ShareCardPalette::brand(), ShareCardLayout::summary),
              renderShareCard(model, ShareCardPalette::brand(), ShareCardLayout::topRepositories));
}

TEST(ShareCardPainter, AMissingLogoLeavesTheWordmarkInItsPlace)
{
    const ShareCardModel model = sampleModel(1, 0);
    QImage withLogo(shareCardSize, QImage::Format_RGB32);
    QImage withWordmark(shareCardSize, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is read further down; a QPainter must
        // be finished before its image is copied or compared.
        QPainter painter(&withLogo);
        paintShareCard(painter, model, ShareCardPalette::brand(), ShareCardLayout::summary);
    }
    {
        QPainter painter(&withWordmark);
        paintShareCard(painter, model, ShareCardPalette::brand(), ShareCardLayout::summary, ShareCardLogo::wordmark);
    }
    // The two regions leave a gap: the logo area ends above y = 128 and the lower one starts at y
    // = 200 and reaches the bottom edge at 1350. Changes between them are not looked at.
    const QRect logoArea(72, 68, 270, 60);
    EXPECT_NE(withLogo.copy(logoArea), withWordmark.copy(logoArea));
    const QRect belowHeader(0, 200, 1080, 1150);
    EXPECT_LE(largestDifference(withLogo.copy(belowHeader), withWordmark.copy(belowHeader)), 8)
        << "the card otherwise looks the same (but for a glyph's anti-aliasing)";
    // The wordmark is text1 on the dark card.
    const QColor text1 = ShareCardPalette::brand().text1;
    // Only pixels that a letter covers completely carry the exact text colour, as its edges blend
    // into the background. One such pixel is enough, so the search stops there.
    bool found = false;
    for (int y = logoArea.top(); y < logoArea.bottom() && !found; ++y) {
        for (int x = logoArea.left(); x < logoArea.right() && !found; ++x)
            found = QColor(withWordmark.pixel(x, y)) == text1;
    }
    EXPECT_TRUE(found);
}

TEST(ShareCardPainter, FiguresKeepTheirSignsAndStayOnOneLine)
{
    const ShareCardPalette &palette = ShareCardPalette::brand();
    ShareCardModel model = sampleModel(0, 0);
    // Without any project both totals are zero and still carry a sign. The second sign is the true
    // minus U+2212, not a hyphen.
    EXPECT_EQ(ShareCardPanels::heroLinesValue(model, palette).text(), u"+0 / \u22120");

    model.commits = 123456789012;
    const ShareCardTextLine figure(QString::number(model.commits), shareCardFont(82, QFont::ExtraBold), palette.text1);
    // Six tenths of the natural width lies between full size and the 0.5 limit, so shrinking alone
    // must be enough. The smallest allowed font is 82 * 0.5 = 41 pixels.
    const double room = figure.width() * 0.6;
    const ShareCardTextLine fitted = figure.fitted(room, 0.5);
    EXPECT_EQ(fitted.text(), u"123456789012") << "shrunk, not cut, while half its size fits";
    EXPECT_LE(fitted.width(), room);
    EXPECT_GE(fitted.runs().first().font.pixelSize(), 41);

    // In a hero cell (a quarter of the row less its padding) twelve digits do not fit
    // at half size: they stay on one line, cut.
    const double cell = (936 - 3) / 4.0 - 20;
    const ShareCardTextLine tooLong = figure.fitted(cell, 0.5);
    EXPECT_LE(tooLong.width(), cell);
    EXPECT_EQ(tooLong.runs().first().font.pixelSize(), 41);
    EXPECT_TRUE(tooLong.text().endsWith(QChar(0x2026))) << "cut with an ellipsis past half its size";
}

TEST(ShareCardPainter, HeatBarsAndFocusBarsScaleWithTheirShare)
{
    // One commit out of ten gets about a third of full opacity instead of a tenth, so a quiet hour
    // can still be seen. Zero does not follow that curve but drops straight to 0.
    EXPECT_NEAR(ShareCardPanels::heatBarOpacity(1, 10), 0.352, 1e-9);
    EXPECT_EQ(ShareCardPanels::heatBarOpacity(10, 10), 1);
    EXPECT_EQ(ShareCardPanels::heatBarOpacity(0, 10), 0) << "an empty bar takes the empty colour";
    // An empty day has a peak of 0, which must not end in a division by zero.
    EXPECT_EQ(ShareCardPanels::heatBarOpacity(0, 0), 0);

    EXPECT_EQ(ShareCardPanels::focusBarWidth(800, 3600, 3600), 800);
    // Half of the longest focus gives half of the track: 800 * 1800 / 3600 = 400.
    EXPECT_EQ(ShareCardPanels::focusBarWidth(800, 1800, 3600), 400);
    EXPECT_EQ(ShareCardPanels::focusBarWidth(800, 0, 0), 0) << "no focus anywhere: empty tracks";
    // A negative focus time is held at zero, so a bar never gets a negative width.
    EXPECT_EQ(ShareCardPanels::focusBarWidth(800, -5, 3600), 0);
}

TEST(ShareCardPainter, TheClosingLineAndTheLastRule)
{
    const ShareCardPalette &palette = ShareCardPalette::brand();
    const ShareCardModel one = sampleModel(2, 1);
    const auto closing = ShareCardPanels::closingLine(one, palette);
    // The closing line is optional, and the test must stop here before reading through an empty
    // one.
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->first.text(), u"+ 1 more project");
    EXPECT_EQ(closing->second.text(), u"0m focused");
    // Row 1 is the last of the two rows, yet it gets a rule because the closing line follows it.
    // Without a closing line, as checked below, the same row has none.
    EXPECT_TRUE(ShareCardPanels::hasRuleUnder(one, 1));
    EXPECT_EQ(ShareCardPanels::closingLine(sampleModel(2, 2), palette)->first.text(), u"+ 2 more projects");

    const ShareCardModel none = sampleModel(2, 0);
    EXPECT_FALSE(ShareCardPanels::closingLine(none, palette));
    EXPECT_TRUE(ShareCardPanels::hasRuleUnder(none, 0));
    EXPECT_FALSE(ShareCardPanels::hasRuleUnder(none, 1)) << "no rule under the last row";

    ShareCardProjectRow row;
    row.commits = 1;
    EXPECT_EQ(ShareCardPanels::commitsLine(row, palette).text(), u"1 commit");
    EXPECT_EQ(ShareCardPanels::commitsLine(row, palette).runs().first().color, palette.accent);
    row.commits = 0;
    // The colour depends on the count: the accent for at least the one commit above, the faint
    // text3 for none.
    EXPECT_EQ(ShareCardPanels::commitsLine(row, palette).runs().first().color, palette.text3);
    EXPECT_FALSE(ShareCardPanels::changesLine(row, palette));
    // With no changed lines, the dirty files alone are enough to bring the changes line back.
    row.dirtyFileCount = 3;
    EXPECT_EQ(ShareCardPanels::changesLine(row, palette)->text(), u"3 dirty");
}

TEST(ShareCardPainter, TheLaunchDemoCard)
{
    // The strings below are in English with US formatting, so the test must not depend on the
    // machine's locale.
    const test::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The snapshot and the model share one date; taking it twice could put them on different days
    // around midnight.
    const Date now = Date::now();
    const SidebarDemoModeSnapshot demo = demoModeSnapshot(SidebarDemoModeScenario::launch, now);
    const ShareCardModel model =
        ShareCardModel::make(demo.globalProjectActivities, GlobalProjectDateRange::today, now, zone);
    const ShareCardPalette &palette = ShareCardPalette::brand();
    EXPECT_EQ(model.commits, 12);
    EXPECT_EQ(model.projectCount, 6);
    EXPECT_EQ(ShareCardPanels::heroLinesValue(model, palette).text(), u"+1052 / \u2212156");
    EXPECT_EQ(ShareCardModel::focusDurationLabel(model.focusSeconds), u"6h 00m");
    QStringList names;
    for (const ShareCardProjectRow &row : model.rows)
        names.append(row.name);
    EXPECT_EQ(names, QStringList({u"api-gateway"_s, u"launch-console"_s, u"marketing-site"_s, u"mobile-shell"_s,
                                  u"metrics-pipeline"_s}));
    // Six projects make five rows, and the sixth goes into the closing line. The assertion also
    // guards first() and last(), which need a list that is not empty.
    ASSERT_EQ(model.rows.size(), 5);
    const ShareCardProjectRow &first = model.rows.first();
    EXPECT_EQ(ShareCardPanels::commitsLine(first, palette).text(), u"4 commits");
    EXPECT_EQ(ShareCardPanels::changesLine(first, palette)->text(), u"+331 / \u221258");
    EXPECT_EQ(ShareCardPanels::badgeLine(first, palette).text(), u"1h 30m");
    const ShareCardProjectRow &last = model.rows.last();
    EXPECT_EQ(ShareCardPanels::commitsLine(last, palette).text(), u"1 commit");
    EXPECT_EQ(ShareCardPanels::changesLine(last, palette)->text(), u"+142 / \u22120");
    EXPECT_EQ(ShareCardPanels::badgeLine(last, palette).text(), u"45m");
    const auto closing = ShareCardPanels::closingLine(model, palette);
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->first.text(), u"+ 1 more project");
    // This is the focus time of the one project left out of the rows, not the card's total of six
    // hours.
    EXPECT_EQ(closing->second.text(), u"30m focused");
    EXPECT_EQ(ShareCardPanels::heatTitleLine(false, model, palette).text(), u"Commits by hour \u00B7 12 total");
    const ShareCardTextLine header = ShareCardPanels::headerDateLine(model, palette);
    EXPECT_TRUE(header.text().endsWith(u" \u2014 Today in code")) << header.text().toStdString();
    EXPECT_EQ(header.runs().first().color, palette.accent);
}

} // namespace
} // namespace qm
