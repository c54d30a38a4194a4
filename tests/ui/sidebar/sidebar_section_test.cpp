/*
 * Drives a SidebarSection card through its public calls and checks padding, body building, the
 * header line, fonts, label widths and the header menu. The fixture owns a theme manager and a
 * window; card() puts a section into that window and shows it, then a test changes the theme, the
 * section or the environment and reads the result from the header's child widgets. Theme changes
 * are read after settle() has run the pending events, while calls on the section itself are
 * checked at once. The builds counter is shared by the fixture's body builder and the builders
 * that single tests install.
 */
#include "ui/theme_test_support.h"
#include "ui/view_grabs.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace qm {
namespace {

// QFont reports a pixel size of -1 when it was set in points, so the point size is converted at 96
// dots per inch: 8.25 pt gives 8.25 * 96 / 72 = 11 px.
double pixels(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

class SidebarSectionTest : public ::testing::Test {
protected:
    QString folder = test::makeTempFolder(QStringLiteral("section"));
    std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(folder));

    // A card in a shown window of `width`, with a body that counts its builds.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Goes up once for each body built, which lets a test tell a body that was never built from
    // one that was built and dropped.
    int builds = 0;

    // The window owns the section, so a test must not delete it. A visible, expanded card has
    // built its body by the time this returns, and builds is then 1.
    SidebarSection *card(const QString &title, int width = 300)
    {
        auto *section = new SidebarSection(title, *theme, window.get());
        section->setBodyBuilder([this] {
            ++builds;
            auto *body = new QLabel(QStringLiteral("body"));
            body->setObjectName(QStringLiteral("body"));
            return body;
        });
        window->resize(width, 200);
        // The window has no layout of its own, so the section gets its place and height by hand.
        section->setGeometry(0, 0, width, section->sizeHint().height());
        window->show();
        QCoreApplication::processEvents();
        return section;
    }
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(SidebarSectionTest, PaddingSpacingAndInsetFollowTheCardBackground)
{
    SidebarSection *section = card(QStringLiteral("Git Status"));
    EXPECT_EQ(section->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(section->layout()->spacing(), 10);
    section->resize(300, section->sizeHint().height());
    settle();
    // The title's x is counted from the header's left edge. With the card background on, the 12
    // points of padding replace this inset and x becomes 0.
    EXPECT_EQ(section->header()->titleElement()->x(), 2) << "flush header, inset 2";

    theme->setModuleBgEnabled(true);
    settle();
    EXPECT_EQ(section->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
    EXPECT_EQ(section->header()->titleElement()->x(), 0);

    section->setCollapseToggle([] {});
    section->setCollapsed(true);
    // Read without settle(): collapsing has to change the layout within the call. The spacing goes
    // from 10 to 0 because no body is left below the header to keep apart.
    EXPECT_EQ(section->layout()->spacing(), 0);
    EXPECT_EQ(section->layout()->contentsMargins(), QMargins(12, 12, 12, 12)) << "a collapsed card keeps its padding";
    test::saveGrabIfFailed(window.get(), QStringLiteral("section-padding"));
}

TEST_F(SidebarSectionTest, ACollapsedCardBuildsNoBodyAndTheToggleIsTheOwners)
{
    int toggles = 0;
    SidebarSection *section = card(QStringLiteral("Files"));
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(section->header()->chevron()->isVisibleTo(section)) << "no toggle, no chevron";
    // A click with no toggle set must do nothing, and must not crash on an empty callback.
    QTest::mouseClick(section->header()->titleElement(), Qt::LeftButton);
    EXPECT_EQ(toggles, 0);

    section->setCollapseToggle([&] { ++toggles; });
    EXPECT_TRUE(section->header()->chevron()->isVisibleTo(section));
    QTest::mouseClick(section->header()->titleElement(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(section->isCollapsed()) << "the card only reports the click";

    section->setCollapsed(true);
    // processEvents() leaves deferred deletions alone outside a running event loop, so they are
    // flushed here. Otherwise findChild() below could still meet a body that is waiting to be
    // deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(section->body(), nullptr);
    EXPECT_EQ(section->findChild<QLabel *>(QStringLiteral("body")), nullptr);
    // Replacing the builder while collapsed just stores it. Expanding then runs the new builder
    // once, which takes the count from 1 to 2.
    section->setBodyBuilder([this] {
        ++builds;
        return new QLabel;
    });
    EXPECT_EQ(builds, 1) << "a collapsed card builds no body";
    section->setCollapsed(false);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(section->body(), nullptr);

    // A hidden card builds its body when first shown.
    auto *hidden = new SidebarSection(QStringLiteral("Later"), *theme, window.get());
    // Hidden before it gets a builder, so that setBodyBuilder() finds a card that is expanded but
    // not visible.
    hidden->hide();
    hidden->setBodyBuilder([this] {
        ++builds;
        return new QLabel;
    });
    EXPECT_EQ(builds, 2);
    hidden->show();
    EXPECT_EQ(builds, 3);
}

// The line under the title is the card's until another takes its place or its owner
// deletes it first.
TEST_F(SidebarSectionTest, AHeaderLineGoesWhenReplacedAndOnlyOnce)
{
    SidebarSection *section = card(QStringLiteral("Agent Brief"));
    // A QPointer turns null when its object is destroyed. It is checked below with no events run
    // in between, so the replaced line has to be deleted inside setHeaderLine() and not later.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    section->setHeaderLine(first);
    EXPECT_EQ(first->parentWidget(), section);
    auto *second = new QLabel(QStringLiteral("second"));
    section->setHeaderLine(second);
    EXPECT_FALSE(first);

    // The section must notice that its line is gone. If it kept a plain pointer, setting the third
    // line would delete the second one again.
    delete second;
    auto *third = new QLabel(QStringLiteral("third"));
    section->setHeaderLine(third);
    // The new line sits directly after the header in the layout, also when the line before it was
    // deleted from outside.
    EXPECT_EQ(section->layout()->indexOf(third), section->layout()->indexOf(section->header()) + 1);
}

TEST_F(SidebarSectionTest, HeaderFontsChevronAndUpperCaseFollowTheSettings)
{
    SidebarSection *section = card(QStringLiteral("Git Status"));
    section->setSubtitle(QStringLiteral("main"));
    EXPECT_NEAR(pixels(section->titleLabel()->textFont()), 11, 0.01);
    EXPECT_EQ(section->titleLabel()->textFont().weight(), QFont::Medium);
    // Three less than the header font size: 11 - 3 = 8. At size 8 the lower bound of 6 takes over.
    EXPECT_EQ(section->chevronSize(), 8);
    EXPECT_EQ(section->titleLabel()->color(), theme->current().text3);

    theme->setModuleHeaderFontSize(8);
    settle();
    EXPECT_EQ(section->chevronSize(), 6) << "max(8 - 3, 6)";
    EXPECT_NEAR(pixels(section->subtitleLabel()->textFont()), 8, 0.01);
    EXPECT_EQ(section->header()->chevron()->width(), 10);

    theme->setUppercaseHeaders(true);
    settle();
    EXPECT_EQ(section->titleLabel()->text(), QStringLiteral("GIT STATUS"));
    EXPECT_EQ(section->subtitleLabel()->text(), QStringLiteral("main")) << "the subtitle keeps its case";
    // Upper case is applied to the shown label alone; title() still returns the text as it was
    // given.
    EXPECT_EQ(section->title(), QStringLiteral("Git Status"));
}

TEST_F(SidebarSectionTest, TheTitleKeepsItsWidthBeforeTheSubtitleWhichStaysWithin130)
{
    SidebarSection *section = card(QStringLiteral("Short"), 320);
    section->setSubtitle(QStringLiteral("a subtitle that is much too long to fit in the space of 130 points"));
    section->header()->relayout();
    EXPECT_EQ(section->subtitleLabel()->width(), 130);
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the - 1. The 2 is the inset of a flush header, so in a header 320 wide the subtitle ends at
    // pixel 317.
    EXPECT_EQ(section->subtitleLabel()->geometry().right(), section->header()->width() - 2 - 1);
    // Share of the wanted font size that is left after the label has shrunk its text to fit; 1
    // means that it did not shrink.
    const auto scale = [](SingleLineLabel *label) {
        return pixels(label->displayedFont()) / pixels(label->textFont());
    };
    EXPECT_NEAR(scale(section->subtitleLabel()), 0.66, 0.02) << "the subtitle shrinks to 66 %, then is cut";
    EXPECT_TRUE(section->subtitleLabel()->displayedText().endsWith(QChar(0x2026)));

    // Now both texts are too long. The title has to come out wider than the subtitle, and it stops
    // shrinking at 72 % where the subtitle goes down to 66 %.
    section->setTitle(QStringLiteral("A module title long enough to take every point of this narrow card's header, "
                                     "and then some more words"));
    section->header()->relayout();
    EXPECT_GT(section->titleLabel()->width(), section->subtitleLabel()->width());
    EXPECT_NEAR(scale(section->titleLabel()), 0.72, 0.02);
    EXPECT_TRUE(section->titleLabel()->displayedText().endsWith(QChar(0x2026)));

    section->setSubtitle(std::nullopt);
    EXPECT_FALSE(section->subtitle());
    EXPECT_FALSE(section->subtitleLabel()->isVisibleTo(section));
}

TEST_F(SidebarSectionTest, TheHeaderMenuComesFromTheEnvironmentWithItsHelpText)
{
    SidebarSection *section = card(QStringLiteral("Goal"));
    QWidget *title = section->header()->titleElement();
    EXPECT_TRUE(title->toolTip().isEmpty());
    EXPECT_EQ(title->contextMenuPolicy(), Qt::NoContextMenu);

    int fills = 0;
    // Set on the window, not on the section: the title picks it up from an ancestor, and does so
    // at once, without events being run.
    SidebarEnvironment::setSectionHeaderMenu(window.get(), [&](QMenu &menu) {
        ++fills;
        menu.addAction(QStringLiteral("Edit This Module"));
    });
    EXPECT_EQ(title->toolTip(), QStringLiteral("Right-click to edit this module"));
    EXPECT_EQ(title->contextMenuPolicy(), Qt::DefaultContextMenu);
    // Without a toggle the title still carries the menu.
    EXPECT_FALSE(section->hasCollapseToggle());

    // An empty function takes the menu away again, and the help text with it.
    SidebarEnvironment::setSectionHeaderMenu(window.get(), {});
    EXPECT_TRUE(title->toolTip().isEmpty());
    // Setting and clearing the menu must not run the fill function, and no menu was opened in this
    // test.
    EXPECT_EQ(fills, 0);
}

} // namespace
} // namespace qm
