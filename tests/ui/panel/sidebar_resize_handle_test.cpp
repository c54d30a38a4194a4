/*
 * Checks resizing and moving panels by their handles, from the press that starts a drag to the
 * save that ends it. Some tests send mouse events to the panel's window and let the handles pick
 * them up; others drive SidebarResizeHandleDrag directly with begin, move and end. Movements
 * change the controller, the panel frame or the paddings at once, while the preferences file is
 * written when the drag ends. Mouse positions are in Qt's space with y downward, but points given
 * to the drag object have y upward.
 */
#include "panel_test_fixture.h"

#include "support/fake_desktop_windows.h"
#include "ui/panel/sidebar_resize_handle.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::PanelFixture;
using Kind = SidebarResizeHandleKind;
using Job = Kind::Job;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;

// Counts the releases that get past the handles.
class ReleaseCounter : public QObject {
public:
    int releases = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        // Returning false lets the event travel on, so counting does not change what the window
        // receives.
        return false;
    }
};

// Mouse input at global Qt positions, sent to a panel's window as the window system
// would: each point in the window's coordinates as it is at that moment.
struct Pointer {
    QWindow *window;
    // Converted anew for each event because the window can move under the pointer: when a right
    // panel widens from 400 to 450, its left edge goes from 1040 to 990 and the same global point
    // gets another local x.
    QPoint local(QPoint global) const { return window->mapFromGlobal(global); }
    void press(QPoint global) const { QTest::mousePress(window, Qt::LeftButton, {}, local(global)); }
    void move(QPoint global) const { QTest::mouseMove(window, local(global)); }
    void release(QPoint global) const { QTest::mouseRelease(window, Qt::LeftButton, {}, local(global)); }
    void drag(QPoint from, QPoint to) const
    {
        press(from);
        move(to);
        release(to);
    }
};

struct HandleFixture : PanelFixture {
    // The base fixture is complete before this member is initialised, so make() can use it here.
    // The controller belongs to the fixture, and this is a reference to it.
    SidebarPanelController &c = make();

    SidebarPanel &showPanel(SidebarEdge edge)
    {
        c.setSidebarEdge(edge);
        c.showSidebar();
        return *c.panel(edge);
    }
    SidebarResizeHandle *handle(SidebarEdge edge, const char *name)
    {
        // Gives null when the panel has no child of that name. Handles depend on the placement, so
        // look one up after the placement is set.
        return c.panel(edge)->findChild<SidebarResizeHandle *>(QString::fromLatin1(name));
    }
    // The panel must have been shown before, because a widget has no window handle until its
    // native window exists.
    Pointer pointer(SidebarEdge edge) { return {c.panel(edge)->windowHandle()}; }
};

TEST(SidebarResizeHandle, KindsHaveTheirMarginsAndCursors)
{
    EXPECT_EQ(Kind::horizontal(left).hitMargin(), 4);
    EXPECT_EQ(Kind::of(Job::floatingRightEdge).hitMargin(), 4);
    EXPECT_EQ(Kind::top(left).hitMargin(), 0);
    EXPECT_EQ(Kind::of(Job::floatingBottomRightCorner).hitMargin(), 2);
    EXPECT_EQ(Kind::of(Job::floatingMove).cursorShape(), Qt::OpenHandCursor);
    EXPECT_EQ(Kind::of(Job::floatingBottomRightCorner).cursorShape(), Qt::CrossCursor);
    EXPECT_EQ(Kind::top(left), Kind::top(left));
    EXPECT_NE(Kind::top(left), Kind::top(right));
    // A kind made by of() carries left as its edge, and the edge takes part in the comparison, as
    // the two top kinds above show.
    EXPECT_EQ(Kind::of(Job::floatingMove), (Kind{Job::floatingMove, left}));
}

TEST(SidebarResizeHandle, PressesStartADragWithinTheHitMargin)
{
    HandleFixture f;
    SidebarPanel &panel = f.showPanel(right);
    SidebarResizeHandle *edge = f.handle(right, "edgeResizeHandle");
    SidebarResizeHandle *top = f.handle(right, "topResizeHandle");
    ASSERT_TRUE(edge && top);
    const Pointer pointer = f.pointer(right);

    // 3 points left of the 20-point edge strip: inside its 4-point margin.
    const QPoint edgeOutside = panel.mapToGlobal(QPoint(-3, 400));
    pointer.press(edgeOutside);
    EXPECT_TRUE(edge->isDragging());
    pointer.release(edgeOutside);
    EXPECT_FALSE(edge->isDragging());

    // Beside the top handle: no margin.
    const QPoint topOutside = top->mapToGlobal(QPoint(-3, 5));
    pointer.press(topOutside);
    EXPECT_FALSE(top->isDragging());
    pointer.release(topOutside);
    pointer.press(top->mapToGlobal(QPoint(2, 5)));
    EXPECT_TRUE(top->isDragging());
    pointer.release(top->mapToGlobal(QPoint(2, 5)));

    // Floating: 1 point beyond the corner handle still takes the press.
    f.c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    SidebarResizeHandle *corner = f.handle(right, "floatingCornerResizeHandle");
    // The handle's last pixel is at width - 1 and height - 1, so this point is 1 beyond it in both
    // directions and within the corner's margin of 2.
    const QPoint cornerOutside = corner->mapToGlobal(QPoint(corner->width(), corner->height()));
    pointer.press(cornerOutside);
    EXPECT_TRUE(corner->isDragging());
    pointer.release(cornerOutside);
}

