/*
 * Feeds hand-built tmux poll results to a SidebarStore and checks what each leaves in the state,
 * which signals go out and which project cards count as ready. Most tests first apply fullPoll for
 * paneA, so that project data is there to lose, and then apply a sparser result. Much turns on the
 * difference between a value the result does not carry, which is an unset optional, and one it
 * carries empty. Within a test the order of the calls matters, since each result is merged into
 * the state the one before it left.
 */
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = SidebarStoreField;

// GoogleTest builds this class anew for each TEST_F, so the store fixture and its pane start fresh
// and no test depends on the one before it.
class TmuxPollTest : public ::testing::Test {
protected:
    // A full poll of the pane with every kind of project data.
    static TmuxPollResult fullPoll(const TmuxPaneContext &focused, const QString &root)
    {
        // Nothing below sets updatedAt, so the time stays as panePoll leaves it; tests that need a
        // later time set it themselves.
        TmuxPollResult poll = test::panePoll(focused, root);
        poll.fileTree = QList<FileTreeEntry>{{QStringLiteral("src"), QStringLiteral("src"), 0, true}};
        poll.gitHistory = QStringList{QStringLiteral("* 1a2b3c4 Start")};
        poll.environment = QList<EnvironmentEntry>{{QStringLiteral("NODE_ENV"), QStringLiteral("dev")}};
        poll.dependencies = QList<DependencyEntry>{{QStringLiteral("npm"), QStringLiteral("vite"), QStringLiteral("5"),
                                                    QStringLiteral("package.json")}};
        poll.gitStatusEntries = QList<GitStatusEntry>{{QStringLiteral("a.txt"), GitFileStatus::modified, {}}};
        poll.gitBranch = QStringLiteral("main");
        poll.gitDiffSummary = QStringLiteral("1 file changed");
        poll.gitDiffStats = QList<GitDiffStatEntry>{{QStringLiteral("a.txt"), 1, 0}};
        // The paths follow from `root`: for /work/app the first one is /work/app/.git and the next
        // two are /work/app itself.
        poll.gitWorktreeSnapshot = GitWorktreeSnapshot{root + QStringLiteral("/.git"), root, root, {}, {}};
        poll.listeningPorts = QList<ListeningPortEntry>{{5173, QStringLiteral("node"), 42, true}};
        poll.devProcesses = QList<DevProcessEntry>{{42, QStringLiteral("node"), QStringLiteral("node vite"), 0, 0, true}};
        poll.runtimes = QList<RuntimeEntry>{{QStringLiteral("node"), QStringLiteral("v22")}};
        return poll;
    }

    test::StoreFixture fixture;
    // A pane is told apart by its folder as well as its id: a later test takes %1 again with
    // /work/other and expects it to count as a new pane.
    const TmuxPaneContext paneA = test::pane(QStringLiteral("%1"), QStringLiteral("/work/app"));
};

// The state fields whose values differ between two states.
SidebarStoreFields differingFields(const SidebarStoreState &a, const SidebarStoreState &b)
{
    // The field list macro expands QM_COMPARE_FIELD for each field it lists, so a field added to
    // that list is compared here without a change to this function. The test is written as !(a ==
    // b), so a member type needs only operator==.
    SidebarStoreFields fields;
#define QM_COMPARE_FIELD(name, member)                                                                                 \
    if (!(a.member == b.member))                                                                                       \
        fields.insert(Field::name);
    QM_SIDEBAR_STORE_STATE_FIELDS(QM_COMPARE_FIELD)
#undef QM_COMPARE_FIELD
    return fields;
}

// True when every field of `fields` holds the same value in both states.
bool sameValues(const SidebarStoreFields &fields, const SidebarStoreState &a, const SidebarStoreState &b)
{
    // Works by exclusion: the states may differ elsewhere, as long as no differing field is in
    // `fields`. An empty `fields` therefore gives true.
    return !differingFields(a, b).intersects(fields);
}

