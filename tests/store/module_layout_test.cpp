/*
 * Pins down how the sidebar's module layout is loaded from and saved to project-modules.json and
 * module-heights.json, and how edits to it are announced. A typical case puts a file in the
 * fixture's folder, opens a store that loads it, edits through the store's setters, then flushes
 * and reads the file back. A file must be in place before the store opens if its content is to be
 * loaded. Edits change memory at once and reach the disk after a pause, on a flush or when the
 * store is destroyed. Some cases delete a written file first, so that its absence afterwards
 * proves nothing was written.
 */
#include "base/atomic_file.h"
#include "store/module_layout_files.h"
#include "store/module_layout_persistence.h"
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace qm {
namespace {

using M = SidebarModuleID;

QJsonObject readJson(const QString &path)
{
    // Text that does not parse gives an empty object rather than an error, so a lookup in it
    // yields an undefined value.
    return QJsonDocument::fromJson(test::readFile(path)).object();
}

// Keeps order and duplicates, so comparing the result checks a list's sequence as well as its
// members.
QStringList rawValues(const QList<SidebarModuleID> &modules)
{
    QStringList values;
    for (SidebarModuleID module : modules)
        values.append(rawValue(module));
    return values;
}

// GoogleTest builds a new instance for each test, so every test starts with its own fixture and
// store.
class ModuleLayoutTest : public ::testing::Test {
protected:
    QString modulesFile() const { return fixture.path(QStringLiteral("project-modules.json")); }
    QString heightsFile() const { return fixture.path(QStringLiteral("module-heights.json")); }

    // A headless store (no focus work), focused on /work/app when `inProject`.
    SidebarStore &open(bool inProject = false)
    {
        // Loading happens in here: a file the test wants loaded has to be written before this
        // call, while one written later is met only when the store saves.
        SidebarStore &store = fixture.headless();
        if (inProject)
            store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")),
                                                     QStringLiteral("/work/app")));
        return store;
    }

    // The layout files are written once the edits pause; this writes them now.
    static void writePending(SidebarStore &store) { store.moduleLayoutPersistence().flush(); }

    // Owns the store, so a test can end the store early with fixture.store.reset() and still read
    // the files it leaves behind.
    test::StoreFixture fixture;
};

TEST(SidebarModuleCatalogue, RawValuesAreExactAndOnlyFifteenAreSelectable)
{
    EXPECT_EQ(sidebarModuleIDFromRawValue(u"notes"), M::notes);
    EXPECT_EQ(sidebarModuleIDFromRawValue(u"fileTree"), M::fileTree);
    // Matching is exact: a capital letter, a trailing space, an unknown name and the empty text
    // all give no module. The unknown name "files" serves again below to make a stored file
    // unreadable.
    for (const char16_t *text : {u"Notes", u"notes ", u"files", u""})
        EXPECT_FALSE(sidebarModuleIDFromRawValue(QStringView(text))) << QString::fromUtf16(text).toStdString();

    // The order is part of the check and differs from the default layout, which puts
    // globalGitActivity before sessions.
    EXPECT_EQ(rawValues(selectableSidebarModules()),
              QStringList({"sessions", "globalGitActivity", "fileTree", "gitHistory", "gitStatus", "sinceLastFocus",
                           "goal", "agentEditableModule", "environment", "dependencies", "processesAndPorts",
                           "agentSkills", "toolCallTimeline", "agentCLISettings", "notes"}));
    // The others stay identifiers with a title and a symbol.
    EXPECT_EQ(sidebarModuleIDFromRawValue(u"recentActivity"), M::recentActivity);
    EXPECT_EQ(title(M::commandStaging), "Command Staging");
    EXPECT_EQ(title(M::processesAndPorts), "Processes & Ports");
    // A title need not follow from the raw value, which is what the files store; renaming a title
    // leaves stored layouts readable.
    EXPECT_EQ(title(M::agentEditableModule), "Agent Brief");
    EXPECT_EQ(iconName(M::globalGitActivity).size(), 51);
    // Two modules share one symbol, so an icon name cannot serve to identify a module.
    EXPECT_EQ(iconName(M::nextActions), iconName(M::tasks));
}

