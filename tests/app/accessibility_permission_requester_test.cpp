/*
 * Checks that the permission answer is the window interface's own `trusted` flag, whatever `open`
 * says, that a null interface gives false, and that asking neither reads nor moves a window.
 */
#include "app/accessibility_permission_requester.h"

#include "support/fake_desktop_windows.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AccessibilityPermissionRequester, TrustedWhenTheWindowManagerMovesWindowsAndNothingOpens)
{
    test::FakeDesktopWindows windows;
    for (bool open : {true, false}) {
        windows.trusted = true;
        EXPECT_TRUE(AccessibilityPermissionRequester::request(open, &windows));
        windows.trusted = false;
        EXPECT_FALSE(AccessibilityPermissionRequester::request(open, &windows));
        EXPECT_FALSE(AccessibilityPermissionRequester::request(open, nullptr));
    }
    EXPECT_TRUE(windows.moves.isEmpty());
    EXPECT_EQ(windows.reads, 0);
}

} // namespace
} // namespace qm
