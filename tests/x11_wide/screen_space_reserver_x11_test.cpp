// Pushing other applications' windows aside under a real window manager: openbox on a
// private 1920 x 1080 Xvfb, started by the test main. Skipped where Xvfb cannot start.

#include "platform/desktop_windows.h"
#include "platform/gui/qt_screen_provider.h"
#include "platform/x11_application_workspace.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/test_files.h"
#include "support/x11_test_client.h"
#include "support/xvfb_session.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm {
namespace {

using test::processEventsUntil;

// The X11 layer, with every move request also written down.
class RecordingDesktopWindows : public DesktopWindows {
public:
    // Keeps only a reference, so the wrapped object must outlive this one.
    explicit RecordingDesktopWindows(DesktopWindows &real) : m_real(real) {}
    bool canMoveWindows() const override { return m_real.canMoveWindows(); }
    QList<DesktopWindow> windowsOnCurrentDesktop() const override { return m_real.windowsOnCurrentDesktop(); }
    void setWindowFrame(quint32 window, const QRect &frame) override
    {
        // Written down before it is passed on, so a request counts even if the window manager
        // ignores or alters it.
        moved.append(window);
        m_real.setWindowFrame(window, frame);
    }
    // In the order of the requests, with a window repeated if it is asked to move twice.
    QList<quint32> moved;

private:
    DesktopWindows &m_real;
};

// Passed as the process id of a window, to set it apart from the test's own. No process with this
// number is started.
constexpr quint32 otherProcess = 777777;

// Destroyed from the bottom up: the controller goes before the recorder it points to, and the
// recorder before the workspace whose windows it wraps.
struct NudgeFixture {
    test::StoreFixture storeFixture;
    SidebarStore &store = storeFixture.headless();
    QtScreenProvider screens;
    X11ApplicationWorkspace workspace{test::XvfbSession::displayName()};
    std::unique_ptr<RecordingDesktopWindows> windows;
    MemoryPanelEdgePaddings paddings;
    test::X11TestClient x{test::XvfbSession::displayName()};
    std::unique_ptr<SidebarPanelController> controller;

    // Call it once per fixture, since it replaces the recorder before the controller that uses it.
    // The workspace must offer desktop windows, as the pointer is dereferenced.
    SidebarPanelController &make(SidebarEdge edge, double width)
    {
        windows = std::make_unique<RecordingDesktopWindows>(*workspace.desktopWindows());
        SidebarPanelController::Dependencies dependencies;
        dependencies.screens = &screens;
        dependencies.workspace = &workspace;
        dependencies.edgePaddings = &paddings;
        dependencies.preferencesPath = test::makeTempFolder(QStringLiteral("nudge")) + QStringLiteral("/app-filter.json");
        // Only the controller moves windows through the recorder. place() goes straight to the
        // workspace, so setting up a test leaves `moved` empty.
        dependencies.desktopWindows = windows.get();
        controller = std::make_unique<SidebarPanelController>(store, false, std::move(dependencies));
        controller->setSidebarEdge(edge);
        controller->applySidebarWidth(width, edge);
        controller->showSidebar();
        return *controller;
    }

    // Empty for a window the workspace does not list, which includes one on another desktop.
    std::optional<QRect> frame(quint32 window) const
    {
        for (const DesktopWindow &w : workspace.desktopWindows()->windowsOnCurrentDesktop()) {
            if (w.id == window)
                return w.frame;
        }
        return std::nullopt;
    }
    // Polls, because the window manager carries out a move later. A window that is not listed
    // never matches.
    bool hasFrame(quint32 window, const QRect &expected)
    {
        return processEventsUntil([&] { return frame(window) == expected; });
    }