TEST_F(ModuleLayoutTest, FirstStartUsesTheDefaultsWritesNothingAndDeletesTheDisplayModeFile)
{
    // Written before the store opens, because the deletion checked below happens while it starts.
    // The "compact" entry is not taken over either: the display modes end up empty.
    test::writeFile(fixture.path(QStringLiteral("module-display-modes.json")), R"({"fileTree":"compact"})");
    SidebarStore &store = open();
    EXPECT_EQ(store.state().globalModuleOrder, defaultSidebarModuleOrder());
    // Nine of the fifteen selectable modules are on by default. Notes is not one of them, which is
    // why later tests can switch it on and count that as a real change.
    EXPECT_EQ(rawValues(store.enabledModulesForCurrentProject()),
              QStringList({"globalGitActivity", "sessions", "fileTree", "gitStatus", "goal", "agentEditableModule",
                           "toolCallTimeline", "sinceLastFocus", "gitHistory"}));
    EXPECT_FALSE(store.state().usePerProjectModules);
    EXPECT_FALSE(store.moduleHeight(QStringLiteral("fileTree")));
    // With no stored entry the offset is the module's own default, which is -2 here and not zero
    // for every module.
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("toolCallTimeline")), -2);
    // The defaults live in memory only; a file appears once something is changed.
    EXPECT_FALSE(QFile::exists(modulesFile()));
    EXPECT_FALSE(QFile::exists(heightsFile()));
    EXPECT_FALSE(QFile::exists(fixture.path(QStringLiteral("module-display-modes.json"))));
    EXPECT_TRUE(store.state().moduleDisplayModesByID.isEmpty());
}

// Lists from before version 6 gain goal directly after gitStatus, or at the end when gitStatus is
// absent, unless they already hold it. A version 6 list without goal stays without it, since there
// the absence is the user's choice to keep. Duplicates keep their first place, and status, a known
// module that is not selectable, is dropped without voiding the file.
TEST_F(ModuleLayoutTest, OlderListsGainTheGoalModuleAndListsAreNormalised)
{
    struct Case {
        int version;
        QStringList stored;
        QStringList loaded;
    };
    const Case cases[] = {
        {5, {"sessions", "gitStatus", "fileTree"}, {"sessions", "gitStatus", "goal", "fileTree"}},
        {5, {"gitStatus", "agentEditableModule"}, {"gitStatus", "goal", "agentEditableModule"}},
        {4, {"notes"}, {"notes", "goal"}},
        {5, {"goal", "notes"}, {"goal", "notes"}},
        {6, {"sessions", "fileTree"}, {"sessions", "fileTree"}},
        {6, {"notes", "status", "notes", "fileTree"}, {"notes", "fileTree"}},
    };
    for (const Case &c : cases) {
        // Each case needs a folder and a store of its own, as the stored list is read when the
        // store opens.
        test::StoreFixture fresh;
        // The same list is stored for a project and as the global order, so one expected value
        // checks that both go through the same rules.
        const QJsonObject file{{"version", c.version},
                               {"modulesByProjectPath", QJsonObject{{"/work/app", QJsonArray::fromStringList(c.stored)}}},
                               {"globalModuleOrder", QJsonArray::fromStringList(c.stored)}};
        test::writeFile(fresh.path(QStringLiteral("project-modules.json")), QJsonDocument(file).toJson());
        SidebarStore &store = fresh.headless();
        EXPECT_EQ(rawValues(store.state().globalModuleOrder), c.loaded) << c.version << c.stored.join(',').toStdString();
        EXPECT_EQ(rawValues(store.state().modulesByProjectPath.value(QStringLiteral("/work/app"))), c.loaded);
    }
}

