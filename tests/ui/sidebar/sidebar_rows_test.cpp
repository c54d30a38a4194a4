/*
 * Drives the small widgets and helpers of the sidebar directly and checks what they expose: label
 * text, colours, sizes, parents and painted pixels. The fixture supplies a theme built on a
 * temporary folder and a plain window, and expected colours are mostly read back from that theme
 * rather than written as literals. Widgets that need a laid-out size go into the window and are
 * shown first; the others are queried straight after construction. The symbol check stands apart
 * from the fixture because it only asks whether named pictures exist.
 */
#include "ui/theme_test_support.h"

#include "ui/kit/hero_panel_style.h"
#include "ui/kit/info_row.h"
#include "ui/kit/magnitude_bar.h"
#include "ui/kit/module_action_pill.h"
#include "ui/kit/module_metadata_badge.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/status_card.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/task_row.h"
#include "ui/kit/text_fitting.h"
#include "ui/sidebar/sidebar_view_mode.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace qm {
namespace {

class SidebarRowsTest : public ::testing::Test {
protected:
    // Declaration order matters: the theme is built from this folder, so the folder must be
    // initialised first. Destruction runs backwards, so the window deletes its child rows while
    // the theme they were given still exists.
    QString folder = test::makeTempFolder(QStringLiteral("rows"));
    std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(folder));
    QWidget window;
};

TEST_F(SidebarRowsTest, InfoRowKeepsItsTitleColumnAndWrapsOrCutsItsValue)
{
    const QString value = QStringLiteral("a value long enough to need several lines in a narrow row of the sidebar, "
                                         "with more words after it");
    // The window is the parent and deletes both rows. The third argument is the line limit:
    // nullopt lets the value wrap in full, 1 cuts it to a single line.
    auto *open = new InfoRow(QStringLiteral("A title longer than the column"), value, std::nullopt, *theme, &window);
    auto *limited = new InfoRow(QStringLiteral("Path"), value, 1, *theme, &window);
    open->setGeometry(0, 0, 200, 100);
    limited->setGeometry(0, 100, 200, 30);
    window.show();
    // Pending show, resize and layout events must be delivered before column widths and cut text
    // can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(open->titleLabel()->width(), 62);
    EXPECT_EQ(limited->titleLabel()->width(), 62);
    EXPECT_EQ(open->valueLabel()->text(), value);
    EXPECT_TRUE(limited->valueLabel()->text().endsWith(QChar(0x2026)));
    // Cutting affects only the visible text; the whole value stays available as the accessible
    // name.
    EXPECT_EQ(limited->valueLabel()->accessibleName(), value);
    EXPECT_TRUE(open->valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);

    const QFont font = open->valueLabel()->font();
    EXPECT_EQ(elidedToLines(QStringLiteral("short"), font, 200, 1), QStringLiteral("short"));
    const QString two = elidedToLines(value, font, 120, 2);
    EXPECT_TRUE(two.endsWith(QChar(0x2026)));
    // Only the first ten characters are compared, because the end of the cut text is replaced by
    // an ellipsis.
    EXPECT_TRUE(value.startsWith(two.left(10)));
}

TEST_F(SidebarRowsTest, ScrollableIfNeededScrollsOnlyAboveItsThreshold)
{
    // Created without a parent; the list adopts it, so the test must not delete it.
    auto *content = new QWidget;
    content->setMinimumHeight(600);
    // Five items at a threshold of five still sit directly in the list; the sixth switches to a
    // scroll area capped at 200 pixels, well under the content's 600.
    ScrollableIfNeeded list(5, 5, 200, content, &window);
    EXPECT_FALSE(list.scrolls());
    EXPECT_EQ(content->parentWidget(), &list);
    list.setItemCount(6);
    // An assertion that stops the test, since the next lines dereference the scroller.
    ASSERT_TRUE(list.scrolls());
    EXPECT_EQ(list.scroller()->widget(), content);
    EXPECT_EQ(list.scroller()->maximumHeight(), 200);
    list.setItemCount(2);
    EXPECT_FALSE(list.scrolls());
    // Falling below the threshold moves the same content widget back out of the scroll area, so
    // the pointer stays valid through both switches.
    EXPECT_EQ(content->parentWidget(), &list);
}

