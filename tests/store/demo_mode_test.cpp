// Demo mode in the store: switching on, between data sets and off gives back exactly
// the live state, and nothing of it reaches a file, the focus history or a live value.

#include "demo/demo_agent_data.h"
#include "demo/sidebar_demo_mode_backup.h"
#include "history/global_git_activity_service.h"
#include "store/global_activity_refresh.h"
#include "store/sidebar_store_state.h"
#include "store/status_texts.h"
#include "support/git_test_repository.h"
#include "support/scoped_time_zone.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"
#include "writable/project_local_state.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;
using Scenario = SidebarDemoModeScenario;

// The names of the state fields whose values differ.
QStringList differingFields(const SidebarStoreState &a, const SidebarStoreState &b)
{
    // Field names come out in the order of the shared field list, and the expected lists in the
    // tests rely on that order.
    QStringList names;
// The macro runs once for each entry of the state's field list, so a field added there is compared
// without a change here. The name is turned into text for the report, while the member is what
// gets compared.
#define QM_TEST_COMPARE_FIELD(name, member)                                                                            \
    if (!(a.member == b.member))                                                                                       \
        names.append(QStringLiteral(#name));
    QM_SIDEBAR_STORE_STATE_FIELDS(QM_TEST_COMPARE_FIELD)
#undef QM_TEST_COMPARE_FIELD
    return names;
}

// Reads the writable modules through the store's public getters, so the result is what a reader of
// the store would see, whether demo mode is on or off. The values are filled in by position and
// must stay in the order of the struct's members.
SidebarDemoModeWritableModules shownWritableModules(const SidebarStore &store)
{
    return {store.agentEditableModuleRecords(),      store.selectedAgentEditableModuleID(),
            store.agentEditableModuleRecord(),       store.agentEditableModuleAuditEntries(),
            store.shouldPromptForRepoLocalStateApproval(), store.projectChecklistItems(),
            store.commandStagingItems()};
}

bool isDemoField(Field field)
{
    switch (field) {
// Takes the name and ignores the remaining arguments, so one macro serves both groups of the demo
// field list. Passing it twice makes fields of either group count as demo fields.
#define QM_TEST_DEMO_CASE(name, member, ...) case Field::name:
        QM_SIDEBAR_DEMO_MODE_FIELDS(QM_TEST_DEMO_CASE, QM_TEST_DEMO_CASE)
#undef QM_TEST_DEMO_CASE
        return true;
    // Fields outside the demo list land here, so a field newly added to the state counts as live
    // until it is also put in the demo list.
    default:
        return false;
    }
}

// The demo fields and the two switches, nothing else.
bool announcesOnlyDemoFields(const SidebarStoreFields &fields)
{
    // Starts as true, so an empty set of fields passes as well. The callers therefore check the
    // number of announcements beside it.
    bool only = true;
    fields.forEach([&only](Field field) {
        only = only && (isDemoField(field) || field == Field::IsDemoModeEnabled || field == Field::DemoModeScenario);
    });
    return only;
}

bool announcesADemoField(const SidebarStoreFields &fields)
{
    // An empty set gives false. One demo field among several live ones is enough for true, which
    // is why this suits checks that live writers announced no demo field.
    bool any = false;
    fields.forEach([&any](Field field) { any = any || isDemoField(field); });
    return any;
}

// The tiles the store's current state gives.
QList<StatusItem> derivedTiles(const SidebarStore &store)
{
    // Builds the tiles afresh from the same values the store holds now. Comparing them with the
    // stored tiles shows whether those were rebuilt after their sources changed or are left over
    // from an earlier state.
    return buildStatusTiles({store.openTaskCount(), store.relativeSyncText(), store.state().quickNote,
                             store.state().tmuxFocusedPane, store.state().tmuxGitRootPath.has_value()});
}

// The members are constructed in the order they are declared: the time zone is set before the
// store fixture exists, and it is the last of them to be destroyed. Keep the zone first when
// adding members.
class DemoModeTest : public ::testing::Test {
protected:
    // A live store: a focused pane, agent data, a staged next action and an API status.
    SidebarStore &liveStore()
    {
        SidebarStore &store = fixture.application();
        // The pane comes first, so the project has the focus when the agent data and the checklist
        // item arrive.
        store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), project), project));
        AgentContextSnapshot snapshot;
        snapshot.agentTodoItems = {{QStringLiteral("Ship it"), AgentTodoStatus::pending, AgentSessionSource::codex}};
        snapshot.claudeStatusText = QStringLiteral("Live transcript");
        snapshot.updatedAt = fixture.clock;
        store.applyAgentContextSnapshot(snapshot);
        store.projectChecklist().addProjectChecklistItem(QStringLiteral("Write the release notes"));
        // This field has an example value too, so the live text set here must be hidden while demo
        // mode is on and come back afterwards.
        store.set<Field::CompilerAPIStatusText>(QStringLiteral("Listening on 127.0.0.1:44112"));
        return store;
    }

    // The fixture's clock reads 06:13 here: two hours later is still the same day, as it
    // is not where that moment is late in the evening (22:13 at UTC-8).
    test::ScopedTimeZone zone{"UTC"};
    QString project = test::makeTempFolder(QStringLiteral("project"));
    test::StoreFixture fixture;
};

