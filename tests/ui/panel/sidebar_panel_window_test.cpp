/*
 * Checks the panel as a real Qt window: its flags, position, mask, resize handles, activation and
 * painting, together with the hosting view's focus rules. Most tests show the panel through the
 * controller and then inspect the widget that the controller returns for an edge. Changing the
 * edge or placement changes the mask and the handles, so the helper lambdas look the panel up
 * again on each call. Expected positions are in Qt's space, where y grows downward.
 */
#include "panel_test_fixture.h"

#include "ui/panel/sidebar_hosting_view.h"
#include "ui/panel/sidebar_resize_handle.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::PanelFixture;
using Job = SidebarResizeHandleKind::Job;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

TEST(SidebarHostingView, ButtonsTakeNoFocusTextFieldsDo)
{
    SidebarHostingView host;
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    auto *button = new QPushButton(QStringLiteral("Go"));
    auto *field = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(field);
    host.setRootView(root);
    host.show();

    // Added later, and set up by its creator before it shows.
    auto *nested = new QWidget;
    auto *later = new QToolButton(nested);
    // Asks for focus explicitly, so the check below proves that the host overrides a button's own
    // policy even when the button arrives after setRootView() and sits inside another widget.
    later->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(nested);
    nested->show();

    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(later->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
}

TEST(SidebarPanelWindow, IsAFramelessToolWindowOnTopWithoutTakingFocus)
{
    PanelFixture f;
    f.make().showSidebar();
    // The default panel is 400 wide and 875 high on a 1440 by 900 screen, so its Qt position is x
    // = 1440 - 400 = 1040 and y = 900 - 875 = 25.
    SidebarPanel *panel = f.controller->panel(right);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    // Placement space to Qt: the panel hangs from the top of the 900-point screen.
    EXPECT_EQ(panel->geometry(), QRect(1040, 25, 400, 875));
}

TEST(SidebarPanelWindow, MaskRoundsTheCornersAwayFromTheEdge)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    const auto corners = [&](SidebarEdge edge) {
        SidebarPanel *panel = c.panel(edge);
        const QRegion mask = panel->mask();
        // The last pixel lies at width - 1; a point at the full width would be outside the mask
        // whatever its shape.
        const int w = panel->width() - 1;
        const int h = panel->height() - 1;
        return std::array<bool, 4>{mask.contains(QPoint(0, 0)), mask.contains(QPoint(w, 0)),
                                   mask.contains(QPoint(w, h)), mask.contains(QPoint(0, h))};
    };
    // Top-left, top-right, bottom-right, bottom-left: is the corner pixel kept?
    EXPECT_EQ(corners(right), (std::array<bool, 4>{false, true, true, false}));
    // A point well inside must be kept, otherwise an empty mask would explain the missing corners
    // just as well.
    EXPECT_TRUE(c.panel(right)->mask().contains(QPoint(200, 400)));
    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    EXPECT_EQ(corners(right), (std::array<bool, 4>{false, false, false, false}));
    c.setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    c.setSidebarEdge(bottom);
    EXPECT_EQ(corners(bottom), (std::array<bool, 4>{false, false, true, true}));
}

