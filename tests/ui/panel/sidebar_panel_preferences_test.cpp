/*
 * Checks how the panel controller takes its settings from a JSON file and when it writes them
 * back. The controller reads the file while make(true) builds it, so the file and the visible
 * frame must be in place before that call. Loading may clamp or override a stored value in memory,
 * and the tests compare the getters, the shared store and the file to see which of them changed.
 */
#include "panel_test_fixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeScreenProvider;
using test::PanelFixture;
constexpr auto left = SidebarEdge::left;
constexpr auto right = SidebarEdge::right;
constexpr auto bottom = SidebarEdge::bottom;

// Writes `json` as the preferences file and builds the controller that loads it.
SidebarPanelController &load(PanelFixture &f, const QByteArray &json)
{
    test::writeFile(f.preferencesPath, json);
    return f.make(true);
}

TEST(SidebarPanelPreferences, NoFileKeepsTheConstructionValuesAndWritesNothing)
{
    PanelFixture f;
    SidebarPanelController &c = f.make(true);
    EXPECT_FALSE(c.appFilterEnabled());
    EXPECT_TRUE(c.appFilterBundleIDs().isEmpty());
    EXPECT_EQ(c.sidebarEdge(), right);
    EXPECT_EQ(c.windowPlacement(), SidebarWindowPlacement::edgeAnchored);
    EXPECT_EQ(c.tuckTabVerticalFraction(), 0.46);
    EXPECT_FALSE(f.fileExists());
    c.setSidebarEdge(left);
    EXPECT_TRUE(f.fileExists());
}

TEST(SidebarPanelPreferences, LoadingAppliesTheFileAndLeavesItUntouched)
{
    PanelFixture f;
    const QByteArray json = R"({"enabled":true,"bundleIDs":["com.mitchellh.ghostty","com.apple.Terminal"],)"
                            R"("sidebarEdge":"left","windowPlacement":"edgeAnchored","showsBothEdges":true,)"
                            R"("terminalAppInactiveBehavior":"hide","tuckTabVerticalFraction":0.3,)"
                            R"("bottomPanelHeight":500,"leftSidebarWidth":320,"rightSidebarWidth":900,)"
                            R"("lastScreenID":1,"preferredScreenID":7})";
    test::writeFile(f.preferencesPath, json);
    {
        // The old modification time catches a rewrite with the same bytes, which the content check
        // alone would miss. ReadWrite is used because WriteOnly on its own would truncate the
        // file, and the block closes it before the controller reads it.
        QFile file(f.preferencesPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime));
    }
    SidebarPanelController &c = f.make(true);
    f.workspace.activate(QStringLiteral("com.apple.Terminal"));
    PanelFixture::settle();

    EXPECT_TRUE(c.appFilterEnabled());
    EXPECT_EQ(c.appFilterBundleIDs().size(), 2);
    EXPECT_EQ(c.sidebarEdge(), left);
    EXPECT_TRUE(c.showsBothEdges());
    EXPECT_EQ(c.terminalAppInactiveBehavior(), SidebarTerminalAppInactiveBehavior::hide);
    EXPECT_EQ(c.tuckTabVerticalFraction(), 0.3);
    EXPECT_EQ(c.bottomPanelHeight(), 500);
    EXPECT_EQ(c.panelWidth(left), 320);
    // The stored 900 exceeds the 520 limit and is clamped, while 320 on the left is in range. The
    // clamped width reaches the store but not the file, which still says 900.
    EXPECT_EQ(c.panelWidth(right), 520);
    EXPECT_EQ(f.store.sidebarWidth(right), 520);
    EXPECT_EQ(c.monitorPlacement().preferredScreenID, 7u);
    EXPECT_EQ(test::readFile(f.preferencesPath), json);
    EXPECT_EQ(QFileInfo(f.preferencesPath).lastModified().toSecsSinceEpoch(), 1600000000);
}