TEST_F(TmuxPollTest, APollIsAnnouncedOnceWithEveryFieldItChangedAfterAllItsWrites)
{
    SidebarStore &store = fixture.application();
    // A copy, not a reference, because the values from before the poll are needed once the store
    // has moved on.
    const SidebarStoreState before = store.state();
    QList<SidebarStoreFields> announcements;
    // Optional, so that a signal that never came can be told from one that saw an unchanged state.
    std::optional<SidebarStoreState> seen;
    QStringList order;
    // Declared after the locals that the lambdas capture, so it is destroyed before them and takes
    // its connections along.
    QObject observer;
    QObject::connect(&store, &SidebarStore::changed, &observer, [&](const SidebarStoreFields &fields) {
        announcements.append(fields);
        // What an observer reads of the fields it is told about.
        seen = store.state();
        order.append(QStringLiteral("changed"));
    });
    // Both lambdas append to the same list, which makes the relative order of the two signals
    // visible.
    QObject::connect(&store, &SidebarStore::tmuxContextDidChange, &observer,
                     [&] { order.append(QStringLiteral("tmuxContextDidChange")); });

    // The first pane: project data, a timeline entry, a recorded focus and new tiles.
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));

    // An ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(announcements.size(), 1);
    const SidebarStoreFields announced = announcements.first();
    // The state's fields; the writable modules' live in their stores (the new project
    // asks for approval of its repo-local state).
    SidebarStoreFields announcedState;
    // Relies on the enum listing the state's fields before AgentEditableModuleRecords. A changed
    // state field placed after it would be filtered out here and the comparison below would fail.
    announced.forEach([&](Field field) {
        if (field < Field::AgentEditableModuleRecords)
            announcedState.insert(field);
    });
    // Equality checks both directions: a field that changed unannounced fails, and so does one
    // announced without a change.
    EXPECT_EQ(announcedState, differingFields(before, store.state()));
    EXPECT_TRUE(announced.contains(Field::ShouldPromptForRepoLocalStateApproval));
    for (Field field : {Field::TmuxFocusedPane, Field::TmuxStatusText, Field::TmuxFileTree, Field::TmuxGitHistory,
                        Field::TmuxGitRootPath, Field::TmuxProjectRootPath, Field::TmuxGitBranch,
                        Field::TmuxGitWorktreeSnapshot, Field::TmuxRuntimes, Field::TmuxLastUpdatedAt,
                        Field::TimelineEvents, Field::Statuses})
        EXPECT_TRUE(announced.contains(field)) << fieldName(field).toStdString();
    ASSERT_TRUE(seen);
    // `seen` was copied inside the signal. Had an announced field been written after the signal,
    // its value there would differ from the final one.
    EXPECT_TRUE(sameValues(announced, *seen, store.state())) << "the observer read the final values";
    EXPECT_EQ(seen->tmuxGitBranch, "main");
    EXPECT_EQ(seen->tmuxLastUpdatedAt, Date::fromReferenceSeconds(800000000));
    EXPECT_EQ(seen->timelineEvents.first().title, "Tmux focus changed");
    EXPECT_EQ(order, QStringList({"changed", "tmuxContextDidChange"}));

    // The same poll again changes nothing and announces nothing.
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));
    // Still the one announcement from the first poll, as the observer stays connected throughout.
    EXPECT_EQ(announcements.size(), 1);
}

TEST_F(TmuxPollTest, APartialResultCopiesOnlyWhatItCarries)
{
    SidebarStore &store = fixture.headless();
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));
    // Taken after the full poll, so the comparisons below are against filled fields and not
    // against defaults.
    const SidebarStoreState before = store.state();

    // A git refresh of the same pane: new status entries, nothing else.
    TmuxPollResult git;
    git.pane = paneA;
    // Pane, token and status text repeat what is stored, so the status list and the time are all
    // that is new in this result.
    git.paneToken = paneA.paneToken();
    git.statusText = before.tmuxStatusText;
    // A list that is set but empty replaces the stored a.txt entry with nothing. Left unset, it
    // would mean that the result says nothing about the status.
    git.gitStatusEntries = QList<GitStatusEntry>{};
    git.updatedAt = Date::fromReferenceSeconds(800000100);
    store.applyTmuxPollResult(git);
    const SidebarStoreState &after = store.state();
    EXPECT_TRUE(after.tmuxGitStatusEntries.isEmpty());
    EXPECT_EQ(after.tmuxFileTree, before.tmuxFileTree);
    EXPECT_EQ(after.tmuxGitHistory, before.tmuxGitHistory);
    EXPECT_EQ(after.tmuxGitRootPath, before.tmuxGitRootPath);
    EXPECT_EQ(after.tmuxProjectRootPath, before.tmuxProjectRootPath);
    EXPECT_EQ(after.tmuxGitBranch, before.tmuxGitBranch);
    EXPECT_EQ(after.tmuxRuntimes, before.tmuxRuntimes);
    // `git` names no detection source, so "hook" is still the one from the full poll.
    EXPECT_EQ(after.tmuxDetectionSource, "hook");
    // The time moves from 800000000 to 800000100 because the status list changed with it; a result
    // that brings only a new time leaves it alone, as a later test shows.
    EXPECT_EQ(after.tmuxLastUpdatedAt, Date::fromReferenceSeconds(800000100));

    // History without a git root clears the stored root.
    TmuxPollResult history = git;
    // Takes the status list out of the copy, so that history is the only git data carried. The git
    // root is unset in both results, but it clears the stored root only here, where history comes
    // with it.
    history.gitStatusEntries.reset();
    history.gitHistory = QStringList{};
    store.applyTmuxPollResult(history);
    EXPECT_FALSE(store.state().tmuxGitRootPath);
    // The project root is kept apart from the git root and outlives it.
    EXPECT_EQ(store.state().tmuxProjectRootPath, "/work/app");

    // Without pane or token: no pane change; pane, roots and branch go, the rest stays.
    TmuxPollResult nothing;
    nothing.statusText = QStringLiteral("Waiting for tmux focus...");
    store.applyTmuxPollResult(nothing);
    EXPECT_FALSE(store.state().tmuxFocusedPane);
    EXPECT_FALSE(store.state().tmuxProjectRootPath);
    EXPECT_FALSE(store.state().tmuxGitBranch);
    // `before` dates from the full poll, so these values have come through three later results
    // untouched.
    EXPECT_EQ(store.state().tmuxDependencies, before.tmuxDependencies);
    EXPECT_EQ(store.state().tmuxDevProcesses, before.tmuxDevProcesses);
    EXPECT_EQ(store.state().tmuxGitDiffSummary, before.tmuxGitDiffSummary);
}

