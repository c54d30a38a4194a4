/*
 * Checks the visual building blocks of the history window: backgrounds, window chrome, tints,
 * symbols, headings, labels, banners and starting column widths. Colours are read from rendered
 * pixels or from the widgets' own accessors and compared with the current theme. The theme is
 * shared state of the fixture, so the point at which a test changes it, before or after building a
 * widget, decides what is being tested.
 */
#include "history_window_test_support.h"

#include "history/history_presentation.h"
#include "ui/history/history_backgrounds.h"
#include "ui/history/history_banner.h"
#include "ui/history/history_goal_row.h"
#include "ui/history/history_pills.h"
#include "ui/history/history_section_heading.h"
#include "ui/history/history_style.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/themed_window_chrome.h"
#include <QtWidgets/QSplitter>
#include "ui/theme/adobe_rgb_color.h"

#include <QtGui/QColorSpace>
#include <QtGui/QColorTransform>
#include <QtWidgets/QMainWindow>

#include <gtest/gtest.h>

namespace qm {
namespace {

class HistoryKitTest : public test::HistoryUiTest {};

TEST_F(HistoryKitTest, APaneBackgroundWithoutSurfaceIsTheBareCanvasOfTheTheme)
{
    // Each theme is paired with its expected canvas colour, and both panes are built after the
    // theme is selected.
    for (const auto &[themeID, canvas] : {std::pair{"codex-dark", QColor(0x11, 0x15, 0x1B)},
                                          std::pair{"codex-light", QColor(0xF2, 0xF4, 0xF7)}}) {
        theme().setSelectedThemeID(QString::fromLatin1(themeID));
        HistoryPaneBackground pane(0, theme());
        pane.resize(40, 40);
        // Sampled in the middle of the pane, away from any edge.
        EXPECT_EQ(test::grabbedColor(&pane, QPoint(20, 20)), canvas) << themeID;
        HistoryPaneBackground tinted(1, theme());
        tinted.resize(40, 40);
        EXPECT_NE(test::grabbedColor(&tinted, QPoint(20, 20)), canvas) << themeID << ": the surface lies over it";
    }
}

TEST_F(HistoryKitTest, TheChromeKeepsTheThemeOfItsCreationWhileTheRootViewFollowsTheTheme)
{
    theme().setSelectedThemeID(QStringLiteral("codex-dark"));
    QMainWindow window;
    // The main window takes ownership through setCentralWidget(), so the view is not deleted here.
    auto *view = new HistoryWindowView(modelDependencies(), theme());
    window.setCentralWidget(view);
    // The chrome takes its colours from the theme selected at this moment; the later switch to
    // codex-light must leave them alone.
    configureThemedWindowChrome(&window, theme());
    window.resize(900, 600);
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(17, 21, 27));
    // Under a dark theme the background has to be darker than the text on it, whatever the exact
    // text colour.
    EXPECT_LT(window.palette().color(QPalette::Window).lightness(),
              window.palette().color(QPalette::WindowText).lightness());
    // Between the columns the root view's canvas shows.
    const auto gap = [view] {
        // Handle 0 of a QSplitter is always hidden, so handle 1 is the first visible gap, between
        // the first two columns.
        return test::grabbedColor(view, view->splitter()->handle(1)->geometry().center());
    };
    EXPECT_EQ(gap(), QColor(17, 21, 27));