TEST(SidebarPanelWindow, StandInRootPlacesTheHandlesOfEachPlacement)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    c.showSidebar();
    const auto handles = [&](SidebarEdge edge) {
        // The map sorts by object name, so the key lists below do not depend on the order of the
        // child widgets. Hidden handles are left out, since a panel may hold handles that its
        // present placement does not use.
        QMap<QString, std::pair<QRect, SidebarResizeHandleKind>> shown;
        for (auto *handle : c.panel(edge)->findChildren<SidebarResizeHandle *>()) {
            if (handle->isVisible())
                shown.insert(handle->objectName(), {handle->geometry(), handle->kind()});
        }
        return shown;
    };

    auto docked = handles(right);
    EXPECT_EQ(docked.keys(), (QStringList{"bottomResizeHandle", "edgeResizeHandle", "topResizeHandle"}));
    // The strip runs along the inner edge, which is x = 0 for a panel docked right and 400 - 20 =
    // 380 for one docked left. The top and bottom handles are centred: (400 - 88) / 2 = 156 and
    // (400 - 118) / 2 = 141.
    EXPECT_EQ(docked["edgeResizeHandle"], std::pair(QRect(0, 0, 20, 875), SidebarResizeHandleKind::horizontal(right)));
    EXPECT_EQ(docked["topResizeHandle"], std::pair(QRect(156, 0, 88, 14), SidebarResizeHandleKind::top(right)));
    EXPECT_EQ(docked["bottomResizeHandle"],
              std::pair(QRect(141, 875 - 28, 118, 24), SidebarResizeHandleKind::bottom(right)));

    c.setSidebarEdge(left);
    EXPECT_EQ(handles(left)["edgeResizeHandle"].first, QRect(380, 0, 20, 875));

    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    auto floating = handles(left);
    EXPECT_EQ(floating.keys(), (QStringList{"edgeResizeHandle", "floatingBottomResizeHandle",
                                            "floatingCornerResizeHandle", "floatingLeftResizeHandle"}));
    const QSize size = c.panel(left)->size();
    EXPECT_EQ(floating["edgeResizeHandle"].second, SidebarResizeHandleKind::of(Job::floatingRightEdge));
    // The 26-point square starts 28 points from the right and bottom, which leaves a gap of 2.
    EXPECT_EQ(floating["floatingCornerResizeHandle"].first,
              QRect(size.width() - 28, size.height() - 28, 26, 26));
    EXPECT_EQ(floating["floatingBottomResizeHandle"].first.size(), QSize(140, 22));
    EXPECT_EQ(c.panel(left)->findChild<SidebarResizeHandle *>("floatingCornerResizeHandle")->toolTip(),
              QStringLiteral("Drag to resize Quillmarsh"));

    c.setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    c.setSidebarEdge(bottom);
    auto bar = handles(bottom);
    EXPECT_EQ(bar.keys(), QStringList{"bottomPanelResizeHandle"});
    EXPECT_EQ(bar["bottomPanelResizeHandle"].first, QRect((1440 - 156) / 2, 4, 156, 24));

    c.toggleTucked(bottom);
    EXPECT_TRUE(handles(bottom).isEmpty()) << "a tucked strip has no handles";
}

TEST(SidebarPanelWindow, APressActivatesThePanel)
{
    PanelFixture f;
    f.make().showSidebar();
    SidebarPanel *panel = f.controller->panel(right);
    // Another window is made active first, so that the panel becoming active at the end can be put
    // down to the press and not to having been shown.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(200, 400));
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
}

// Notes where it was in the window each time it painted.
class PaintedPlaceProbe : public QWidget {
public:
    QList<int> paintedAt;

protected:
    // The position is taken during the paint itself, so it tells where the layout had the widget
    // in that frame, not where it settled later.
    void paintEvent(QPaintEvent *) override { paintedAt.append(mapTo(window(), QPoint(0, 0)).y()); }
};

TEST(SidebarPanelWindow, AChangeDeepInsideShowsAtItsPlaceInTheFirstFrame)
{
    PanelFixture f;
    f.make().showSidebar();
    SidebarPanel *panel = f.controller->panel(right);
    // Header lines a few layouts deep, and a card below the header that moves with them.
    auto *root = new QWidget;
    auto *rootLayout = new QVBoxLayout(root);
    QWidget *outer = root;
    QLabel *line = nullptr;
    for (int depth = 0; depth < 4; ++depth) {
        auto *inner = new QWidget;
        auto *layout = new QVBoxLayout(inner);
        layout->setContentsMargins(0, 0, 0, 0);
        if (depth == 3) {
            line = new QLabel(QStringLiteral("main"));
            layout->addWidget(line);
            layout->addWidget(new QLabel(QStringLiteral("src/alpha")));
        }
        outer->layout()->addWidget(inner);
        outer = inner;
    }
    auto *card = new PaintedPlaceProbe;
    card->setFixedHeight(40);
    rootLayout->addWidget(card);
    // The stretch absorbs the space freed by the hidden line, so the fixed-height card moves up
    // and keeps its size.
    rootLayout->addStretch(1);
    panel->setContent(root);
    QCoreApplication::processEvents();
    const int before = card->mapTo(panel, QPoint(0, 0)).y();

    // Hiding the line invalidates the nested layouts, but no events are processed before
    // repaint(), which paints at once. The first recorded position therefore shows whether the
    // layouts were brought up to date before painting. The list is cleared so that earlier paints
    // do not count.
    line->hide();
    card->paintedAt.clear();
    panel->repaint();
    ASSERT_FALSE(card->paintedAt.isEmpty());
    QCoreApplication::processEvents();
    const int after = card->mapTo(panel, QPoint(0, 0)).y();
    // Without a real move the old and new places would be equal and the last check would prove
    // nothing.
    ASSERT_LT(after, before);
    // Not first at its old place and a frame or two later at its new one.
    EXPECT_EQ(card->paintedAt.first(), after);
}

} // namespace
} // namespace qm