TEST_F(TmuxPollTest, AnEmptyBranchOrDiffSummaryClearsTheStaleOne)
{
    SidebarStore &store = fixture.headless();
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));

    // A git refresh after a commit left the tree clean on a detached HEAD.
    TmuxPollResult git;
    git.pane = paneA;
    git.paneToken = paneA.paneToken();
    git.statusText = store.state().tmuxStatusText;
    git.gitStatusEntries = QList<GitStatusEntry>{};
    // Assigning a null QString still sets the optional, so the result says that there is no
    // branch. Had it been left unset, "main" would stay, as in the partial git refresh of the test
    // above.
    git.gitBranch = QString();
    git.gitDiffSummary = QString();
    store.applyTmuxPollResult(git);
    // The state holds no value at all, rather than an empty text, so readers need only one check
    // for a missing branch.
    EXPECT_FALSE(store.state().tmuxGitBranch);
    EXPECT_FALSE(store.state().tmuxGitDiffSummary);
}

TEST_F(TmuxPollTest, ANewPaneDropsTheOldProjectDataUnlessTheResultCarriesIt)
{
    SidebarStore &store = fixture.headless();
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));
    // Counted after the first poll, which adds a focus event of its own, so that the check below
    // sees just what the move adds.
    const qsizetype events = store.state().timelineEvents.size();

    // The same pane in another folder is another pane.
    TmuxPollResult moved = test::panePoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/other")));
    // Equal to what is stored, so comparing old and new shows no change. The runtimes must survive
    // because the result carries them, not because they differ.
    moved.runtimes = store.state().tmuxRuntimes;
    moved.gitBranch = QStringLiteral("feature");
    store.applyTmuxPollResult(moved);
    const SidebarStoreState &state = store.state();
    EXPECT_TRUE(state.tmuxGitHistory.isEmpty());
    EXPECT_TRUE(state.tmuxEnvironment.isEmpty());
    EXPECT_TRUE(state.tmuxGitStatusEntries.isEmpty());
    EXPECT_FALSE(state.tmuxGitDiffSummary);
    EXPECT_FALSE(state.tmuxGitWorktreeSnapshot);
    EXPECT_TRUE(state.tmuxListeningPorts.isEmpty());
    EXPECT_FALSE(state.tmuxProjectRootPath);
    EXPECT_EQ(state.tmuxFileTree.size(), 1) << "the file tree waits for its own refresh";
    EXPECT_EQ(state.tmuxRuntimes.size(), 1) << "a carried value is never cleared, even an unchanged one";
    EXPECT_EQ(state.tmuxGitBranch, "feature");
    // One focus event for the move, found at the front because the newest event comes first. Its
    // detail ends in the last part of the pane's path, so /work/other gives "other".
    ASSERT_EQ(state.timelineEvents.size(), events + 1);
    EXPECT_EQ(state.timelineEvents.first().title, "Tmux focus changed");
    EXPECT_EQ(state.timelineEvents.first().detail, "main:1.0 / other");

    // Stale context empties the project data, also what the same result set.
    TmuxPollResult stale = fullPoll(test::pane(QStringLiteral("%1"), QStringLiteral("/work/other")),
                                    QStringLiteral("/work/other"));
    // The flag outranks the values carried beside it: this full poll brings a file tree, runtimes
    // and a git root, and none of them may remain.
    stale.clearStaleContext = true;
    stale.sessionPanes = QList<SessionPaneEntry>{};
    store.applyTmuxPollResult(stale);
    EXPECT_TRUE(store.state().tmuxFileTree.isEmpty());
    EXPECT_TRUE(store.state().tmuxRuntimes.isEmpty());
    EXPECT_FALSE(store.state().tmuxGitRootPath);
    // Clearing stops at the project data; the focused pane and how it was detected stay.
    EXPECT_TRUE(store.state().tmuxFocusedPane);
    EXPECT_EQ(store.state().tmuxDetectionSource, "hook");
}