// Takes a full copy of the live state, goes through all three data sets and compares field by
// field at the end. Only fields that depend on the clock, on the new scan or on the chosen data
// set may differ; any other name in the list means that demo mode left something behind.
TEST_F(DemoModeTest, OnTwoDataSetsAndOffGiveBackTheLiveFieldsAndRebuildTheTilesAndTheActivity)
{
    SidebarStore &store = liveStore();
    // Held by value, because a reference would follow the store into demo mode and the comparison
    // at the end would compare the state with itself.
    const SidebarStoreState before = store.state();
    const SidebarDemoModeWritableModules writableBefore = shownWritableModules(store);
    // Created after the live values are in place, so their announcements are not counted.
    test::ChangeSpy spy(store);

    store.set<Field::IsDemoModeEnabled>(true);
    EXPECT_EQ(spy.total(), 1) << "one announcement, no field twice";
    EXPECT_TRUE(announcesOnlyDemoFields(spy.announcements().last())) << spy.announcements().last().names().toStdString();
    EXPECT_EQ(store.state().tmuxStatusText, "Demo focus: launch-console:1.1");
    EXPECT_EQ(store.currentProjectPath(), "/Users/demo/repos/launch-console");
    ASSERT_TRUE(store.agentEditableModuleRecord());
    EXPECT_EQ(store.agentEditableModuleRecord()->id, demoAgentBriefID());
    EXPECT_EQ(store.projectChecklistItems().size(), 3);
    EXPECT_TRUE(haveSameStatusSignatures(store.state().statuses, derivedTiles(store)))
        << "the tiles follow the example data";
    // Copied out of the store, since the backup is gone once demo mode ends. It also serves to
    // show that the two later data sets leave the first backup alone.
    const SidebarDemoModeBackup copy = *store.demoModeBackup();
    EXPECT_EQ(copy.tmuxFocusedPane, before.tmuxFocusedPane);
    EXPECT_EQ(copy.projectChecklistItems, writableBefore.projectChecklistItems);

    store.set<Field::DemoModeScenario>(Scenario::agency);
    EXPECT_EQ(store.state().tmuxStatusText, "Demo focus: client-portal:1.1");
    store.set<Field::DemoModeScenario>(Scenario::dataOps);
    EXPECT_EQ(store.state().tmuxGitDiffSummary, "3 files changed, 342 insertions(+), 87 deletions(-)");
    // If the backup were taken again at a switch, it would hold example values, and leaving demo
    // mode would then restore those as live ones.
    EXPECT_EQ(*store.demoModeBackup(), copy) << "switching data sets keeps the first copy";

    // Two hours later the sync tile reads differently and the live panes' activity is
    // asked for: the tiles and the focus times are rebuilt, and a scan runs.
    fixture.advance(7200);
    // Drops the announcements of the two data set switches, so the count below covers leaving
    // alone.
    spy.clear();
    store.set<Field::IsDemoModeEnabled>(false);
    ASSERT_EQ(spy.total(), 1);
    EXPECT_TRUE(announcesOnlyDemoFields(spy.announcements().last())) << spy.announcements().last().names().toStdString();
    // The names follow the field list's order. DemoModeScenario is among them because the choice
    // of dataOps outlives demo mode, while IsDemoModeEnabled is missing because it is false again,
    // as it was at the start.
    EXPECT_EQ(differingFields(before, store.state()),
              (QStringList{"GlobalDailyProjectActivities", "GlobalProjectActivities", "GlobalGitIsRefreshing",
                           "DemoModeScenario", "Statuses"}));
    EXPECT_TRUE(store.state().globalGitIsRefreshing);
    EXPECT_TRUE(haveSameStatusSignatures(store.state().statuses, derivedTiles(store)));
    // Together with the line above, this shows that the tiles were built anew from the restored
    // values: tiles put back from the backup would equal the old ones and still give the sync time
    // of two hours ago.
    EXPECT_FALSE(haveSameStatusSignatures(store.state().statuses, before.statuses));
    EXPECT_EQ(shownWritableModules(store), writableBefore);
    EXPECT_FALSE(store.demoModeBackup());
    // No focus computation is held over the switch, so none made from the example panes can be
    // taken for the live ones.
    EXPECT_FALSE(store.cachedActiveFocusComputation());
}