TEST_F(ModuleLayoutTest, AFileNamingAnUnknownModuleIsIgnoredUntilAnEditMovesItAside)
{
    // One unknown name voids the whole file, not just its list: the switch stored as true also
    // falls back to false below.
    const QByteArray bytes =
        R"({"version":6,"usePerProjectModules":true,"modulesByProjectPath":{},"globalModuleOrder":["sessions","files"]})";
    test::writeFile(modulesFile(), bytes);
    SidebarStore &store = open();
    EXPECT_FALSE(store.state().usePerProjectModules);
    EXPECT_EQ(store.state().globalModuleOrder, defaultSidebarModuleOrder());
    // Loading leaves the unreadable file as it is, byte for byte; it is moved only when an edit
    // needs its place.
    EXPECT_EQ(test::readFile(modulesFile()), bytes);

    // Edits write new files, and the ones this version could not read are kept aside.
    const QByteArray heights = R"({"version":3,"heightsByID":{"notes":"tall"}})";
    // This file arrives after the store has opened, so the store can find it unreadable only when
    // it comes to write. The height "tall" is text where a number is required.
    test::writeFile(heightsFile(), heights);
    // Notes is off in the default order, so this is a real change; an edit that changed nothing
    // would write no file and move none aside.
    store.setModule(M::notes, true);
    store.setModuleHeight(210, QStringLiteral("notes"));
    writePending(store);
    // Decoding succeeds now, so the files at the usual paths are the newly written ones.
    EXPECT_TRUE(PersistedProjectModuleConfiguration::decode(test::readFile(modulesFile())));
    EXPECT_TRUE(PersistedModuleHeightConfiguration::decode(test::readFile(heightsFile())));
    const QDir folder(QFileInfo(modulesFile()).absolutePath());
    // The wildcard stands for the part of the name that varies, so the test relies only on the
    // prefix and the extension.
    const QStringList modulesAside = folder.entryList({QStringLiteral("project-modules.unreadable-*.json")});
    const QStringList heightsAside = folder.entryList({QStringLiteral("module-heights.unreadable-*.json")});
    ASSERT_EQ(modulesAside.size(), 1);
    ASSERT_EQ(heightsAside.size(), 1);
    // The file set aside holds the original bytes, so its content can still be recovered by hand.
    EXPECT_EQ(test::readFile(folder.filePath(modulesAside.first())), bytes);
    EXPECT_EQ(test::readFile(folder.filePath(heightsAside.first())), heights);

    // A missing required key is as bad.
    EXPECT_FALSE(PersistedProjectModuleConfiguration::decode(R"({"version":6})"));
    EXPECT_FALSE(PersistedProjectModuleConfiguration::decode(R"({"modulesByProjectPath":{}})"));
    // An optional key may be left out, but with the wrong type it voids the file: "yes" is no
    // boolean. A null, as in the next check, counts as left out.
    EXPECT_FALSE(PersistedProjectModuleConfiguration::decode(R"({"version":6,"modulesByProjectPath":{},"usePerProjectModules":"yes"})"));
    EXPECT_TRUE(PersistedProjectModuleConfiguration::decode(R"({"version":6,"modulesByProjectPath":{},"globalModuleOrder":null})"));
}