TEST(SidebarResizeHandle, WithoutItsControllerAHandleSwallowsAWiderAreaAndChangesNothing)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    QWidget host;
    host.resize(200, 200);
    auto *handle = new SidebarResizeHandle(&c, Kind::top(left), &host);
    handle->setGeometry(50, 50, 20, 20);
    EXPECT_EQ(handle->hitMargin(), 0);
    // The handle belongs to the host widget and so outlives the controller. From here on it has to
    // cope with the controller being gone.
    f.controller.reset();
    EXPECT_EQ(handle->hitMargin(), 10);
    host.show();
    QWindow *window = host.windowHandle();
    // This point is 5 outside the handle, which starts at 50: too far for the margin of 0 it had
    // before, but inside the 10 it has now. The move and release that follow must run without a
    // controller to resize.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(45, 45));
    EXPECT_TRUE(handle->isDragging());
    QTest::mouseMove(window, QPoint(10, 10));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(handle->isDragging());
}

TEST(SidebarResizeHandle, DraggingTheRightPanelsInnerEdgeFollowsThePointerWithinTheLimits)
{
    HandleFixture f;
    SidebarPanel &panel = f.showPanel(right);
    const Pointer pointer = f.pointer(right);
    const QPoint grip = panel.mapToGlobal(QPoint(10, 400));

    pointer.drag(grip, grip - QPoint(50, 0));
    EXPECT_EQ(f.c.panelWidth(right), 450);
    EXPECT_EQ(f.frame(right), QRectF(1440 - 450, 0, 450, 875));
    EXPECT_EQ(f.store.sidebarWidth(right), 450);
    EXPECT_EQ(f.file().value(QStringLiteral("rightSidebarWidth")).toDouble(), 450) << "saved when the drag ends";

    // The grip is worked out again because the inner edge has moved 50 points left; the old global
    // point would now lie 60 points into the panel, past the 20-point strip.
    const QPoint grip2 = panel.mapToGlobal(QPoint(10, 400));
    pointer.press(grip2);
    // The drag starts at 450, so 200 to the left asks for 650 and gets the maximum of 520. Going
    // 500 to the right of the grip asks for -50 and gets the minimum of 240.
    pointer.move(grip2 - QPoint(200, 0));
    EXPECT_EQ(f.c.panelWidth(right), 520);
    pointer.move(grip2 + QPoint(500, 0));
    EXPECT_EQ(f.c.panelWidth(right), 240);
    EXPECT_EQ(f.file().value(QStringLiteral("rightSidebarWidth")).toDouble(), 450) << "not during the drag";
    pointer.release(grip2 + QPoint(500, 0));
    EXPECT_EQ(f.file().value(QStringLiteral("rightSidebarWidth")).toDouble(), 240);
}

TEST(SidebarResizeHandle, ADraggedBottomBarHeightIsSavedOnceWhenTheDragEnds)
{
    // Upward (y grows up here) for the bar's own handle, rightward for a width handle
    // on the bottom edge.
    const std::pair<Kind, QPointF> drags[] = {{Kind::of(Job::bottomPanelHeight), QPointF(0, 100)},
                                              {Kind::horizontal(SidebarEdge::bottom), QPointF(100, 0)}};
    for (const auto &[kind, movement] : drags) {
        HandleFixture f;
        f.showPanel(SidebarEdge::bottom);
        const auto savedHeight = [&f] { return f.file().value(QStringLiteral("bottomPanelHeight")).toDouble(); };
        // Choosing the bottom edge in showPanel() has already saved the file, which gives the
        // starting height to compare with.
        ASSERT_EQ(savedHeight(), 400);

        SidebarResizeHandleDrag drag(&f.c, kind);
        // No floating frame is passed, since the panel is docked. Either movement adds 100 to the
        // height of 400, although one goes up and the other to the right.
        drag.begin(QPointF(500, 200), std::nullopt);
        drag.move(QPointF(500, 200) + movement);
        EXPECT_EQ(f.c.bottomPanelHeight(), 500);
        EXPECT_EQ(f.frame(SidebarEdge::bottom).height(), 500);
        EXPECT_EQ(savedHeight(), 400) << "not during the drag";
        drag.end();
        EXPECT_EQ(savedHeight(), 500);

        // A drag that ends where it began writes nothing.
        QFile::remove(f.preferencesPath);
        drag.begin(QPointF(0, 0), std::nullopt);
        drag.end();
        EXPECT_FALSE(f.fileExists());
    }
}

