/*
 * Checks how sidebar buttons paint and how overlay scrollers behave, on real widgets and with a
 * theme manager the tests can switch. The button tests grab a widget, pick single pixels and
 * compare them with colours that over() blends from the theme. The scroller tests put a chrome on
 * a scroll area with more rows than fit, then drive it through flags, sent events and the scroll
 * bar's value. Both kinds share a fixture that starts from the nord theme.
 */
#include "ui/kit/sidebar_action_button_style.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_overlay_scroller.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/theme/theme_catalog.h"

#include "support/event_loop_wait.h"
#include "support/test_files.h"
#include "theme_test_support.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace qm {
namespace {

// `top` at `opacity` over the opaque `bottom`.
QColor over(const QColor &top, double opacity, const QColor &bottom)
{
    // The colour's own alpha and the opacity multiply. Red at 0.5 over (46, 52, 64) comes to about
    // (151, 26, 32).
    const double a = top.alphaF() * opacity;
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

void expectNear(const QColor &actual, const QColor &expected, const char *what)
{
    // Two steps per channel leave room for rounding; alpha is not compared.
    EXPECT_LE(std::abs(actual.red() - expected.red()), 2) << what;
    EXPECT_LE(std::abs(actual.green() - expected.green()), 2) << what;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), 2) << what;
}

class SidebarStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = test::makeThemeManager(test::themeEnvironment(test::makeTempFolder(QStringLiteral("styles"))));
        m_manager->setSelectedThemeID(QStringLiteral("nord"));
    }
    const ThemeDefinition &theme() const { return m_manager->current(); }

    std::unique_ptr<ThemeManager> m_manager;
};

TEST_F(SidebarStylesTest, ActionButtonsPadTheirLabelOnTheThemesFill)
{
    // Declared before the buttons that use them by pointer, so the styles are destroyed after
    // them.
    SidebarActionButtonStyle plainStyle(false, *m_manager);
    SidebarActionButtonStyle prominentStyle(true, *m_manager);
    QPushButton plain(QStringLiteral("Run"));
    SidebarActionButtonStyle::apply(&plain, &plainStyle);
    QPushButton prominent(QStringLiteral("Run"));
    SidebarActionButtonStyle::apply(&prominent, &prominentStyle);
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);

    // The same label under the plain style gives the base size, whatever the font; the padding
    // adds 18 across and 10 down.
    QPushButton reference(QStringLiteral("Run"));
    reference.setStyle(SidebarButtonStyle::shared());
    EXPECT_EQ(plain.sizeHint(), reference.sizeHint() + QSize(18, 10));

    for (QPushButton *button : {&plain, &prominent})
        button->resize(80, 30);
    const QColor window = QColor(46, 52, 64);
    // Left of the label, inside the rounded shape.
    const QPoint fill(4, 15);
    expectNear(plain.grab().toImage().pixelColor(fill), over(theme().surface, 0.8, window), "plain");
    expectNear(prominent.grab().toImage().pixelColor(fill), over(theme().blue, 0.15, window), "prominent");
    // Middle of the top edge, away from the rounded corners. The border lies on top of the fill,
    // so the expected colour blends blue twice.
    const QColor border = prominent.grab().toImage().pixelColor(40, 0);
    expectNear(border, over(theme().blue, 0.28, over(theme().blue, 0.15, window)), "prominent border");

    // Pressing multiplies the fill's opacity by 0.72, so surface ends at 0.8 * 0.72 = 0.576.
    plain.setDown(true);
    expectNear(plain.grab().toImage().pixelColor(fill), over(theme().surface, 0.8 * 0.72, window), "pressed");

    // The style is not applied again: the next paint has to pick up the new theme. The button is
    // released first, so the opacity is back at 0.8.
    m_manager->setSelectedThemeID(QStringLiteral("dracula"));
    plain.setDown(false);
    expectNear(plain.grab().toImage().pixelColor(fill),
               over(ThemeCatalog::find(u"dracula")->surface, 0.8, ThemeCatalog::find(u"dracula")->background),
               "after a theme change");
}

TEST_F(SidebarStylesTest, PlainButtonsDrawOnlyTheirLabelAtHalfOpacityWhilePressed)
{
    // A solid icon makes the label's colour known: 16 by 16, centred in 40 by 24, it covers (20,
    // 12) but not (2, 2).
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPushButton button;
    button.setIcon(red);
    SidebarButtonStyle::apply(&button);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    button.resize(40, 24);
    const QColor window(46, 52, 64);
    expectNear(button.grab().toImage().pixelColor(2, 2), window, "no bevel");
    expectNear(button.grab().toImage().pixelColor(20, 12), QColor(Qt::red), "label");
    button.setDown(true);
    expectNear(button.grab().toImage().pixelColor(20, 12), over(QColor(Qt::red), 0.5, window), "pressed label");
}