    theme().setSelectedThemeID(QStringLiteral("codex-light"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(17, 21, 27)) << "the window's own chrome stays";
    EXPECT_EQ(gap(), QColor(242, 244, 247)) << "the root view follows the theme";
}

TEST_F(HistoryKitTest, TheCodexTintIsTheAdobeRgbColourShownInSrgb)
{
    const QColor tint = HistoryStyle::codexTint();
    EXPECT_EQ(tint, adobeRgbColor(0x7A, 0x91, 0xFB));
    EXPECT_NE(tint, QColor(0x7A, 0x91, 0xFB)) << "converted, not read as sRGB";
    // Converts the tint back to Adobe RGB to show that the original components return. A tolerance
    // of 2 per channel allows for rounding on the way there and back.
    const QColor back = QColorSpace(QColorSpace::SRgb)
                            .transformationToColorSpace(QColorSpace(QColorSpace::AdobeRgb))
                            .map(tint);
    EXPECT_NEAR(back.red(), 0x7A, 2);
    EXPECT_NEAR(back.green(), 0x91, 2);
    EXPECT_NEAR(back.blue(), 0xFB, 2);
    for (const char *themeID : {"codex-light", "codex-dark"}) {
        theme().setSelectedThemeID(QString::fromLatin1(themeID));
        // The same tint is expected in a light and a dark theme: it is fixed, not taken from the
        // theme's palette.
        EXPECT_EQ(HistoryStyle::tint(HistoryTint::codexBlue, theme().current()), tint) << themeID;
    }
}

TEST_F(HistoryKitTest, EverySymbolTheWindowUsesHasAPicture)
{
    QStringList names{"arrow.clockwise", "magnifyingglass", "xmark.circle.fill", "tray", "sidebar.right",
                      "checkmark"};
    for (const HistoryActionKind kind : allHistoryActionKinds())
        names.append(symbolName(kind));
    // One entry has all six deltas set and the other has none set here, so the symbols of the
    // summaries for a busy and for a quiet span are both collected.
    HistoryTimelineEntry busy = test::historyEntry(test::uuid(1), now, 60);
    busy.commitDelta = busy.gitStatusDelta = busy.toolCallDelta = busy.agentTodoDelta = busy.goalDelta =
        busy.processChangeDelta = 1;
    for (const HistorySummaryToken &token : summaryTokens(busy) + summaryTokens(test::historyEntry(test::uuid(2), now, 60)))
        names.append(token.systemImage);
    for (const QString &name : names) {
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
        // A symbol can exist and still render as nothing, so the picture is drawn and searched for
        // at least one pixel that isn't fully transparent. The scan stops at the first one found.
        const QImage picture = SymbolIcon::pixmap(name, QSize(16, 16), Qt::red).toImage();
        bool drawn = false;
        for (int y = 0; y < 16 && !drawn; ++y)
            for (int x = 0; x < 16 && !drawn; ++x)
                drawn = picture.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(drawn) << name.toStdString();
    }
}

TEST_F(HistoryKitTest, HeadingsAreUpperCasedWithTrackingOnlyUnderUppercaseHeaders)
{
    HistorySectionHeading plain(QStringLiteral("Range"), 4, theme());
    EXPECT_EQ(plain.text(), u"Range");
    EXPECT_EQ(plain.displayedFont().letterSpacing(), 0);
    // The second constructor argument is the margin on the left and right; top and bottom stay 0.
    EXPECT_EQ(plain.contentsMargins(), QMargins(4, 0, 4, 0));
    theme().setUppercaseHeaders(true);
    HistorySectionHeading upper(QStringLiteral("Range"), 0, theme());
    EXPECT_EQ(upper.text(), u"RANGE");
    // Upper-casing affects just the displayed text. The accessible name keeps its spelling, so
    // assistive tools get the word as written.
    EXPECT_EQ(upper.accessibleName(), u"Range");
    EXPECT_NEAR(upper.displayedFont().letterSpacing(), 0.6, 0.01);
    EXPECT_EQ(upper.color(), theme().current().text3);
}

TEST_F(HistoryKitTest, ASingleLineLabelShrinksToItsLimitBeforeItIsCut)
{
    SingleLineLabel label(QStringLiteral("A heading that is rather long"));
    label.setTextFont(HistoryStyle::display(theme(), 10.5, QFont::Medium));
    label.setMinimumScale(0.7);
    const int natural = label.sizeHint().width();
    // 85 % of the natural width is above the minimum scale of 0.7, so a smaller font is enough to
    // fit the whole text.
    label.resize(int(natural * 0.85), label.sizeHint().height());
    EXPECT_EQ(label.displayedText(), label.text()) << "shrunk, not cut";
    // QFontInfo gives the size of the font really in use, a sound base for comparison even where
    // the requested font can't be matched exactly.
    EXPECT_LT(label.displayedFont().pointSizeF(), QFontInfo(label.textFont()).pointSizeF());
    // Half the width would need a scale of 0.5, below the limit of 0.7, so the font stops
    // shrinking there and the text ends in an ellipsis (U+2026).
    label.resize(natural / 2, label.sizeHint().height());
    EXPECT_TRUE(label.displayedText().endsWith(QChar(0x2026)));
    EXPECT_NEAR(label.displayedFont().pointSizeF() / QFontInfo(label.textFont()).pointSizeF(), 0.7, 0.03);
}

TEST_F(HistoryKitTest, BannersAndGoalsUseTheirFixedTints)
{
    HistoryBanner banner(theme());
    banner.setMessage(QStringLiteral("Exported 1 focus span to x.md."), false);
    EXPECT_EQ(banner.tintColor(), theme().current().green);
    // The second argument marks an error and alone picks the tint here, red instead of green.
    banner.setMessage(QStringLiteral("Export failed: denied"), true);
    EXPECT_EQ(banner.tintColor(), theme().current().red);
    EXPECT_EQ(banner.accessibleName(), u"Export failed: denied");

    // A tab or a line break starts a new word just as a space does and is kept as it is. Letters
    // after the first become lower case, so "ACTIVE" turns into "Active".
    struct Case { const char *status; const char *shown; };
    for (const Case c : {Case{"in progress", "In Progress"}, Case{"ACTIVE", "Active"}, Case{"done\tand\ndusted", "Done\tAnd\nDusted"}})
        EXPECT_EQ(HistoryGoalRow::capitalized(QString::fromLatin1(c.status)), QString::fromLatin1(c.shown));
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(HistoryColumns, StartAtTheirIdealWidthsAndGiveWayAtTheSidesFirst)
{
    struct Case {
        int available;
        QList<int> widths;
    };
    // At 1100 the columns are 50 short of their ideal 1150. The sides can give 250 - 220 = 30 and
    // 340 - 280 = 60, so they share the loss about 1 to 2: 16 and 34, leaving 234 and 306. At 1500
    // the widths add up to 1480, so 20 stay unassigned once the columns have stopped growing.
    const Case cases[] = {
        {1150, {250, 560, 340}}, // the ideal widths
        {958, {220, 458, 280}},  // the first window: the sides at their minimums
        {1100, {234, 560, 306}}, // the sides give way, in proportion to their room
        {818, {220, 318, 280}},  // the smallest window: the timeline gives way
        {1500, {300, 760, 420}}, // the timeline grows to its maximum, then the sides
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryWindowView::startingColumnWidths(c.available), c.widths) << c.available;
}

} // namespace
} // namespace qm