// Uses the recorded request times to show that leaving itself starts the work. Each earlier scan
// is waited for first, so a refresh seen at the end can only come from the switch.
TEST_F(DemoModeTest, LeavingAsksForTheCrossProjectActivityOfTheRestoredPanes)
{
    SidebarStore &store = liveStore();
    // The launch scan has run; then tmux lists the live pane.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.state().globalGitIsRefreshing; }, 60000));
    TmuxPollResult poll = test::panePoll(test::pane(QStringLiteral("%1"), project), project);
    // The listing names the same pane, %1, that has the focus, which gives the store a live pane
    // to ask activity for.
    poll.sessionPanes = {{"main", "1", "0", "%1", project, "zsh", DetectedBinary::unknown}};
    store.applyTmuxPollResult(poll);
    const GlobalActivityRefresh &refresh = store.globalActivityRefresh();
    // The listing alone asks for a scan at the current clock time. This is the request that the
    // later one has to be told apart from.
    ASSERT_EQ(refresh.gitActivityRequests.last(), fixture.clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.state().globalGitIsRefreshing; }, 60000));

    store.set<Field::IsDemoModeEnabled>(true);
    // The fixture's clock moves only when told to. Without these two minutes the request made on
    // leaving would carry the same time as the earlier one, and the checks below would pass
    // without any new request.
    fixture.advance(120);
    test::ChangeSpy spy(store);
    store.set<Field::IsDemoModeEnabled>(false);
    // At once, not at the next pane listing: the scan of the live panes and the
    // session summaries.
    EXPECT_EQ(refresh.gitActivityRequests.last(), fixture.clock);
    EXPECT_EQ(refresh.sessionFocusSummarySyncs.last(), fixture.clock);
    EXPECT_TRUE(store.state().globalGitIsRefreshing);
    EXPECT_EQ(spy.total(), 1) << "one announcement";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.state().globalGitIsRefreshing; }, 60000));
    // The finished scan carries the time of leaving, not the time of the scan that ran before demo
    // mode.
    EXPECT_EQ(store.state().globalGitLastUpdatedAt, fixture.clock);
}

