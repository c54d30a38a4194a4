// Pushing other windows aside over a fake window list: which windows, which passes,
// and when nothing happens. The geometry itself is tested in placement/.

#include "support/fake_desktop_windows.h"
#include "ui/panel/panel_test_fixture.h"
#include "ui/panel/screen_space_reserver.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Handed straight to regularApplications, so any number the list does not otherwise use will do;
// the window list of the right edge push uses QCoreApplication::applicationPid() instead, since
// there the controller decides which windows are its own.
constexpr qint64 ownProcess = 4242;

// `normal` is true for an ordinary window; passing false makes one that cannot count as an
// application by itself, such as a dialog.
DesktopWindow window(quint32 id, qint64 pid, const QRect &frame, bool normal = true)
{
    return DesktopWindow{id, pid, frame, normal};
}

// Six windows give three applications. Process 10 keeps windows 1 and 3, process 20 drops out
// because its only window is not an ordinary one, window 4 belongs to the given own process, and
// windows 5 and 6 have process 0.
TEST(ScreenSpaceReserver, RegularApplicationsHaveAnOrdinaryWindowAndAreNotThisProcess)
{
    const QList<DesktopWindow> windows{
        window(1, 10, {0, 0, 10, 10}),        window(2, 20, {0, 0, 10, 10}, false), window(3, 10, {0, 0, 10, 10}, false),
        window(4, ownProcess, {0, 0, 10, 10}), window(5, 0, {0, 0, 10, 10}),        window(6, 0, {0, 0, 10, 10}),
    };
    const QList<DesktopApplication> applications = regularApplications(windows, ownProcess);
    // Stops here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(applications.size(), 3);
    EXPECT_EQ(applications[0].processIdentifier, 10);
    EXPECT_EQ(applications[0].windows.size(), 2) << "its dialog moves with it";
    // Windows that do not name their process are each an application of their own.
    EXPECT_EQ(applications[1].windows.first().id, 5u);
    EXPECT_EQ(applications[2].windows.first().id, 6u);
}

// A 1440 x 875 visible frame under a 25-point bar: Qt y = 900 - placement top.
struct ReserverFixture : test::PanelFixture {
    test::FakeDesktopWindows windows;

    // Stands in for make(), passing the fake window list and showing the sidebar at once, because
    // a push while it is hidden moves nothing.
    SidebarPanelController &makeWithWindows()
    {
        controller.reset();
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = preferencesPath;
        dependencies.desktopWindows = &windows;
        controller = std::make_unique<SidebarPanelController>(store, false, std::move(dependencies));
        controller->showSidebar();
        return *controller;
    }
};

TEST(ScreenSpaceReserver, EdgePushNarrowsWindowsIntoTheRightPanelsStrip)
{
    ReserverFixture f;
    SidebarPanelController &c = f.makeWithWindows();
    f.windows.windows = {window(1, 10, {100, 50, 1300, 600}), window(2, 11, {100, 50, 500, 600}),
                         window(3, 12, {1300, 50, 100, 300}),
                         window(4, QCoreApplication::applicationPid(), {100, 50, 1300, 600})};
    // Naming the edge limits the push to the right panel, which is 400 wide here.
    c.screenSpaceReserver()->nudgeAllVisibleWindows(QList<SidebarEdge>{SidebarEdge::right});
    // 1440 - 400 - 8 = 1032: the wide one ends there, the small one in the strip keeps 200.
    EXPECT_EQ(f.windows.frame(1), QRect(100, 50, 932, 600));
    EXPECT_EQ(f.windows.frame(2), QRect(100, 50, 500, 600));
    // Window 3 starts at 1300, already past 1032, so no narrowing could end it there. Its left
    // side stays and its width comes out as 200, up from 100.
    EXPECT_EQ(f.windows.frame(3), QRect(1300, 50, 200, 300));
    EXPECT_EQ(f.windows.frame(4), QRect(100, 50, 1300, 600)) << "this process's own window moved";
    // Windows 1 and 3 only: window 2 ends at 600, clear of the strip, and is not sent a move that
    // would leave it where it is.
    EXPECT_EQ(f.windows.moves.size(), 2);
}

