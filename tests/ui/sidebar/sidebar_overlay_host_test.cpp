// The overlays' slides, with animations on: a slide that takes over from one under way
// stops that one, however soon it comes.

#include "ui/sidebar/sidebar_root_test_support.h"

#include "models/inspector_item.h"
#include "support/event_loop_wait.h"
#include "ui/inspector/inspector_overlay.h"
#include "ui/sidebar/scoped_overlay_animations.h"
#include "ui/sidebar/sidebar_overlay_host.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsEffect>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SidebarOverlayHost, AnInspectorOpenedAgainWhileItSlidesOutStaysOpen)
{
    const test::ScopedOverlayAnimations slides(true);
    test::RootFixture f;
    SidebarRootView *view = f.root(SidebarEdge::right);
    SidebarRootState &state = view->state();
    ToolCallTimelineEntry call;
    call.sessionID = QStringLiteral("session");
    call.toolName = QStringLiteral("Bash");
    call.detail = QStringLiteral("ls -la");

    state.set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(call));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    InspectorOverlay *inspector = view->overlays()->inspector();
    ASSERT_TRUE(inspector);
    ASSERT_TRUE(inspector->isVisible());
    const QPointer<QGraphicsEffect> slidingIn = inspector->graphicsEffect();
    ASSERT_TRUE(slidingIn);

    // Closed while it slides in: the slide out takes over.
    state.set<SidebarRootField::ActiveInspector>(std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([&slidingIn] { return slidingIn.isNull(); }));
    ASSERT_TRUE(inspector->graphicsEffect());

    // Opened again before the slide out has ended: the slide in stops it, and once the
    // slide has ended the inspector stands open.
    state.set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(call));
    ASSERT_TRUE(test::processEventsUntil([inspector] { return !inspector->graphicsEffect(); }));
    EXPECT_TRUE(inspector->isVisible());
}

} // namespace
} // namespace qm