TEST(SidebarPanelPreferences, ClampsFractionAndBottomHeightOnLoading)
{
    struct Case {
        double visibleHeight;
        QByteArray json;
        double fraction;
        double bottomHeight;
    };
    // A missing fraction stays at 0.46. The height has a floor of 240 and a ceiling that depends
    // on the visible frame: 2000 becomes 900 on a 1300-point frame and 720 on a 1000-point one. At
    // 300 points the result is the floor, 240.
    const Case cases[] = {
        {1300, R"({"enabled":false,"bundleIDs":[],"tuckTabVerticalFraction":-0.5,"bottomPanelHeight":100})", 0, 240},
        {1300, R"({"enabled":false,"bundleIDs":[],"tuckTabVerticalFraction":3,"bottomPanelHeight":2000})", 1, 900},
        {1000, R"({"enabled":false,"bundleIDs":[],"bottomPanelHeight":2000})", 0.46, 720},
        {300, R"({"enabled":false,"bundleIDs":[],"bottomPanelHeight":2000})", 0.46, 240},
    };
    for (const Case &c : cases) {
        PanelFixture f;
        f.useVisibleFrame(QRectF(0, 0, 1600, c.visibleHeight));
        SidebarPanelController &controller = load(f, c.json);
        EXPECT_EQ(controller.tuckTabVerticalFraction(), c.fraction) << c.json.constData();
        EXPECT_EQ(controller.bottomPanelHeight(), c.bottomHeight) << c.json.constData();
        EXPECT_EQ(f.store.sidebarWidth(bottom), c.bottomHeight);
    }
}

TEST(SidebarPanelPreferences, AFileWithABadValueIsIgnoredAsAWhole)
{
    PanelFixture f;
    SidebarPanelController &c =
        load(f, R"({"enabled":true,"bundleIDs":["com.apple.Terminal"],"sidebarEdge":"top"})");
    // The edge "top" is rejected, so the enabled flag and the bundle ID, both valid by themselves,
    // must not be applied either.
    EXPECT_FALSE(c.appFilterEnabled());
    EXPECT_TRUE(c.appFilterBundleIDs().isEmpty());

    // The next save keeps the unreadable file aside.
    c.setSidebarEdge(left);
    EXPECT_EQ(f.file().value(QStringLiteral("sidebarEdge")).toString(), QStringLiteral("left"));
    const QStringList aside = QDir(QFileInfo(f.preferencesPath).path())
                                  .entryList({QStringLiteral("app-filter.unreadable-*.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
}

TEST(SidebarPanelPreferences, PlacementRulesWinOverStoredFlags)
{
    struct Case {
        QByteArray json;
        SidebarEdge edge;
        SidebarWindowPlacement placement;
    };
    // A bottom bar rules out showing both edges, and so does floating. Floating also rules out the
    // bottom edge: the third case stores bottom and ends up with right.
    const Case cases[] = {
        {R"({"enabled":false,"bundleIDs":[],"sidebarEdge":"bottom","showsBothEdges":true})", bottom,
         SidebarWindowPlacement::edgeAnchored},
        {R"({"enabled":false,"bundleIDs":[],"windowPlacement":"freeFloating","showsBothEdges":true})", right,
         SidebarWindowPlacement::freeFloating},
        {R"({"enabled":false,"bundleIDs":[],"windowPlacement":"freeFloating","sidebarEdge":"bottom"})", right,
         SidebarWindowPlacement::freeFloating},
    };
    for (const Case &c : cases) {
        PanelFixture f;
        SidebarPanelController &controller = load(f, c.json);
        EXPECT_EQ(controller.sidebarEdge(), c.edge) << c.json.constData();
        EXPECT_EQ(controller.windowPlacement(), c.placement) << c.json.constData();
        EXPECT_FALSE(controller.showsBothEdges()) << c.json.constData();
    }
}

TEST(SidebarPanelPreferences, FloatingFrameTakesTheStoredWidths)
{
    PanelFixture f;
    // The frame's own width of 360 gives way to the right sidebar's 450. Its top would lie at 200
    // + 700 = 900, above the visible 875, so y drops by 25 to 175 and the height stays 700.
    SidebarPanelController &c =
        load(f, R"({"enabled":false,"bundleIDs":[],"windowPlacement":"freeFloating","leftSidebarWidth":300,)"
                R"("rightSidebarWidth":450,"floatingFrame":{"x":100,"y":200,"width":360,"height":700}})");
    // Fitted to the 875-point visible frame as well.
    EXPECT_EQ(c.floatingFrame(), QRectF(100, 175, 450, 700));
    c.showSidebar();
    EXPECT_EQ(f.frame(right), QRectF(100, 175, 450, 700));
}

TEST(SidebarPanelPreferences, SizesAreNotSavedUntilAnotherSettingChanges)
{
    PanelFixture f;
    SidebarPanelController &c = f.make();
    // This save records the left width while it is still 400. The resize to 333 changes memory
    // alone, and the file catches up when the both-edges setting is saved.
    c.setSidebarEdge(left);
    c.applySidebarWidth(333, left);
    EXPECT_EQ(f.file().value(QStringLiteral("leftSidebarWidth")).toDouble(), 400);
    c.setShowsBothEdges(true);
    EXPECT_EQ(f.file().value(QStringLiteral("leftSidebarWidth")).toDouble(), 333);
}

} // namespace
} // namespace qm