// Three pushes are each blocked by one condition, which is undone before the next, so no condition
// can hide behind another. Moves accumulate in the fake, so one check after the third push covers
// them all.
TEST(ScreenSpaceReserver, NothingMovesWithoutTrustWhileHiddenForATuckedEdgeOrOnAnotherScreen)
{
    ReserverFixture f;
    SidebarPanelController &c = f.makeWithWindows();
    f.windows.windows = {window(1, 10, {100, 50, 1300, 600}), window(2, 11, {1500, 50, 900, 600})};

    f.windows.trusted = false;
    c.nudgeWindowsOnce(SidebarEdge::right);
    f.windows.trusted = true;
    c.toggleTucked(SidebarEdge::right);
    c.nudgeWindowsOnce(SidebarEdge::right);
    c.toggleTucked(SidebarEdge::right);
    c.hideSidebar();
    c.nudgeWindowsOnce(SidebarEdge::right);
    EXPECT_TRUE(f.windows.moves.isEmpty());

    // The same push now works, which shows that the earlier ones failed for their conditions and
    // not for the window list. Window 2 has its centre at 1500 + 450 = 1950, beyond the 1440 wide
    // screen.
    c.showSidebar();
    c.nudgeWindowsOnce(SidebarEdge::right);
    ASSERT_EQ(f.windows.moves.size(), 1) << "the window centred off the screen stays";
    EXPECT_EQ(f.windows.moves.first().first, 1u);
}

TEST(ScreenSpaceReserver, LeftPanelPushShiftsWindowsRight)
{
    ReserverFixture f;
    SidebarPanelController &c = f.makeWithWindows();
    c.setSidebarEdge(SidebarEdge::left);
    c.applySidebarWidth(300, SidebarEdge::left);
    f.windows.windows = {window(1, 10, {100, 50, 800, 600}), window(2, 11, {0, 50, 1440, 600})};
    c.nudgeWindowsOnce(SidebarEdge::left);
    // The strip ends at 300 + 8 = 308. Window 1 keeps its width, since 308 + 800 = 1108 still fits
    // within 1440.
    EXPECT_EQ(f.windows.frame(1), QRect(308, 50, 800, 600));
    // Window 2 would reach 308 + 1440 = 1748, so it is cut to 1440 - 308 = 1132.
    EXPECT_EQ(f.windows.frame(2), QRect(308, 50, 1132, 600));
}

TEST(ScreenSpaceReserver, FloatingProposalIsPublishedOnChangeAndThePushUsesIt)
{
    ReserverFixture f;
    SidebarPanelController &c = f.makeWithWindows();
    QSignalSpy proposals(&c, &SidebarPanelController::floatingNudgeProposalChanged);
    c.refreshFloatingNudgeProposal();
    EXPECT_FALSE(c.floatingNudgeProposal()) << "docked: no proposal";
    EXPECT_EQ(proposals.size(), 0);

    c.setWindowPlacement(SidebarWindowPlacement::freeFloating);
    // The window list is in Qt coordinates with y downwards, while the panel's frame is in
    // placement coordinates, so it is converted before a window is laid out around it.
    const QRect panel = f.screens.qtGeometryForFrame(*c.currentFloatingPanelFrame());
    // A window overlapping the panel's left edge in a tall strip.
    f.windows.windows = {window(1, 10, {panel.left() - 300, panel.top() + 20, 340, 200})};
    c.refreshFloatingNudgeProposal();
    ASSERT_TRUE(c.floatingNudgeProposal());
    EXPECT_EQ(c.floatingNudgeProposal()->direction, FloatingWindowNudgeDirection::left);
    EXPECT_EQ(c.floatingNudgeProposal()->affectedWindowCount, 1);
    // Counted after the first announcement, so the comparison sees just the second refresh.
    const qsizetype announced = proposals.size();
    c.refreshFloatingNudgeProposal();
    EXPECT_EQ(proposals.size(), announced) << "an unchanged desktop announces nothing";

    c.nudgeWindowsOnce(SidebarEdge::right);
    ASSERT_EQ(f.windows.moves.size(), 1);
    // QRect::right() is left + width - 1, hence the + 1 to get the real edge. The window reached
    // 40 into the panel and now stops 8 short of it.
    EXPECT_EQ(f.windows.frame(1).right() + 1, panel.left() - 8);
    // Still near, but clear of the panel now.
    ASSERT_TRUE(c.floatingNudgeProposal());
    // No refresh is called between the push and this check: the push itself brings the proposal up
    // to date.
    EXPECT_EQ(c.floatingNudgeProposal()->overlapArea, 0);

    // Docked again: the proposal goes with the floating panel.
    const qsizetype beforeDocking = proposals.size();
    c.setWindowPlacement(SidebarWindowPlacement::edgeAnchored);
    EXPECT_FALSE(c.floatingNudgeProposal());
    EXPECT_EQ(proposals.size(), beforeDocking + 1);
}

} // namespace
} // namespace qm