// Goes through the two switches in both states: a data set chosen while live, the flag written
// twice, the shown data set chosen again, and cycling from live and from demo mode. One backup has
// to last through all of it.
TEST_F(DemoModeTest, FlagAndDataSetWritesAndCycling)
{
    SidebarStore &store = liveStore();
    test::ChangeSpy spy(store);

    // While live a data set is only remembered.
    store.set<Field::DemoModeScenario>(Scenario::dataOps);
    ASSERT_EQ(spy.total(), 1);
    // The sets must be equal, so this also rules out that tiles or example values were announced
    // along with the choice.
    EXPECT_EQ(spy.announcements()[0], SidebarStoreFields{Field::DemoModeScenario});
    EXPECT_FALSE(store.demoModeBackup());

    // From live with dataOps, cycling shows launch.
    store.cycleDemoModeScenario();
    // One call does both: it switches demo mode on and replaces the remembered dataOps with
    // launch.
    EXPECT_TRUE(store.state().isDemoModeEnabled);
    EXPECT_EQ(store.state().demoModeScenario, Scenario::launch);
    EXPECT_EQ(store.state().tmuxStatusText, "Demo focus: launch-console:1.1");
    const SidebarDemoModeBackup copy = *store.demoModeBackup();
    // The example events carry times, so this list would change if the data set were applied again
    // at a later clock time.
    const QList<TimelineEvent> timeline = store.state().timelineEvents;

    // The flag written on again takes no second copy and applies nothing.
    spy.clear();
    // Moves the clock so that a repeated application would show: its times would be 60 seconds
    // later than those kept in the timeline above.
    fixture.advance(60);
    store.set<Field::IsDemoModeEnabled>(true);
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(*store.demoModeBackup(), copy);
    // Choosing the data set shown renews nothing, not even the times.
    store.set<Field::DemoModeScenario>(Scenario::launch);
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(store.state().timelineEvents, timeline);

    // From demo with agency, cycling moves on to dataOps and keeps the copy.
    store.set<Field::DemoModeScenario>(Scenario::agency);
    // The example brief keeps its ID in every data set, while its scope follows the project shown.
    // After cycling, the selection is therefore unchanged but the record is not.
    const QUuid briefID = *store.selectedAgentEditableModuleID();
    spy.clear();
    store.cycleDemoModeScenario();
    EXPECT_EQ(store.state().demoModeScenario, Scenario::dataOps);
    EXPECT_TRUE(store.state().isDemoModeEnabled);
    EXPECT_EQ(*store.demoModeBackup(), copy);
    EXPECT_EQ(store.selectedAgentEditableModuleID(), briefID);
    EXPECT_EQ(store.agentEditableModuleRecord()->scopeKey, "/Users/demo/repos/warehouse-sync");
    ASSERT_EQ(spy.total(), 1);
    // Only fields whose value changed are announced. The same ID and the same file tree stay out,
    // and the record with its new scope is in.
    EXPECT_FALSE(spy.announcements()[0].contains(Field::SelectedAgentEditableModuleID));
    EXPECT_TRUE(spy.announcements()[0].contains(Field::AgentEditableModuleRecord));
    EXPECT_FALSE(spy.announcements()[0].contains(Field::TmuxFileTree)) << "the same in every data set";
    EXPECT_EQ(store.state().globalGitStatusText, "12 commits today across 6 projects \u2022 +1037 / -189 \u2022 6 dirty");
}

// Sends three monitor results into a store in demo mode, each of which would change the shown
// state if it were applied. The headless store is used to show that the switch does not depend on
// the full application setup.
TEST_F(DemoModeTest, ResultsOfTheMonitorsAreDroppedAndTheHeadlessStoreSwitchesToo)
{
    SidebarStore &store = fixture.headless();
    store.set<Field::IsDemoModeEnabled>(true);
    test::ChangeSpy spy(store);
    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%9"), QStringLiteral("/work/other"))));
    store.updateCodexDiagnostics(false, QStringLiteral("ready"));
    store.clearTmuxContextForSetupState();
    EXPECT_EQ(spy.total(), 0);
    // The example pane is still there, neither replaced by %9 nor cleared by the call that empties
    // the tmux context.
    EXPECT_EQ(store.state().tmuxFocusedPane->paneID, "%42");
    store.set<Field::IsDemoModeEnabled>(false);
    // This store had no focused pane before demo mode, so it has none afterwards; the result for
    // %9 is not applied late.
    EXPECT_FALSE(store.state().tmuxFocusedPane);
}