TEST_F(ModuleLayoutTest, AFileWithThePerProjectSwitchIsRewrittenAsVersionSixKeepingEverything)
{
    // The paths are spelled with a trailing slash or "/./" to show which keys are standardised on
    // loading: hidden paths and font offsets are, the keys of the module lists are not.
    test::writeFile(modulesFile(), R"({
        "version": 5,
        "usePerProjectModules": true,
        "modulesByProjectPath": {"/work/app/": ["sessions", "gitStatus"]},
        "hiddenGlobalProjectActivityPaths": ["/work/old/", "/work/old"],
        "moduleFontOffsetsByProjectPath": {"/work/app/./": {"notes": 12}},
        "globalModuleFontOffsetsByID": {"fileTree": 2}
    })");
    SidebarStore &store = open();
    EXPECT_TRUE(store.state().usePerProjectModules);
    // Both spellings of the hidden path become one entry.
    EXPECT_EQ(store.state().hiddenGlobalProjectActivityPaths, QSet<QString>({"/work/old"}));
    // Offsets are taken as stored (12 is beyond the limit), under a standardised path.
    EXPECT_EQ(store.state().moduleFontOffsetsByProjectPath.value("/work/app").value("notes"), 12);

    // Nothing has been edited since the store opened, so the write that this flush brings out was
    // scheduled by loading alone.
    writePending(store);
    const QJsonObject written = readJson(modulesFile());
    EXPECT_EQ(written.value("version").toInt(), 6);
    // The version 5 rule applies to this list too: goal follows gitStatus, which here puts it
    // last.
    EXPECT_EQ(written.value("modulesByProjectPath").toObject().value("/work/app/").toArray(),
              QJsonArray({"sessions", "gitStatus", "goal"}))
        << "list keys stay as stored";
    // The stored file had no global order, so the nine default modules are written in its place.
    EXPECT_EQ(written.value("globalModuleOrder").toArray().size(), 9);
    EXPECT_EQ(written.value("hiddenGlobalProjectActivityPaths").toArray(), QJsonArray({"/work/old"}));
    EXPECT_EQ(written.value("moduleFontOffsetsByProjectPath").toObject().value("/work/app").toObject().value("notes"), 12);
    EXPECT_EQ(written.value("globalModuleFontOffsetsByID").toObject().value("fileTree"), 2);
    EXPECT_TRUE(written.value("usePerProjectModules").toBool());

    // Every assignment of the switch rewrites the file, also an unchanged one.
    QFile::remove(modulesFile());
    store.set<SidebarStoreField::UsePerProjectModules>(true);
    writePending(store);
    EXPECT_TRUE(QFile::exists(modulesFile()));
}

// A hand-edited height no drag could leave (a card of -1e308 points) is held within
// what one can, and that is what a later save writes back.
TEST_F(ModuleLayoutTest, StoredHeightsOutOfRangeAreHeldWithinWhatADragCanLeave)
{
    // The range is 44 to 10000 with both ends included: 43.5 becomes 44, while 300.25 lies inside
    // and keeps its fraction.
    const std::pair<const char *, double> cases[] = {
        {"-1e308", 44}, {"1e308", 10000}, {"0", 44}, {"-5", 44}, {"43.5", 44},
        {"44", 44}, {"300.25", 300.25}, {"10000", 10000}, {"123456789", 10000},
    };
    for (const auto &[stored, expected] : cases) {
        test::StoreFixture fresh;
        const QString path = fresh.path(QStringLiteral("module-heights.json"));
        // The number is spliced in as text so that the JSON parser meets it exactly as a user
        // would type it. Notes is listed as user-adjusted because moduleHeight() hands out no
        // other heights.
        test::writeFile(path, QByteArray(R"({"version":3,"heightsByID":{"notes":)") + stored
                                  + R"(},"userAdjustedModuleIDs":["notes"]})");
        SidebarStore &store = fresh.headless();
        EXPECT_EQ(store.moduleHeight(QStringLiteral("notes")), expected) << stored;
        // Changing another module is enough to save, since the file is written as a whole; the
        // height of notes goes out with it, already held in range.
        store.setModuleHeight(200, QStringLiteral("sessions"));
        writePending(store);
        EXPECT_EQ(readJson(path).value("heightsByID").toObject().value("notes").toDouble(), expected) << stored;
    }
}

