/*
 * Covers the panel preferences from record to JSON file and back. Saving writes the record out
 * with sorted bundle ids and without the optional fields that are unset, and loading gives either
 * a complete record or nothing. Decoding is strict, so one bad field discards the whole record.
 * Because a later save would then overwrite a file that could not be read, save first moves such a
 * file aside.
 */
#include "placement/panel_preferences.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Broken text or a document that is not an object gives an empty object, so the checks on its
// values fail instead of crashing.
QJsonObject parse(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The bundle ids are deliberately out of order, so that sorting on save is visible, and the
// preferred screen and floating frame stay unset.
PersistedPanelPreferences workedExample()
{
    PersistedPanelPreferences p;
    p.enabled = true;
    p.bundleIDs = {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("com.apple.Terminal")};
    p.sidebarEdge = SidebarEdge::left;
    p.windowPlacement = SidebarWindowPlacement::edgeAnchored;
    p.showsBothEdges = false;
    p.terminalAppInactiveBehavior = SidebarTerminalAppInactiveBehavior::tuck;
    p.tuckTabVerticalFraction = 0.46;
    p.bottomPanelHeight = 400;
    p.leftSidebarWidth = 320;
    p.rightSidebarWidth = 400;
    p.lastScreenID = 1;
    return p;
}

TEST(PanelPreferencesFile, WorkedExampleRoundTripsWithSortedBundleIDs)
{
    // The sub folder is not created here, so save has to make it. An empty result from save means
    // success.
    const QString path = test::makeTempFolder(QStringLiteral("prefs")) + QStringLiteral("/sub/app-filter.json");
    ASSERT_EQ(PanelPreferencesFile::save(path, workedExample()), std::nullopt);

    const QJsonObject written = parse(test::readFile(path));
    EXPECT_EQ(written.value(QStringLiteral("bundleIDs")).toArray(),
              QJsonArray({QStringLiteral("com.apple.Terminal"), QStringLiteral("com.mitchellh.ghostty")}));
    EXPECT_EQ(written.value(QStringLiteral("sidebarEdge")).toString(), QStringLiteral("left"));
    EXPECT_EQ(written.value(QStringLiteral("lastScreenID")).toInteger(), 1);
    EXPECT_FALSE(written.contains(QStringLiteral("preferredScreenID")));
    EXPECT_FALSE(written.contains(QStringLiteral("floatingFrame")));
    // The eleven fields workedExample sets. An unset option is left out, not written as null.
    EXPECT_EQ(written.size(), 11);

    auto loaded = PanelPreferencesFile::load(path);
    ASSERT_TRUE(loaded);
    PersistedPanelPreferences expected = workedExample();
    // The file holds the ids sorted, so the loaded record differs from the example in their order
    // alone.
    expected.bundleIDs.sort();
    EXPECT_EQ(*loaded, expected);

    // Switching to free floating and dragging adds the frame.
    expected.windowPlacement = SidebarWindowPlacement::freeFloating;
    expected.floatingFrame = PersistedPanelFrame{100, 200, 360, 700};
    ASSERT_EQ(PanelPreferencesFile::save(path, expected), std::nullopt);
    EXPECT_EQ(parse(test::readFile(path)).value(QStringLiteral("floatingFrame")).toObject(),
              QJsonObject({{QStringLiteral("x"), 100}, {QStringLiteral("y"), 200}, {QStringLiteral("width"), 360},
                           {QStringLiteral("height"), 700}}));
    // Compares the optional itself, so a failed load fails here too.
    EXPECT_EQ(PanelPreferencesFile::load(path), expected);
}

TEST(PanelPreferencesFile, RejectsTheWholeRecordOnAnyBadField)
{
    // Both enabled and bundleIDs are required. Values must have the exact JSON type and spelling,
    // screen ids must be whole numbers within 32 unsigned bits, which 4294967296 exceeds by one,
    // and a floating frame needs all four of its numbers.
    const char *rejected[] = {
        "not json",
        "[]",
        "{}",
        R"({"bundleIDs":[]})",
        R"({"enabled":null,"bundleIDs":[]})",
        R"({"enabled":true,"bundleIDs":["a",1]})",
        R"({"enabled":"yes","bundleIDs":[]})",
        R"({"enabled":true,"bundleIDs":["com.apple.Terminal"],"sidebarEdge":"top"})",
        R"({"enabled":true,"bundleIDs":[],"sidebarEdge":"Left"})",
        R"({"enabled":true,"bundleIDs":[],"windowPlacement":"floating"})",
        R"({"enabled":true,"bundleIDs":[],"showsBothEdges":1})",
        R"({"enabled":true,"bundleIDs":[],"lastScreenID":-1})",
        R"({"enabled":true,"bundleIDs":[],"lastScreenID":1.5})",
        R"({"enabled":true,"bundleIDs":[],"preferredScreenID":4294967296})",
        R"({"enabled":true,"bundleIDs":[],"floatingFrame":{"x":1,"y":2,"width":3}})",
        R"({"enabled":true,"bundleIDs":[],"tuckTabVerticalFraction":"0.5"})",
    };
    for (const char *text : rejected)
        EXPECT_FALSE(PersistedPanelPreferences::decode(text)) << text;

    // Shows what is still accepted: null for an optional field counts as absent, an unknown key is
    // ignored, 4294967295 is the greatest screen id, and repeated bundle ids are kept.
    const auto minimal = PersistedPanelPreferences::decode(
        R"({"enabled":false,"bundleIDs":["x","x"],"sidebarEdge":null,"lastScreenID":4294967295,"other":3})");
    ASSERT_TRUE(minimal);
    EXPECT_FALSE(minimal->sidebarEdge);
    EXPECT_EQ(minimal->lastScreenID, 4294967295u);
    EXPECT_EQ(minimal->bundleIDs.size(), 2);
}

TEST(PanelPreferencesFile, MovesAnUnreadableFileAsideBeforeWriting)
{
    const QString folder = test::makeTempFolder(QStringLiteral("prefs"));
    const QString path = folder + QStringLiteral("/app-filter.json");
    test::writeFile(path, R"({"enabled":true,"bundleIDs":[],"sidebarEdge":"top"})");
    EXPECT_FALSE(PanelPreferencesFile::load(path));

    // The time is passed in so that the stamp in the moved file's name is known to the test.
    ASSERT_EQ(PanelPreferencesFile::save(path, workedExample(), Date::fromSecondsSince1970(1767225600)), std::nullopt);
    EXPECT_TRUE(PanelPreferencesFile::load(path));
    const QString aside = folder + QStringLiteral("/app-filter.unreadable-20260101T000000Z.json");
    // The old text survives unchanged, so settings that this code cannot read are not lost.
    EXPECT_EQ(test::readFile(aside), R"({"enabled":true,"bundleIDs":[],"sidebarEdge":"top"})");

    // A readable file is simply replaced.
    ASSERT_EQ(PanelPreferencesFile::save(path, PersistedPanelPreferences{}), std::nullopt);
    // The current file and the one moved aside earlier: replacing a readable file adds no further
    // copy and leaves no temporary file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

} // namespace
} // namespace qm