TEST_F(DemoModeTest, AHistoryLoadedMeanwhileConcernsTheLiveFocus)
{
    // Has to exist before the store is built, so that the history is still loading when demo mode
    // begins. The load goes on only at the release below.
    test::HeldHistoryLoad load(fixture);
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), project), project));
    store.set<Field::IsDemoModeEnabled>(true);

    test::ChangeSpy spy(store);
    load.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.history->isLoaded(); }, 30000));
    // Finishing the load may announce something, but no field that currently shows example data.
    for (const SidebarStoreFields &fields : spy.announcements())
        EXPECT_FALSE(announcesADemoField(fields)) << fields.names().toStdString();
    EXPECT_EQ(store.state().sinceLastFocusHistory.size(), 4) << "the example returns stay";
    ASSERT_FALSE(fixture.history->spans().isEmpty());
    // The last span belongs to the pane that had the focus before the switch. Its snapshots must
    // name the live project even though the store shows a demo path at this moment.
    const FocusSpan &open = fixture.history->spans().last();
    EXPECT_EQ(open.startSnapshot->projectPath, project);
    // A span that is still open may have no end snapshot. The fallback makes the check pass in
    // that case, and when there is one it must name the live project.
    EXPECT_EQ(open.endSnapshot ? open.endSnapshot->projectPath : project, project);
    store.set<Field::IsDemoModeEnabled>(false);
    if (const std::optional<SinceLastFocusSummary> &summary = store.focusTracking().sinceLastFocusSummary) {
        EXPECT_EQ(summary->projectPath, project);
    }
}

// Live writers still running: a scan under way, the user's return and the API's
// status land in the live values; edits are refused; no file changes; no span names a
// demo project. Off, the newest live values show, also a brief edited meanwhile.
class DemoModePersistenceTest : public ::testing::Test {
protected:
    // Every file below the folders, by path; git's own folder left out.
    static QMap<QString, QByteArray> files(const QStringList &folders)
    {
        // Maps each path to its full contents, so two calls can be compared for files added,
        // removed or changed. The map is sorted by path, which lets the key lists be compared
        // directly.
        QMap<QString, QByteArray> contents;
        for (const QString &folder : folders) {
            // Hidden files are listed too, so a file whose name starts with a dot cannot go
            // unnoticed.
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Git may update its own files while a scan runs, and that is not a write by the
                // store. With a slash on both sides, the pattern leaves files such as .gitignore
                // in the map.
                if (!path.contains(QStringLiteral("/.git/")))
                    contents.insert(path, test::readFile(path));
            }
        }
        return contents;
    }

    // Covers the fixture's folder, the project's own .quillmarsh folder and the test home. The
    // rest of the repository, such as README.md, is not compared.
    QMap<QString, QByteArray> files() { return files({fixture.folder, repo.path() + "/.quillmarsh", test::testHome()}); }

    bool demoSpanRecorded() const
    {
        // The example projects lie below /Users/demo/, for instance
        // /Users/demo/repos/launch-console. A span without a project path becomes an empty string
        // and does not match.
        for (const FocusSpan &span : fixture.history->spans()) {
            if (span.startSnapshot->projectPath.value_or(QString()).startsWith(QStringLiteral("/Users/demo/")))
                return true;
        }
        return false;
    }

    void expectDemoShown(const SidebarStore &store, const char *when)
    {
        // Adds the step's name to a failure message, since the same checks run after several
        // steps. The ASSERT below leaves only this function; the test itself goes on.
        SCOPED_TRACE(when);
        EXPECT_EQ(store.state().tmuxStatusText, "Demo focus: launch-console:1.1");
        EXPECT_EQ(store.state().compilerAPIStatusText, "Demo API online");
        EXPECT_EQ(store.state().globalGitStatusText, "12 commits today across 6 projects \u2022 +1052 / -156 \u2022 5 dirty");
        ASSERT_TRUE(store.agentEditableModuleRecord());
        EXPECT_EQ(store.agentEditableModuleRecord()->id, demoAgentBriefID());
        EXPECT_EQ(store.state().sinceLastFocusHistory.size(), 4);
    }

    // Declared before the fixture and so destroyed after it: the store receives a bare pointer to
    // this service and must not outlive it.
    GlobalGitActivityService service;
    test::StoreFixture fixture;
    test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("live-project"));
};