// Version 3 keeps every height and takes the adjusted ids from the file, without "gone", which has
// no height there. The older files lose the heights of gitStatus (version 2) and gitHistory
// (version 1) and keep the others. The version 1 file names no adjusted ids, and its remaining
// height counts as adjusted. A version given as text loads nothing.
TEST_F(ModuleLayoutTest, HeightsOfOlderFilesDropModulesWhoseLayoutChanged)
{
    struct Case {
        const char *json;
        QMap<QString, double> heights;
        QSet<QString> adjusted;
    };
    const Case cases[] = {
        {R"({"version":3,"heightsByID":{"notes":180}})", {{"notes", 180}}, {}},
        {R"({"version":3,"heightsByID":{"notes":180},"userAdjustedModuleIDs":["notes","gone"]})", {{"notes", 180}}, {"notes"}},
        {R"({"version":2,"heightsByID":{"gitStatus":200,"fileTree":300},"userAdjustedModuleIDs":["gitStatus","fileTree"]})",
         {{"fileTree", 300}}, {"fileTree"}},
        {R"({"version":1,"heightsByID":{"gitHistory":200,"notes":120}})", {{"notes", 120}}, {"notes"}},
        {R"({"version":"3","heightsByID":{"notes":180}})", {}, {}},
    };
    for (const Case &c : cases) {
        test::StoreFixture fresh;
        test::writeFile(fresh.path(QStringLiteral("module-heights.json")), c.json);
        SidebarStore &store = fresh.headless();
        EXPECT_EQ(store.state().moduleHeightsByID, c.heights) << c.json;
        EXPECT_EQ(store.state().userAdjustedModuleHeightIDs, c.adjusted) << c.json;
    }
    test::writeFile(heightsFile(), R"({"version":3,"heightsByID":{"notes":180}})");
    SidebarStore &store = open();
    EXPECT_FALSE(store.moduleHeight(QStringLiteral("notes"))) << "only user-adjusted heights are handed out";
    // Setting a height also marks the module as user-adjusted, which is why it is handed out from
    // here on.
    store.setModuleHeight(210, QStringLiteral("notes"));
    store.setModuleHeight(90, QStringLiteral("fileTree"));
    EXPECT_EQ(store.moduleHeight(QStringLiteral("notes")), 210);
    writePending(store);
    const QJsonObject written = readJson(heightsFile());
    EXPECT_EQ(written.value("version").toInt(), 3);
    // The ids are written in sorted order, not in the order of the edits: notes was set first.
    EXPECT_EQ(written.value("userAdjustedModuleIDs").toArray(), QJsonArray({"fileTree", "notes"}));

    // Clearing a height that does not exist changes nothing: nothing is announced or written.
    QFile::remove(heightsFile());
    test::ChangeSpy spy(store);
    store.setModuleHeight(std::nullopt, QStringLiteral("sessions"));
    // 90 is already the stored height, so this call is as silent as clearing one that is not
    // there.
    store.setModuleHeight(90, QStringLiteral("fileTree"));
    writePending(store);
    EXPECT_FALSE(QFile::exists(heightsFile()));
    EXPECT_EQ(spy.total(), 0);
}

