/*
 * Checks how stored texts become placement values: display ids are parsed from a prefixed number,
 * and raw names must match exactly, with no fallback for unknown ones.
 */
#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SidebarMonitorPlacement, DisplayIDOnlyFromPreferredAndADecimalNumber)
{
    EXPECT_EQ(SidebarMonitorPlacement::displayID(u"preferred-2"), 2u);
    EXPECT_EQ(SidebarMonitorPlacement::displayID(u"preferred-4294967295"), 4294967295u);
    // The prefix is case-sensitive, and only digits may follow it, so signs and spaces are
    // refused. The number must fit 32 unsigned bits: 4294967295 passes, one more does not.
    for (QStringView id : {u"remember-last-used", u"preferred-", u"preferred-a", u"preferred-4294967296",
                           u"preferred--1", u"preferred-+1", u"preferred- 1", u"Preferred-1"})
        EXPECT_FALSE(SidebarMonitorPlacement::displayID(id)) << id.toString().toStdString();
    EXPECT_EQ(SidebarMonitorPreferenceOption::preferredID(7), QStringLiteral("preferred-7"));
}

TEST(SidebarPlacementTypes, RawValuesMatchExactly)
{
    EXPECT_EQ(sidebarWindowPlacementFromRawValue(u"freeFloating"), SidebarWindowPlacement::freeFloating);
    EXPECT_EQ(sidebarTerminalAppInactiveBehaviorFromRawValue(u"hide"), SidebarTerminalAppInactiveBehavior::hide);
    EXPECT_EQ(sidebarPanelModeFromRawValue(u"terminalApp"), SidebarPanelMode::terminalApp);
    // A difference in case is enough to give no value.
    EXPECT_FALSE(sidebarWindowPlacementFromRawValue(u"FreeFloating"));
    EXPECT_FALSE(sidebarEdgeFromRawValue(u"top"));
    EXPECT_FALSE(sidebarEdgeFromRawValue(u"Left"));
}

} // namespace
} // namespace qm