// Runs in four stages: set up live data with the user idle and a scan under way, let every writer
// act during demo mode, compare the files on disk, then leave and look for the newest live values.
// The order matters, because the scan and the idle state must begin before the switch.
TEST_F(DemoModePersistenceTest, NothingOfDemoModeIsWrittenAndLiveWritersWriteAside)
{
    repo.commitFile(QStringLiteral("README.md"), "hello\n", QStringLiteral("Start"));
    // Written before the pane is applied, so the store finds the brief when the project gets the
    // focus.
    test::writeFile(ProjectLocalState::agentBriefFilePath(repo.path()), "Live brief\n");
    SidebarStoreConfiguration configuration = fixture.configuration(true);
    // The configuration is moved into the store when it is built, so the service has to be set
    // before that.
    configuration.globalGitActivityService = &service;
    SidebarStore &store = fixture.build(std::move(configuration));
    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), repo.path()), repo.path()));
    ASSERT_TRUE(store.agentEditableModuleRecord());
    EXPECT_EQ(store.agentEditableModuleRecord()->content, "Live brief\n");
    store.projectChecklist().addProjectChecklistItem(QStringLiteral("Live action"));
    // The user went away before demo mode began.
    fixture.advance(600);
    fixture.idle.seconds = 2000;
    store.pollUserActivityState();
    ASSERT_TRUE(store.state().isUserIdle);
    // Counted after the user went idle, so whatever idling did to the spans is already included
    // and later growth comes from the return.
    const qsizetype spans = fixture.history->spans().size();
    // A scan is under way when demo mode begins; its result arrives later.
    store.refreshGlobalGitActivity(std::nullopt, QStringLiteral("today"), true, GlobalGitActivityRefreshSource::manual);
    ASSERT_TRUE(store.state().globalGitIsRefreshing);
    // Pending database writes must reach the disk before the files are read. Otherwise a write
    // from the live stage could land later and look like one made by demo mode.
    ASSERT_TRUE(fixture.history->flushDatabaseWrites());
    const QMap<QString, QByteArray> before = files();

    store.set<Field::IsDemoModeEnabled>(true);
    expectDemoShown(store, "on");
    // Starts after the switch, which itself announces demo fields. From here on, announcements may
    // name live fields only.
    test::ChangeSpy spy(store);

    // A refused edit of each writable module.
    QSignalSpy checklistRefused(&store.projectChecklist(), &ProjectChecklistStore::editRefused);
    store.projectChecklist().addProjectChecklistItem(QStringLiteral("Demo action"));
    // An ASSERT, because the next line reads the first argument of the first signal and needs it
    // to exist.
    ASSERT_EQ(checklistRefused.size(), 1);
    EXPECT_EQ(checklistRefused[0][0].toString(), "Demo mode is on: changes are not saved.");
    QSignalSpy stagingRefused(&store.commandStaging(), &CommandStagingStore::editRefused);
    store.commandStaging().addCommandStagingItem(QStringLiteral("t"), QStringLiteral("ls"), CommandStagingItemKind::command);
    EXPECT_EQ(stagingRefused.size(), 1);
    AgentEditableModuleWriteRequest write;
    write.content = QStringLiteral("Demo text");
    // This module reports the refusal in its result, not by a signal as the two stores above do,
    // but with the same text.
    const AgentEditableModuleWriteResult refused = store.agentEditableModules().applyAgentEditableModuleWrite(write);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->description(), "Demo mode is on: changes are not saved.");

    // The user returns: nothing is recorded while demo mode is on.
    fixture.advance(60);
    fixture.idle.seconds = 2;
    store.pollUserActivityState();
    // The idle flag is not covered by the example data, so it follows the user even now. Only the
    // focus span that the return would open is held back.
    EXPECT_FALSE(store.state().isUserIdle);
    EXPECT_EQ(fixture.history->spans().size(), spans);
    expectDemoShown(store, "after the return");

    // The scan finishes into the live values.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.demoModeBackup()->globalGitIsRefreshing; }, 60000));
    // The real scan knows one project, the example text six, so the wording tells which of the two
    // was stored.
    EXPECT_TRUE(store.demoModeBackup()->globalGitStatusText.contains(QStringLiteral(" across 1 project \u2022")));
    expectDemoShown(store, "after the scan");

    // The API's status changes.
    store.set<Field::CompilerAPIStatusText>(QStringLiteral("Listening on 127.0.0.1:44112"));
    expectDemoShown(store, "after the API status");
    for (const SidebarStoreFields &fields : spy.announcements())
        EXPECT_FALSE(announcesADemoField(fields)) << "announced " << fields.names().toStdString();

    // Somebody edits the brief meanwhile; the watcher's poll waits.
    test::writeFile(ProjectLocalState::agentBriefFilePath(repo.path()), "Edited during the demo\n");
    // The store does not take up the edited file now; the new text is expected only after leaving.
    store.agentEditableModules().pollAgentEditableModuleConfiguration();
    expectDemoShown(store, "after the brief edit");

    ASSERT_TRUE(fixture.history->flushDatabaseWrites());
    QMap<QString, QByteArray> during = files();
    // Takes the brief out of the map while checking it, because the test itself changed that file.
    // It is removed from the expected files too, and everything left must match.
    EXPECT_EQ(during.take(ProjectLocalState::agentBriefFilePath(repo.path())), "Edited during the demo\n");
    QMap<QString, QByteArray> expected = before;
    expected.remove(ProjectLocalState::agentBriefFilePath(repo.path()));
    // Equal keys show that no file was added or removed; the loop below then compares the
    // contents.
    EXPECT_EQ(during.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(during.value(it.key()), it.value()) << it.key().toStdString();

    store.set<Field::IsDemoModeEnabled>(false);
    EXPECT_EQ(store.currentProjectPath(), repo.path());
    // This text was set during demo mode, so what comes back is the backup as updated meanwhile,
    // not the values from the moment of switching on.
    EXPECT_EQ(store.state().compilerAPIStatusText, "Listening on 127.0.0.1:44112");
    EXPECT_TRUE(store.state().globalGitStatusText.contains(QStringLiteral(" across 1 project \u2022")));
    EXPECT_TRUE(store.state().globalGitIsRefreshing) << "the restored panes ask for their activity again";
    ASSERT_TRUE(store.agentEditableModuleRecord());
    // The brief is read again on leaving; the text from before the switch would be out of date.
    EXPECT_EQ(store.agentEditableModuleRecord()->content, "Edited during the demo\n");
    // One item only: the refused one was not kept aside for later either.
    ASSERT_EQ(store.projectChecklistItems().size(), 1);
    EXPECT_EQ(store.projectChecklistItems()[0].title, "Live action");
    // The live focus span opens now that demo mode is over.
    ASSERT_EQ(fixture.history->spans().size(), spans + 1);
    EXPECT_EQ(fixture.history->spans().last().startSnapshot->projectPath, repo.path());
    // The reason is the user's return, which happened during demo mode; the span for it is opened
    // only now and names the live project.
    EXPECT_EQ(fixture.history->spans().last().enteredBecause, "user_active");
    EXPECT_FALSE(demoSpanRecorded());
}

} // namespace
} // namespace qm