    static std::string describe(const std::optional<QRect> &frame)
    {
        if (!frame)
            return "nowhere";
        return QStringLiteral("%1, %2, %3 x %4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height()).toStdString();
    }

    // A decorated window of another process (or of `pid`), its outer frame at `outer`.
    quint32 place(const QRect &outer, quint32 pid = otherProcess)
    {
        const quint32 id = x.createWindow(QStringLiteral("Other"), outer, pid);
        // openbox lists a window before it tells the size of its decorations, which a
        // frame is measured with.
        EXPECT_TRUE(processEventsUntil([&] { return frame(id).has_value() && x.hasProperty(id, "_NET_FRAME_EXTENTS"); }))
            << "not managed";
        // Set again now that the decorations are known, so that `outer` is the frame with its
        // border and title bar, as the push measures it.
        workspace.desktopWindows()->setWindowFrame(id, outer);
        EXPECT_TRUE(hasFrame(id, outer)) << "placed at " << describe(frame(id));
        return id;
    }
};

TEST(ScreenSpaceReserverX11, EdgePushMovesWindowsOutOfTheRightAndLeftStrips)
{
    QM_REQUIRE_XVFB();
    NudgeFixture f;
    ASSERT_TRUE(f.workspace.desktopWindows() && f.workspace.desktopWindows()->canMoveWindows());
    SidebarPanelController &c = f.make(SidebarEdge::right, 400);
    // Spans 100 to 1700, over the limit of 1512. It keeps its left edge and is narrowed to 1512 -
    // 100 = 1412.
    const quint32 wide = f.place(QRect(100, 100, 1600, 500));
    // Spans 1400 to 1800. Ending at the limit would leave it 112 wide, but narrowing stops at 200,
    // so it still reaches 1600.
    const quint32 inStrip = f.place(QRect(1400, 150, 400, 500));
    // Ends at 512 + 1000 = 1512, exactly the limit, which does not count as reaching into the
    // strip.
    const quint32 atLimit = f.place(QRect(512, 200, 1000, 500));

    c.nudgeWindowsOnce(SidebarEdge::right);
    // 1920 - 400 - 8 = 1512.
    EXPECT_TRUE(f.hasFrame(wide, QRect(100, 100, 1412, 500)));
    EXPECT_TRUE(f.hasFrame(inStrip, QRect(1400, 150, 200, 500)));
    // Checks that no move was even requested, which an unchanged frame alone would not show.
    EXPECT_FALSE(f.windows->moved.contains(atLimit));
    EXPECT_EQ(f.frame(atLimit), QRect(512, 200, 1000, 500));

    c.setSidebarEdge(SidebarEdge::left);
    c.applySidebarWidth(300, SidebarEdge::left);
    const quint32 left = f.place(QRect(100, 250, 800, 500));
    c.nudgeWindowsOnce(SidebarEdge::left);
    // On the left the window is shifted, not narrowed: its left edge goes to 300 + 8 = 308 and the
    // width stays 800.
    EXPECT_TRUE(f.hasFrame(left, QRect(308, 250, 800, 500)));
}

TEST(ScreenSpaceReserverX11, TuckedEdgesOurWindowsAndOtherDesktopsNeverMove)
{
    QM_REQUIRE_XVFB();
    NudgeFixture f;
    SidebarPanelController &c = f.make(SidebarEdge::right, 400);
    // Reaches 1800, well into the strip, so only its process id can keep it from being pushed.
    const quint32 ours = f.place(QRect(1000, 100, 800, 500), quint32(::getpid()));
    const quint32 elsewhere = f.place(QRect(1000, 200, 800, 500));
    f.x.moveToDesktop(elsewhere, 1);
    // The push must not start while the window is still listed on this desktop.
    ASSERT_TRUE(processEventsUntil([&] { return !f.frame(elsewhere); })) << "still on this desktop";
    // Taken from the X server, since frame() finds nothing for a window on another desktop.
    const QRect elsewhereBefore = f.x.rootGeometry(elsewhere);
    // The counterpart that has to move, showing that the push works while the other two stay put.
    const quint32 reaching = f.place(QRect(1000, 300, 800, 500));

    c.toggleTucked(SidebarEdge::right);
    c.nudgeWindowsOnce(SidebarEdge::right);
    // Looks at the requests, not the frames, so a move still on its way would be noticed too.
    EXPECT_TRUE(f.windows->moved.isEmpty()) << "pushed for a tucked edge";

    c.toggleTucked(SidebarEdge::right);
    c.nudgeWindowsOnce(SidebarEdge::right);
    // Open again, the edge has its limit back: 1512 - 1000 = 512.
    EXPECT_TRUE(f.hasFrame(reaching, QRect(1000, 300, 512, 500)));
    // Exactly one request for one window, which also rules out a repeated move.
    EXPECT_EQ(f.windows->moved, QList<quint32>{reaching});
    EXPECT_EQ(f.frame(ours), QRect(1000, 100, 800, 500));
    EXPECT_EQ(f.x.rootGeometry(elsewhere), elsewhereBefore);
    for (SidebarEdge edge : c.activeEdges())
        EXPECT_FALSE(f.windows->moved.contains(quint32(c.panel(edge)->winId())));
}

} // namespace
} // namespace qm