TEST_F(ModuleLayoutTest, EditsChangeTheListShownNowAndAnnounceEveryChange)
{
    SidebarStore &store = open();
    // Counts edits to the lists: switching per-project mode and changing the focused project do
    // not add to it. The two setModule() calls for notes make 2, and the two moves further down
    // make 4.
    QSignalSpy announced(&store, &SidebarStore::moduleConfigurationDidChange);

    store.set<SidebarStoreField::UsePerProjectModules>(true);
    store.setModule(M::notes, true);
    EXPECT_EQ(store.state().globalModuleOrder.last(), M::notes) << "without a project the global list is edited";
    EXPECT_EQ(store.enabledModulesForCurrentProject(), defaultSidebarModuleOrder())
        << "per-project mode without a project shows the default order";

    store.applyTmuxPollResult(
        test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/app")), QStringLiteral("/work/app")));
    // The project has no list yet, so it gets a copy of the global one, the defaults plus notes,
    // and loses notes from that copy. What is left equals the defaults, while the global list
    // keeps notes.
    store.setModule(M::notes, false);
    EXPECT_EQ(store.state().modulesByProjectPath.value("/work/app"), defaultSidebarModuleOrder())
        << "the project's first edit starts from the global list";
    EXPECT_TRUE(store.state().globalModuleOrder.contains(M::notes));

    // Unchanged and non-selectable edits neither write nor announce.
    writePending(store);
    // With the earlier edits flushed and the file gone, a file found below could only come from
    // the next two calls.
    QFile::remove(modulesFile());
    store.setModule(M::sessions, true);
    store.setModule(M::status, true);
    writePending(store);
    EXPECT_EQ(store.enabledModulesForCurrentProject(), defaultSidebarModuleOrder());
    EXPECT_FALSE(QFile::exists(modulesFile()));
    EXPECT_EQ(announced.size(), 2);

    // The moved module takes the place just before the target: gitHistory goes from the end of the
    // list to the second position.
    store.moveModule(M::gitHistory, M::sessions);
    EXPECT_EQ(store.enabledModulesForCurrentProject().mid(0, 3),
              QList<SidebarModuleID>({M::globalGitActivity, M::gitHistory, M::sessions}));
    // Notes is not in this project's list, so there is no place to insert before and the module
    // goes to the end.
    store.moveModule(M::globalGitActivity, M::notes);
    EXPECT_EQ(store.enabledModulesForCurrentProject().last(), M::globalGitActivity);
    EXPECT_TRUE(store.isModuleEnabled(M::goal));
    EXPECT_FALSE(store.isModuleEnabled(M::notes));
    EXPECT_EQ(announced.size(), 4);
    writePending(store);
    EXPECT_TRUE(QFile::exists(modulesFile()));

    // Nothing happens at all for these.
    store.moveModule(M::sessions, M::sessions);
    // Here it is the moved module that is missing from the list, and moving it does not add it.
    store.moveModule(M::notes, M::sessions);
    EXPECT_EQ(announced.size(), 4);
}

TEST_F(ModuleLayoutTest, FontOffsetsAreClampedAndADefaultValueRemovesTheEntry)
{
    SidebarStore &store = open(true);
    // Offsets are held between -7 and 4 when set, unlike stored ones, which are loaded as they
    // are. Per-project mode is off, so these go to the global offsets although a project is
    // focused.
    store.setModuleFontOffset(9, QStringLiteral("notes"));
    store.setModuleFontOffset(-20, QStringLiteral("sessions"));
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("notes")), 4);
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("sessions")), -7);
    store.setModuleFontOffset(2, QStringLiteral("fileTree"));
    // -1 is the default for fileTree, so the entry made by the line before is removed instead of
    // overwritten.
    store.setModuleFontOffset(-1, QStringLiteral("fileTree"));
    EXPECT_FALSE(store.state().globalModuleFontOffsetsByID.contains("fileTree"));
    // Ids are trimmed before the lookup. One that is blank after trimming reads as 0, and setting
    // an offset for it stores nothing, as the written object shows.
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral(" fileTree \n")), -1);
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("  ")), 0);
    store.setModuleFontOffset(3, QStringLiteral(" "));
    writePending(store);
    EXPECT_EQ(readJson(modulesFile()).value("globalModuleFontOffsetsByID").toObject(),
              QJsonObject({{"notes", 4}, {"sessions", -7}}));

    // Per project: the project's own value first, then the global one; resetting the
    // last one drops the project's key.
    store.set<SidebarStoreField::UsePerProjectModules>(true);
    store.setModuleFontOffset(1, QStringLiteral("notes"));
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("notes")), 1);
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("sessions")), -7);
    // Zero is the default for notes, so the project's entry goes, and the lookup falls through to
    // the global value of 4.
    store.setModuleFontOffset(0, QStringLiteral("notes"));
    EXPECT_FALSE(store.state().moduleFontOffsetsByProjectPath.contains("/work/app"));
    EXPECT_EQ(store.moduleFontOffset(QStringLiteral("notes")), 4);
    writePending(store);
    EXPECT_TRUE(readJson(modulesFile()).value("moduleFontOffsetsByProjectPath").toObject().isEmpty());
}