class ScrollChromeTest : public SidebarStylesTest {
protected:
    void SetUp() override
    {
        SidebarStylesTest::SetUp();
        // Forty rows need far more than the 120 pixels of height, so there is something to scroll
        // down.
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        for (int i = 0; i < 40; ++i)
            layout->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        m_area.setWidget(content);
        m_area.setWidgetResizable(true);
        m_area.resize(200, 120);
        // Away from the pointer, which rests at the origin.
        m_area.move(400, 400);
        m_area.show();
    }
    // Applying again to the same content returns the same chrome with the new flags, so the tests
    // also call this to change them.
    SidebarScrollViewChrome *chrome(bool always, bool shows)
    {
        return SidebarScrollViewChrome::apply(m_area.widget(), always, shows, *m_manager);
    }
    bool verticalShown(SidebarScrollViewChrome *chrome) const { return !chrome->verticalScroller()->isHidden(); }

    // Destroyed before the base's m_manager, which the chrome is given by reference.
    QScrollArea m_area;
};

TEST_F(ScrollChromeTest, ScrollerAlphaFollowsTheThemeInForce)
{
    const std::pair<QString, double> cases[] = {
        {"thick-glass-dark", 0.58}, {"nord", 0.66}, {"glass-light", 0.44}, {"codex-light", 0.52}};
    // Applied once; the alpha has to follow the later theme changes by itself.
    SidebarScrollViewChrome *c = chrome(true, true);
    for (const auto &[id, alpha] : cases) {
        m_manager->setSelectedThemeID(id);
        EXPECT_DOUBLE_EQ(c->scrollerAlpha(), alpha) << id.toStdString();
        EXPECT_DOUBLE_EQ(c->verticalScroller()->scrollerAlpha(), alpha) << id.toStdString();
    }
}

TEST_F(ScrollChromeTest, ScrollersShowAsTheFlagsSay)
{
    SidebarScrollViewChrome *c = chrome(true, false);
    EXPECT_EQ(c, chrome(true, false)) << "applied once per scroll area";
    EXPECT_FALSE(verticalShown(c));
    EXPECT_TRUE(c->autohidesScrollers());
    EXPECT_EQ(c->scrollerAlpha(), 0);

    chrome(true, true);
    EXPECT_FALSE(c->autohidesScrollers());
    EXPECT_TRUE(verticalShown(c));
    EXPECT_FALSE(!c->horizontalScroller()->isHidden()) << "nothing to scroll sideways";
    // Qt's own bars are off, yet the scroll bar object still holds the position, which the tests
    // below read and set.
    EXPECT_EQ(m_area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(m_area.frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(m_area.viewport()->autoFillBackground() || m_area.widget()->autoFillBackground());
    EXPECT_EQ(m_area.widget()->contentsMargins(), QMargins(0, 4, 0, 4));
    // QRect::right() is left + width - 1, hence the extra 1 in an area 200 wide.
    EXPECT_EQ(c->verticalScroller()->geometry().right(), 200 - 1 - SidebarScrollViewChrome::trailingInset);
}

TEST_F(ScrollChromeTest, AutoHiddenScrollersShowAfterScrollingThenHideAgain)
{
    SidebarScrollViewChrome *c = chrome(false, true);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&m_area, &enter);
    EXPECT_TRUE(verticalShown(c)) << "shown while the pointer is over the view";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&m_area, &leave);
    EXPECT_FALSE(verticalShown(c));

    // With the pointer gone, the change of position is what shows the scroller; the last check
    // waits for it to hide without further input.
    m_area.verticalScrollBar()->setValue(30);
    EXPECT_TRUE(verticalShown(c));
    EXPECT_GT(c->verticalScroller()->knobRect().top(), 0);
    EXPECT_TRUE(test::processEventsUntil([&] { return !verticalShown(c); }));
}

TEST_F(ScrollChromeTest, DraggingTheKnobScrollsTheArea)
{
    SidebarScrollViewChrome *c = chrome(true, true);
    SidebarOverlayScroller *scroller = c->verticalScroller();
    const QPointF knob = scroller->knobRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, knob, scroller->mapToGlobal(knob), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(scroller, &press);
    // The drag ends at the scroller's bottom edge, further than the knob's centre can go, so the
    // value must stop at the maximum.
    const QPointF end(knob.x(), scroller->height());
    // No button changes during a move, so the event's button is NoButton while the held left one
    // is passed in buttons.
    QMouseEvent move(QEvent::MouseMove, end, scroller->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(scroller, &move);
    EXPECT_EQ(m_area.verticalScrollBar()->value(), m_area.verticalScrollBar()->maximum());
}

TEST(ScrollChrome, DoesNothingOutsideAScrollArea)
{
    QWidget lonely;
    // Looking up the chrome gives null and must not create one on the way.
    EXPECT_EQ(sidebarScrollViewChrome(&lonely), nullptr);
    EXPECT_TRUE(lonely.findChildren<QObject *>().isEmpty());
}

} // namespace
} // namespace qm