TEST_F(SidebarRowsTest, TaskRowsShowPriorityCompletionAndCallTheirToggle)
{
    int toggles = 0;
    TaskItem task{QUuid::createUuid(), QStringLiteral("Ship it"), true, QStringLiteral("Today"), TaskPriority::high};
    TaskRow row(task, [&] { ++toggles; }, *theme);
    const ThemeDefinition &colours = theme->current();
    QColor paleGreen = colours.green;
    // The theme's own alpha is scaled, not replaced: an opaque green ends at 0.4.
    paleGreen.setAlphaF(paleGreen.alphaF() * 0.4f);
    // Completion wins over priority: this task is high, which shows red only while it is open.
    EXPECT_EQ(row.priorityBarColor(), paleGreen) << "done: not red";
    EXPECT_EQ(row.symbolName(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(row.symbolColor(), colours.green);
    EXPECT_TRUE(row.titleLabel()->font().strikeOut());
    EXPECT_EQ(row.titleLabel()->palette().color(QPalette::WindowText), colours.text3);
    EXPECT_EQ(row.detailLabel()->text(), QStringLiteral("High / Today"));
    row.click();
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(row.task().isCompleted) << "the row never changes the task";

    // The same row is reused, so the later checks also prove that the filled symbol and the
    // strikeout are undone once a task is open again.
    task.isCompleted = false;
    for (auto [priority, colour] : {std::pair{TaskPriority::low, colours.text3}, std::pair{TaskPriority::medium, colours.yellow},
                                    std::pair{TaskPriority::high, colours.red}}) {
        task.priority = priority;
        row.setTask(task);
        EXPECT_EQ(row.priorityBarColor(), colour) << taskPriorityLabel(priority).toStdString();
    }
    EXPECT_EQ(row.symbolName(), QStringLiteral("circle"));
    EXPECT_FALSE(row.titleLabel()->font().strikeOut());
    EXPECT_EQ(row.titleLabel()->font().weight(), QFont::Medium);
}

TEST_F(SidebarRowsTest, StatusTilesSubheadingsBarsPillsAndBadges)
{
    StatusCard card(StatusItem{QUuid::createUuid(), QStringLiteral("Sync"), QStringLiteral("2 min"),
                               QStringLiteral("icloud.fill"), StatusLevel::neutral},
                    *theme);
    // A neutral status is tinted blue.
    EXPECT_EQ(card.tint(), theme->current().blue);
    EXPECT_EQ(card.detailLabel()->text(), QStringLiteral("2 min"));

    ModuleSubheading hooks(QStringLiteral("Hooks"), 3, *theme);
    EXPECT_EQ(hooks.text(), QStringLiteral("Hooks (3)"));
    // The count carries its own leading space, so it can follow the title directly.
    EXPECT_EQ(hooks.countText(), QStringLiteral(" (3)"));

    // The fraction is held to 0 through 1 before scaling: -0.5 gives 0, 1.7 gives the full 200,
    // and 0.25 gives 200 * 0.25 = 50. NaN needs its own case because every ordered comparison with
    // it is false, so an ordinary clamp would let it through.
    EXPECT_EQ(magnitudeFillWidth(200, -0.5), 0);
    EXPECT_EQ(magnitudeFillWidth(200, 1.7), 200);
    EXPECT_EQ(magnitudeFillWidth(200, 0.25), 50);
    EXPECT_EQ(magnitudeFillWidth(200, std::nan("")), 0);
    MagnitudeBar bar(0.25, *theme);
    EXPECT_EQ(bar.height(), 4);

    int presses = 0;
    ModuleActionPill pill(QStringLiteral("Open"), [&] { ++presses; }, *theme);
    // Pressing the pill must not take keyboard focus from whatever holds it.
    EXPECT_EQ(pill.focusPolicy(), Qt::NoFocus);
    pill.click();
    EXPECT_EQ(presses, 1);
    ModuleMetadataBadge badge(QStringLiteral("main"), ThemeColor{ThemeColorRole::mint, 1}, *theme);
    EXPECT_EQ(badge.tint(), theme->current().mint);
    SidebarHairline hairline(*theme);
    EXPECT_EQ(hairline.height(), 7);
}

TEST(SidebarSymbols, EverySymbolTheSidebarDrawsHasAPicture)
{
    QStringList names{QStringLiteral("chevron.right"), QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle"),
                      QStringLiteral("list.bullet.rectangle"), QStringLiteral("icloud.fill"),
                      QStringLiteral("text.bubble.fill"), QStringLiteral("terminal.fill")};
    // The header, the panel controls, the tuck tab and the setup screen.
    for (const char *name :
         {"sparkles", "macwindow", "bolt.horizontal.circle.fill", "chevron.left.forwardslash.chevron.right", "terminal",
          "ellipsis", "globe", "paintpalette.fill", "magnifyingglass", "gear", "chevron.left", "chevron.up",
          "chevron.down", "hand.point.left.fill", "hand.point.right.fill", "hand.point.up.fill",
          "hand.point.down.fill", "hand.draw", "arrow.up.and.down", "arrow.down.right", "wrench.and.screwdriver.fill",
          "exclamationmark.triangle.fill", "xmark.circle.fill", "circle.dashed"})
        names.append(QString::fromLatin1(name));
    // Symbols of the view modes come from the mode list itself, so a mode added there is covered
    // without editing this test.
    for (SidebarViewMode mode : kAllSidebarViewModes)
        names.append(symbolName(mode));
    // Expectations do not stop the loop, so one run reports every missing name.
    for (const QString &name : names)
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
}

TEST_F(SidebarRowsTest, TheHeroPanelIsARoundedSurfaceWithAFaintInnerBorder)
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill, the alpha checks below would
    // read garbage.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        HeroPanelStyle::paint(painter, QRectF(0, 0, 60, 40), *theme);
    }
    const QColor surface = theme->current().surface;
    const QColor middle = image.pixelColor(30, 20);
    // The fill uses three quarters of the surface's alpha, so an opaque surface gives 0.75. The
    // tolerances here and on red absorb rounding from 8-bit premultiplied storage.
    EXPECT_NEAR(middle.alphaF(), surface.alphaF() * 0.75, 0.01);
    EXPECT_NEAR(middle.red(), surface.red(), 2);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners stay clear";
    EXPECT_NE(image.pixelColor(30, 0), middle) << "the border is drawn on the top edge";
}

} // namespace
} // namespace qm