TEST(SidebarResizeHandle, DraggingTheTopHandleUpPastItsInsetStopsAtZero)
{
    HandleFixture f;
    f.paddings.setTopEdgePadding(30, left);
    f.showPanel(left);
    SidebarResizeHandle *top = f.handle(left, "topResizeHandle");
    const QPoint start = top->mapToGlobal(QPoint(40, 7));
    const Pointer pointer = f.pointer(left);
    pointer.press(start);
    // The inset starts at 30, so 10 down gives 40. The next move is 100 above the start and asks
    // for 30 - 100 = -70, which is held at 0, and the panel then has its full 875 points again.
    pointer.move(start + QPoint(0, 10));
    EXPECT_EQ(f.paddings.topEdgePadding(left), 40) << "down by 10 in Qt's space is a taller inset";
    pointer.move(start - QPoint(0, 100));
    EXPECT_EQ(f.paddings.topEdgePadding(left), 0);
    pointer.release(start - QPoint(0, 100));
    EXPECT_EQ(f.frame(left), QRectF(0, 0, 400, 875));
}

TEST(SidebarResizeHandle, AStrayReleasePassesThrough)
{
    HandleFixture f;
    SidebarPanel &panel = f.showPanel(right);
    // Watching the window behind the handles: they filter its events first once the
    // panel shows again.
    ReleaseCounter counter;
    // Qt calls the filter installed last before the others. Hiding first and showing after the
    // counter is installed puts the handles' filters ahead of it, so the counter sees a release
    // only if the handles let it through.
    f.c.hideSidebar();
    panel.windowHandle()->installEventFilter(&counter);
    f.c.showSidebar();
    const QPoint onEdge = panel.mapToGlobal(QPoint(10, 400));
    f.pointer(right).release(onEdge);
    EXPECT_EQ(counter.releases, 1);

    f.pointer(right).drag(onEdge, onEdge);
    EXPECT_EQ(counter.releases, 1) << "a drag's own release is consumed";
}

TEST(SidebarResizeHandle, FloatingHandlesMoveAndResizeFromTheStartFrame)
{
    HandleFixture f;
    f.c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    f.showPanel(right);
    const QRectF start = *f.c.floatingFrame();
    SidebarResizeHandle *leftEdge = f.handle(right, "floatingLeftResizeHandle");
    const QPoint grip = leftEdge->mapToGlobal(QPoint(10, 100));
    f.pointer(right).drag(grip, grip - QPoint(60, 0));
    // The left edge follows the pointer and the right edge stays put: x falls by 60 and the width
    // grows by the same 60.
    EXPECT_EQ(*f.c.floatingFrame(), QRectF(start.x() - 60, start.y(), start.width() + 60, start.height()));
    EXPECT_EQ(f.file().value(QStringLiteral("floatingFrame")).toObject().value(QStringLiteral("width")).toDouble(),
              start.width() + 60);
}

TEST(SidebarResizeHandle, AFloatingDragSavesAndProposesOnceWhenItEnds)
{
    // Moves and resizes alike: a drag of many movements writes the file once and lists
    // the other windows once, for the push proposal, after the release.
    for (const Kind kind : {Kind::of(Job::floatingMove), Kind::of(Job::floatingBottomRightCorner)}) {
        PanelFixture f;
        test::FakeDesktopWindows windows;
        windows.windows = {{7, 0, QRect(100, 100, 600, 500)}};
        f.desktopWindows = &windows;
        SidebarPanelController &c = f.make();
        c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
        c.showSidebar();
        // Work left over from showing the panel has to finish before the file is removed and the
        // read count reset, or it would be counted against the drag.
        PanelFixture::settle();
        const QRectF start = *c.floatingFrame();
        QFile::remove(f.preferencesPath);
        windows.reads = 0;

        SidebarResizeHandleDrag drag(&c, kind);
        drag.begin(QPointF(800, 400), start);
        // Events run after each of the 40 movements, so a save or window listing that was merely
        // postponed would also show up while the drag is still going.
        for (int i = 1; i <= 40; ++i) {
            drag.move(QPointF(800 - i, 400 - i));
            PanelFixture::settle();
        }
        EXPECT_NE(*c.floatingFrame(), start) << int(kind.job);
        EXPECT_EQ(f.frame(right), *c.floatingFrame());
        EXPECT_FALSE(f.fileExists()) << "nothing written while the drag runs";
        EXPECT_EQ(windows.reads, 0) << "no window list while the drag runs";

        drag.end();
        EXPECT_EQ(windows.reads, 1);
        EXPECT_EQ(PersistedPanelFrame::fromRect(*c.floatingFrame()).toJson(),
                  f.file().value(QStringLiteral("floatingFrame")).toObject());
        // The next setting saves at once again.
        QFile::remove(f.preferencesPath);
        // The value is set to what it already is, so the file's return shows that saving works
        // again, not that the setting changed.
        c.setTerminalAppInactiveBehavior(c.terminalAppInactiveBehavior());
        EXPECT_TRUE(f.fileExists());
    }
}

} // namespace
} // namespace qm