TEST_F(ModuleLayoutTest, HiddenProjectsAreKeptAsStandardisedPaths)
{
    SidebarStore &store = open();
    test::ChangeSpy spy(store);
    // Hidden and shown under two different spellings, the path still matches itself, because both
    // are standardised to /work/app first.
    store.hideGlobalProjectActivity(QStringLiteral("/work/app/"));
    EXPECT_EQ(store.state().hiddenGlobalProjectActivityPaths, QSet<QString>({"/work/app"}));
    store.showGlobalProjectActivity(QStringLiteral("/work/app/./"));
    EXPECT_TRUE(store.state().hiddenGlobalProjectActivityPaths.isEmpty());
    writePending(store);
    QFile::remove(modulesFile());
    store.showGlobalProjectActivity(QStringLiteral("/work/other"));
    writePending(store);
    EXPECT_FALSE(QFile::exists(modulesFile())) << "showing a project that was not hidden changes nothing";
    // One change for hiding and one for showing /work/app; the call for /work/other adds none.
    EXPECT_EQ(spy.count(SidebarStoreField::HiddenGlobalProjectActivityPaths), 2);
}

TEST_F(ModuleLayoutTest, DraggingAHeightWritesTheFileOnceWhenTheDragPausesAndWhatIsLeftWhenTheStoreGoes)
{
    SidebarStore &store = open();
    test::ChangeSpy spy(store);
    for (int step = 1; step <= 100; ++step) {
        store.setModuleHeight(200 + step, QStringLiteral("fileTree"));
        // Runs any timer that is due, so a write scheduled too early in the drag would show up in
        // the check that follows.
        QCoreApplication::processEvents();
        ASSERT_FALSE(QFile::exists(heightsFile())) << "written during the drag, at step " << step;
    }
    EXPECT_EQ(spy.count(SidebarStoreField::ModuleHeightsByID), 100) << "memory and views follow every step";
    // No flush here: the write has to come from the store's own timer once the edits stop, and the
    // file then holds the last step, 200 + 100 = 300.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(heightsFile()); }, 30000));
    EXPECT_FALSE(store.moduleLayoutPersistence().hasPendingWrites()) << "no second write is due";
    EXPECT_EQ(readJson(heightsFile()).value("heightsByID").toObject().value("fileTree").toDouble(), 300);

    store.setModuleHeight(120, QStringLiteral("fileTree"));
    // Destroying the store writes what is still pending, so a height set just before quitting is
    // not lost.
    fixture.store.reset();
    EXPECT_EQ(readJson(heightsFile()).value("heightsByID").toObject().value("fileTree").toDouble(), 120);
}

TEST_F(ModuleLayoutTest, AFailedWriteStandsUntilThatFileIsWrittenNotWhenTheOtherOneIs)
{
    SidebarStore &store = open();
    ModuleLayoutPersistence &persistence = store.moduleLayoutPersistence();
    const QString noSpace = qt_error_string(ENOSPC);
    {
        // The failure applies to this one path and ends with the block, so the heights file can be
        // written while the module list cannot.
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC, modulesFile());
        // Toggling guarantees a real change each time; setting the value already held would
        // schedule no write, and no error could arise or be cleared.
        store.setModule(M::gitStatus, !store.isModuleEnabled(M::gitStatus));
        writePending(store);
        EXPECT_EQ(persistence.lastWriteError(), noSpace);
        store.setModuleHeight(240, QStringLiteral("fileTree"));
        writePending(store);
        EXPECT_EQ(persistence.lastWriteError(), noSpace) << "the module list is still not on disk";
    }
    // The disk has room again, but only the heights are due: the error stays because the failed
    // module list is not written along with them.
    store.setModuleHeight(260, QStringLiteral("fileTree"));
    writePending(store);
    EXPECT_EQ(persistence.lastWriteError(), noSpace) << "the module list is still not on disk";
    // A new edit to the module list writes that file again, and this success is what clears the
    // error.
    store.setModule(M::gitStatus, !store.isModuleEnabled(M::gitStatus));
    writePending(store);
    EXPECT_EQ(persistence.lastWriteError(), std::nullopt);
}

} // namespace
} // namespace qm