// Neither the git status nor the files of the project the user left show under the
// next project's header: the cards wait for that project's own.
TEST_F(TmuxPollTest, AProjectChangeNeverLeavesThePreviousProjectsGitStatusOrFilesUnderTheNewHeader)
{
    using R = ProjectDataReadiness;
    SidebarStore &store = fixture.application();
    // Asks the store again at each call. Git comes first and the file tree second, so (ready,
    // loading) means that only the tree is awaited.
    const auto readiness = [&] { return std::pair(store.gitDataReadiness(), store.fileTreeReadiness()); };
    const QString shop = QStringLiteral("/work/shop");
    const TmuxPaneContext paneB = test::pane(QStringLiteral("%2"), shop);
    // Starts from a poll without project data and lets `carry` add the one kind under test. The
    // root is always `shop`, so it suits only panes of that project.
    const auto partial = [&](const TmuxPaneContext &pane, const std::function<void(TmuxPollResult &)> &carry) {
        TmuxPollResult result = test::panePoll(pane, shop);
        carry(result);
        return result;
    };
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));
    // The starting point: a full poll leaves no card waiting, so each loading below comes from the
    // change of project.
    EXPECT_EQ(readiness(), std::pair(R::ready, R::ready));

    // Another project's pane: its header at once, the cards wait for its data.
    store.applyTmuxPollResult(test::panePoll(paneB, shop));
    EXPECT_EQ(store.currentProjectName(), "shop");
    EXPECT_EQ(readiness(), std::pair(R::loading, R::loading));
    EXPECT_EQ(store.processesReadiness(), R::loading) << "until the next heavy poll";
    // An empty list is enough: readiness depends on the data having arrived, not on there being a
    // process to show.
    store.applyTmuxPollResult(partial(paneB, [](TmuxPollResult &r) { r.devProcesses = QList<DevProcessEntry>(); }));
    EXPECT_EQ(store.processesReadiness(), R::ready);

    // Its git refresh (a clean tree, so nothing of the status list changes), then its tree.
    store.applyTmuxPollResult(partial(paneB, [](TmuxPollResult &r) { r.gitStatusEntries = QList<GitStatusEntry>(); }));
    // The git refresh settles its own card only; the tree goes on waiting for a result that
    // carries one.
    EXPECT_EQ(readiness(), std::pair(R::ready, R::loading));
    store.applyTmuxPollResult(partial(paneB, [](TmuxPollResult &r) {
        r.fileTree = QList<FileTreeEntry>{{QStringLiteral("lib"), QStringLiteral("lib"), 0, true}};
    }));
    EXPECT_EQ(readiness(), std::pair(R::ready, R::ready));

    // Another pane of the same project keeps the project's tree; its status comes afresh.
    const TmuxPaneContext paneC = test::pane(QStringLiteral("%3"), shop);
    // Pane %3 differs from %2 but has the same root, so the tree of one entry stays valid while
    // the git status must be reported again.
    store.applyTmuxPollResult(test::panePoll(paneC, shop));
    EXPECT_EQ(readiness(), std::pair(R::loading, R::ready));
    store.applyTmuxPollResult(partial(paneC, [](TmuxPollResult &r) { r.gitStatusEntries = QList<GitStatusEntry>(); }));
    EXPECT_EQ(readiness(), std::pair(R::ready, R::ready));

    // A Codex window on a third project takes the header: the tmux project's data waits
    // until the monitor brings that project's.
    CodexWindowContext codex;
    codex.windowID = 7;
    codex.projectPath = QStringLiteral("/work/blog");
    // The tmux data stays in the store during this call; only the project in the header changes,
    // and the stored data does not belong to it.
    store.updateCodexState(true, codex, QStringLiteral("codex_click"));
    EXPECT_EQ(readiness(), std::pair(R::loading, R::loading));
    store.updateCodexState(false, std::nullopt, QStringLiteral("codex_inactive"));
    // Ready at once without a new poll, because the header is back on the project whose data was
    // kept.
    EXPECT_EQ(readiness(), std::pair(R::ready, R::ready));

    // No pane, so no project: the last project's data shows nowhere, and nothing waits;
    // once it is dropped, nothing is left either way.
    TmuxPollResult none;
    none.statusText = QStringLiteral("No active tmux clients.");
    store.applyTmuxPollResult(none);
    // The shop's data is still stored but no project owns it, which gives none rather than
    // loading: with no pane, nothing is on its way.
    EXPECT_EQ(readiness(), std::pair(R::none, R::none));
    // The same result with the flag set now drops what was left. With no project and no data the
    // two agree again, and readiness goes from none to ready.
    none.clearStaleContext = true;
    store.applyTmuxPollResult(none);
    EXPECT_EQ(readiness(), std::pair(R::ready, R::ready));
    EXPECT_TRUE(store.tmuxProject().tmuxFileTree.isEmpty());
}

TEST_F(TmuxPollTest, AnUnchangedPollTouchesNeitherTheTimeNorTheTiles)
{
    SidebarStore &store = fixture.application();
    store.applyTmuxPollResult(fullPoll(paneA, QStringLiteral("/work/app")));
    const SidebarStoreState before = store.state();

    TmuxPollResult again = fullPoll(paneA, QStringLiteral("/work/app"));
    // The time is the only difference from the stored poll, 500 seconds later, so this shows that
    // a new time alone does not count as a change.
    again.updatedAt = Date::fromReferenceSeconds(800000500);
    // Both spies attach after the first poll and so count only what the second one causes.
    test::ChangeSpy spy(store);
    QSignalSpy focusChanges(&store, &SidebarStore::tmuxContextDidChange);
    store.applyTmuxPollResult(again);
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(focusChanges.size(), 0);
    EXPECT_EQ(store.state().tmuxLastUpdatedAt, before.tmuxLastUpdatedAt);
    EXPECT_EQ(store.state().statuses, before.statuses);
}

TEST_F(TmuxPollTest, ClearingForSetupEmptiesTheTmuxState)
{
    SidebarStore &store = fixture.application();
    TmuxPollResult poll = fullPoll(paneA, QStringLiteral("/work/app"));
    // fullPoll leaves the session panes unset. Without an entry here, the check that clearing
    // empties them would pass without proving anything.
    poll.sessionPanes = QList<SessionPaneEntry>{{QStringLiteral("main"), QStringLiteral("1"), QStringLiteral("0"),
                                                 QStringLiteral("%1"), QStringLiteral("/work/app"), QStringLiteral("zsh")}};
    store.applyTmuxPollResult(poll);
    // Pinned for the same reason: there has to be a pin for the clearing to remove.
    store.set<Field::TmuxPinnedPaneID>(QStringLiteral("%1"));
    const std::optional<Date> updatedAt = store.state().tmuxLastUpdatedAt;
    const qsizetype events = store.state().timelineEvents.size();

    QSignalSpy focusChanges(&store, &SidebarStore::tmuxContextDidChange);
    store.clearTmuxContextForSetupState();
    const SidebarStoreState &state = store.state();
    EXPECT_EQ(state.tmuxStatusText, "Waiting for tmux setup...");
    EXPECT_FALSE(state.tmuxPinnedPaneID);
    EXPECT_FALSE(state.tmuxFocusedPane);
    EXPECT_TRUE(state.tmuxSessionPanes.isEmpty());
    EXPECT_TRUE(state.tmuxFileTree.isEmpty());
    EXPECT_FALSE(state.tmuxGitWorktreeSnapshot);
    EXPECT_FALSE(state.tmuxDetectionSource);
    EXPECT_TRUE(state.tmuxRuntimes.isEmpty());
    // The last update time and the timeline are history rather than tmux context, so clearing
    // leaves both as they were.
    EXPECT_EQ(state.tmuxLastUpdatedAt, updatedAt);
    EXPECT_EQ(state.timelineEvents.size(), events);
    // Picks the tile by position, so this check depends on the order of `statuses`.
    EXPECT_EQ(state.statuses[3].detail, "No pane");
    EXPECT_EQ(focusChanges.size(), 0) << "clearing does not work out the focus";
}

} // namespace
} // namespace qm
