/*
 * Plays git refreshes against a repository made for each test and checks both what comes out for
 * the store and what stays behind in the monitor state. A refresh is planned, loaded and accepted;
 * if acceptance asks for a file tree, that is computed and accepted too. The state is carried from
 * one refresh to the next, so the order of the calls decides what counts as new, changed or
 * already handed over. The clock is a date passed in, so intervals are tested without waiting. The
 * last two tests take the state hash and the file tree answer on their own, without a repository.
 */
#include "tmux/tmux_monitor_git_refresh.h"

#include "probes/git_history.h"
#include "probes/git_status.h"
#include "probes/git_worktrees.h"
#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/recording_git.h"
#include "support/scripted_command_runner.h"
#include "support/test_files.h"
#include "support/wait_until.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace qm {
namespace {

using namespace TmuxGitRefresh;
using test::ScriptedCommandRunner;

// Compares whole arguments, so a diff with any options counts, while an option that merely has the
// word inside it does not.
bool isDiff(const QStringList &arguments)
{
    return arguments.contains(u"diff");
}

// One refresh from plan to acceptance, file tree included, as the monitor runs it, with
// the project still current when the data arrives.
struct Refresh {
    // Kept beside the acceptance so a test can tell why something was loaded (new project, new
    // token, due by time) from what was handed over.
    GitRefreshPlan plan;
    GitRefreshAcceptance acceptance;
    // Both counts cover the load alone: they are read before acceptance, and acceptance gets no
    // runner.
    int diffCommands = 0;
    int historyCommands = 0;
};

// The token stands for the user's refresh requests: a value other than the last one seen is a new
// request, so tests that leave it at 0 throughout make none after their first refresh.
Refresh refresh(TmuxMonitorState &state, const QString &project, Date now, qint64 token = 0)
{
    Refresh r;
    // Planning gives nothing when there is no project. The dereference is sound here because the
    // project parameter is a plain string and so is always set.
    r.plan = *planGitRefresh(state, project, token, now);
    // A new runner for each refresh, so that the counts start at zero and never include commands
    // of an earlier one.
    ScriptedCommandRunner runner;
    GitRefreshData data = loadGitRefreshData(r.plan, runner.runner());
    r.diffCommands = runner.count(isDiff);
    r.historyCommands = runner.count([](const QStringList &arguments) { return arguments.contains(u"log"); });
    // The data is moved away here. Tests must read it from the acceptance's storeData, which is
    // empty when there was nothing to hand over.
    r.acceptance = acceptGitRefresh(state, r.plan, std::move(data), project, now);
    if (const auto &request = r.acceptance.fileTree) {
        // The answer is computed from the signature and path of the previous tree before
        // acceptance overwrites them. The returned tree is not needed; what matters is that the
        // state remembers the new signature for the next refresh.
        acceptFileTreeAnswer(state, request->root,
                             computeFileTreeAnswer(*request, state.lastFileTreeSignature, state.lastFileTreeProjectPath),
                             project);
    }
    return r;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty state and its
// own repository of two commits.
class GitRefreshTest : public ::testing::Test {
protected:
    // The numbers here come back in the tests: two commits give a history of 2, the one package in
    // package.json gives one dependency, and notes.txt starts with one committed line, against
    // which later line counts are measured. Everything is committed, so the work tree starts
    // clean.
    void SetUp() override
    {
        repo.write("package.json", R"({"dependencies": {"vite": "^5.0.0"}})");
        repo.commitAll("Start", user);
        repo.write("notes.txt", "one\n");
        repo.commitAll("Notes", user);
    }

    // The configured user, whose commits the history shows.
    const test::GitTestAuthor user{QStringLiteral("Test User"), QStringLiteral("test@example.com")};
    // Must stay declared before the project path, which is initialised from it.
    test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    // Canonical, because the tests compare it for equality with the roots that come back, and a
    // temporary folder may be reached through a symbolic link.
    QString project = QFileInfo(repo.path()).canonicalFilePath();
    TmuxMonitorState state;
    // An arbitrary moment; only the distances from it matter.
    Date start = Date::fromReferenceSeconds(10000);
};

// Three refreshes at 0, 15 and 31 seconds over the same untouched repository separate what a new
// project triggers from what time alone triggers.
TEST_F(GitRefreshTest, HandsOverEverythingForANewProjectAndNothingWhileItStaysUnchanged)
{
    const Refresh first = refresh(state, project, start);
    EXPECT_TRUE(first.plan.projectChanged && first.plan.worktreeDue && first.plan.fileTreeDue);
    ASSERT_TRUE(first.acceptance.storeData.has_value());
    const GitRefreshData &data = *first.acceptance.storeData;
    EXPECT_EQ(data.gitRootPath, project);
    EXPECT_EQ(data.projectRootPath, project);
    ASSERT_TRUE(data.gitHistory.has_value());
    EXPECT_EQ(data.gitHistory->size(), 2);
    ASSERT_TRUE(data.dependencies.has_value());
    EXPECT_EQ(data.dependencies->size(), 1);
    EXPECT_EQ(data.branch, "main");
    EXPECT_TRUE(data.statusEntries.isEmpty());
    // An empty list, not a missing one: the diffs were run and found no changes. A missing value
    // would mean that they were not loaded.
    EXPECT_EQ(data.diffStats, QList<GitDiffStatEntry>());
    ASSERT_TRUE(data.worktreeSnapshot.has_value());
    EXPECT_EQ(data.worktreeSnapshot->worktrees.size(), 1);
    // The second member is the force flag, set because the project is new.
    EXPECT_EQ(first.acceptance.fileTree, (FileTreeRefreshRequest{project, true}));
    EXPECT_EQ(state.lastGitRefreshProjectPath, project);
    EXPECT_EQ(state.lastGitHash, data.hash);
    // The time of the attempt is what the next refreshes measure their 30 seconds from.
    EXPECT_EQ(state.lastFileTreeRefreshAttemptAt, start);

    // 15 seconds later nothing changed: no diffs, nothing for the store, no file tree
    // (last attempt under 30 seconds ago), the cached worktree snapshot reused.
    const Refresh second = refresh(state, project, start.addingSeconds(15));
    // Joined with "or", so that one flag being set is enough to fail.
    EXPECT_FALSE(second.plan.projectChanged || second.plan.worktreeDue || second.plan.fileTreeDue);
    EXPECT_EQ(second.diffCommands, 0);
    EXPECT_FALSE(second.acceptance.storeData.has_value());
    EXPECT_FALSE(second.acceptance.fileTree.has_value());

    // After 30 seconds the file tree is looked at again, unforced.
    const Refresh third = refresh(state, project, start.addingSeconds(31));
    EXPECT_FALSE(third.acceptance.storeData.has_value());
    EXPECT_EQ(third.acceptance.fileTree, (FileTreeRefreshRequest{project, false}));
    // The attempt is recorded although the tree had not changed, so the wait starts again from 31
    // seconds, not from the first refresh.
    EXPECT_EQ(state.lastFileTreeRefreshAttemptAt, start.addingSeconds(31));
}

// HEAD stays where it was, so only the parts that depend on the work tree may come along.
TEST_F(GitRefreshTest, AChangedWorkingTreeHandsOverStatusAndDiffsButNoHistoryOrRoots)
{
    // Run only for its effect on the state: without it the next refresh would be the first of a
    // new project and hand over everything.
    refresh(state, project, start);
    repo.write("notes.txt", "one\ntwo\n");
    const Refresh changed = refresh(state, project, start.addingSeconds(15));
    EXPECT_GT(changed.diffCommands, 0);
    ASSERT_TRUE(changed.acceptance.storeData.has_value());
    const GitRefreshData &data = *changed.acceptance.storeData;
    EXPECT_EQ(data.headID, loadGitHeadCommitID(project));
    // One line added and none removed, compared with the committed "one".
    EXPECT_EQ(data.diffStats, (QList<GitDiffStatEntry>{{"notes.txt", 1, 0}}));
    EXPECT_TRUE(data.diffSummary.has_value());
    EXPECT_EQ(data.branch, "main");
    // Handed over although 15 seconds is too soon for the worktrees to be due again.
    EXPECT_TRUE(data.worktreeSnapshot.has_value());
    // These stay unset rather than empty, which tells "not reloaded" apart from "reloaded and
    // found empty".
    EXPECT_FALSE(data.gitHistory || data.gitRootPath || data.projectRootPath || data.dependencies);
    EXPECT_FALSE(changed.acceptance.fileTree.has_value());

    TmuxPollResult result;
    // Only the git fields that the data carries may be filled in; the tree, panes and runtimes
    // belong to other polls and must stay unset.
    fillGitFields(result, data);
    EXPECT_EQ(result.gitStatusEntries, data.statusEntries);
    EXPECT_FALSE(result.gitHistory || result.gitRootPath || result.fileTree || result.sessionPanes || result.runtimes);
}

// An edit to a file that is listed already leaves its status line as it was; its new
// line counts still reach the store at the next refresh, and only once.
TEST_F(GitRefreshTest, AnEditToAFileListedAlreadyHandsOverItsNewLineCounts)
{
    repo.write("notes.txt", "one\ntwo\n");
    // The file is already modified at the first refresh, so the second edit cannot show up as a
    // new status entry.
    const Refresh first = refresh(state, project, start);
    ASSERT_TRUE(first.acceptance.storeData.has_value());
    EXPECT_EQ(first.acceptance.storeData->diffStats, (QList<GitDiffStatEntry>{{"notes.txt", 1, 0}}));

    repo.write("notes.txt", "one\ntwo\nthree\nfour\n");
    const Refresh grown = refresh(state, project, start.addingSeconds(15));
    ASSERT_TRUE(grown.acceptance.storeData.has_value());
    const GitRefreshData &data = *grown.acceptance.storeData;
    EXPECT_EQ(data.statusEntries.size(), 1);
    // The same id before and after proves that the entry itself gives no sign of the edit; the
    // file's modification time has to.
    EXPECT_EQ(data.statusEntries.value(0).id(), first.acceptance.storeData->statusEntries.value(0).id());
    EXPECT_EQ(data.statusEntries.value(0).modifiedAt, fileModificationDate(project + QStringLiteral("/notes.txt")));
    // Counted against the commit, not against the previous refresh: four lines now, one committed,
    // so 3 added.
    EXPECT_EQ(data.diffStats, (QList<GitDiffStatEntry>{{"notes.txt", 3, 0}}));
    EXPECT_TRUE(data.diffSummary.has_value());

    // The new counts were accepted, so the state's hash includes them and an unchanged file causes
    // no further diffs.
    const Refresh unchanged = refresh(state, project, start.addingSeconds(30));
    EXPECT_EQ(unchanged.diffCommands, 0);
    EXPECT_FALSE(unchanged.acceptance.storeData.has_value());
}

// No diff of git's counts an untracked file: one that grows or is touched (a log in the
// work tree) runs no diff and hands nothing over, refresh after refresh.
TEST_F(GitRefreshTest, AnUntrackedFileThatChangesRunsNoDiffs)
{
    repo.write("notes.txt", "one\ntwo\n");
    repo.write("server.log", "start\n");
    repo.write("logs/run.log", "start\n");
    // Sets the baseline with one modified tracked file and two untracked ones. The tracked change
    // matters: it means there is a diff that could be run again needlessly.
    ASSERT_TRUE(refresh(state, project, start).acceptance.storeData.has_value());

    struct Step {
        const char *name;
        std::function<void()> change;
    };
    // The changes build on each other and are not undone between steps.
    const Step steps[] = {
        {"a line appended", [&] { repo.write("server.log", "start\nmore\n"); }},
        {"another line appended", [&] { repo.write("server.log", "start\nmore\nand more\n"); }},
        {"a file added to the untracked folder", [&] { repo.write("logs/other.log", "x\n"); }},
    };
    double seconds = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Time moves on by 15 seconds with each step, giving 15, 30 and 45, so the steps also
        // cross the 30 seconds of the file tree.
        const Refresh again = refresh(state, project, start.addingSeconds(seconds += 15));
        EXPECT_EQ(again.diffCommands, 0);
        EXPECT_FALSE(again.acceptance.storeData.has_value());
    }

    // The tracked file's counts still follow its next edit.
    repo.write("notes.txt", "one\ntwo\nthree\n");
    // At 60 seconds the tracked file has three lines, one of them committed, hence 2 added below.
    const Refresh edited = refresh(state, project, start.addingSeconds(seconds + 15));
    ASSERT_TRUE(edited.acceptance.storeData.has_value());
    EXPECT_EQ(edited.acceptance.storeData->diffStats, (QList<GitDiffStatEntry>{{"notes.txt", 2, 0}}));
}

// On a large repository a status is the costly command: the first refresh of a project
// reads the project's once, for the changed files and the current worktree alike, and
// each other worktree's once.
TEST_F(GitRefreshTest, TheFirstRefreshRunsGitStatusOncePerWorktreeAndTakesTheBranchFromIt)
{
    // The linked folder lies in a temporary folder of its own, so it does not turn up as an
    // untracked folder in the project's status.
    const QString linkedPath = test::makeTempFolder(QStringLiteral("worktrees")) + QStringLiteral("/linked");
    repo.addWorktree(linkedPath, QStringLiteral("feature"));
    repo.write("notes.txt", "one\ntwo\n");
    const GitRefreshPlan plan = *planGitRefresh(state, project, 0, start);
    ASSERT_TRUE(plan.projectChanged && plan.worktreeDue);

    // Created after the repository is set up and the plan is made, so that only the git runs of
    // the load are recorded.
    test::RecordingGit git;
    const GitRefreshData data = loadGitRefreshData(plan);
    QStringList statusRuns;
    for (const QString &run : git.takeRuns()) {
        // The spaces keep paths and options that contain the word from being counted.
        if (run.contains(QStringLiteral(" status ")))
            statusRuns.append(run);
        // The status's branch header answers these.
        for (const char *asked : {" branch --show-current", " rev-list ", " rev-parse --verify --quiet HEAD"})
            EXPECT_FALSE(run.contains(QLatin1String(asked))) << run.toStdString();
    }
    // One for the project and one for the linked worktree.
    ASSERT_EQ(statusRuns.size(), 2) << statusRuns.join(u'\n').toStdString();
    // The project's status has to be the first of the two.
    EXPECT_TRUE(statusRuns[0].contains(QStringLiteral("-C ") + project + QStringLiteral(" status")))
        << statusRuns[0].toStdString();
    // The space after the path keeps a longer path that merely begins with the project's from
    // matching.
    EXPECT_FALSE(statusRuns[1].contains(QStringLiteral("-C ") + project + u' ')) << statusRuns[1].toStdString();

    // What the two formats said before: the changed files (with their files' times), and
    // each worktree's own state.
    EXPECT_EQ(data.statusEntries, (QList<GitStatusEntry>{{"notes.txt", GitFileStatus::modified, {},
                                                          fileModificationDate(project + QStringLiteral("/notes.txt"))}}));
    // The single-purpose probes serve as the reference: what was read off the status has to equal
    // what they find.
    EXPECT_EQ(data.branch, loadGitBranch(project));
    EXPECT_EQ(data.headID, loadGitHeadCommitID(project));
    ASSERT_TRUE(data.worktreeSnapshot.has_value());
    const QList<GitWorktreeEntry> &worktrees = data.worktreeSnapshot->worktrees;
    ASSERT_EQ(worktrees.size(), 2);
    EXPECT_EQ(worktrees, loadGitWorktreeSnapshot(project)->worktrees);
    EXPECT_TRUE(worktrees[0].isCurrent);
    // The edited notes.txt, the same change that the status entries report.
    EXPECT_EQ(worktrees[0].dirtyFileCount, 1);
}

// The git cards of a project just switched to wait for the whole load: its probes run
// beside each other, so one slow command (a status over 100,000 files) does not hold the
// others back.
TEST_F(GitRefreshTest, ANewProjectsProbesRunBesideEachOtherAndTheirDataStaysWhole)
{
    repo.write("notes.txt", "one\ntwo\n");
    const GitRefreshPlan plan = *planGitRefresh(state, project, 0, start);
    ScriptedCommandRunner runner;
    // Holds back the status command until release is called, which stands in for a very slow one.
    runner.hold([](const QStringList &arguments) { return arguments.contains(u"status"); });
    std::optional<GitRefreshData> data;
    // Runs in a thread of its own because the load cannot finish while the status is held. The
    // thread writes to the data, so it may not be read before the join.
    std::thread load([&] { data = loadGitRefreshData(plan, runner.runner()); });

    const auto asked = [&runner](const char *command) {
        return runner.count([command](const QStringList &arguments) { return arguments.contains(QLatin1String(command)); });
    };
    // An expectation, not an assertion: returning early would skip the release and the join, and
    // destroying a thread that is still joinable ends the whole test program.
    EXPECT_TRUE(test::waitUntil([&] {
        return runner.heldCount() == 1 && asked("worktree") > 0 && asked("--graph") > 0 && asked("--stat") > 0
            && asked("--numstat") > 0;
    })) << "the worktree list, the history and the diffs wait for the status";
    // Has to come before the join, which would otherwise wait for a load that is itself waiting
    // for the status.
    runner.release();
    load.join();

    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->statusEntries, (QList<GitStatusEntry>{{"notes.txt", GitFileStatus::modified, {},
                                                           fileModificationDate(project + QStringLiteral("/notes.txt"))}}));
    EXPECT_EQ(data->diffStats, (QList<GitDiffStatEntry>{{"notes.txt", 1, 0}}));
    EXPECT_TRUE(data->diffSummary.has_value());
    ASSERT_TRUE(data->gitHistory.has_value());
    EXPECT_EQ(data->gitHistory->size(), 2);
    EXPECT_EQ(data->gitRootPath, project);
    ASSERT_TRUE(data->worktreeSnapshot.has_value());
    EXPECT_EQ(data->worktreeSnapshot->worktrees.size(), 1);
}

// The commit leaves the work tree as clean as it was before, so the status entries alone would not
// show that anything happened.
TEST_F(GitRefreshTest, ANewHeadReloadsHistoryRootsAndDependenciesOnce)
{
    refresh(state, project, start);
    repo.write("later.txt", "two\n");
    repo.commitAll("Later", user);
    const Refresh committed = refresh(state, project, start.addingSeconds(15));
    // Rules out the other two reasons for a full reload, leaving the new HEAD as the cause.
    EXPECT_FALSE(committed.plan.projectChanged || committed.plan.tokenChanged);
    EXPECT_GT(committed.historyCommands, 0);
    ASSERT_TRUE(committed.acceptance.storeData.has_value());
    const GitRefreshData &data = *committed.acceptance.storeData;
    ASSERT_TRUE(data.gitHistory.has_value());
    EXPECT_EQ(data.gitHistory->size(), 3);
    EXPECT_EQ(data.gitRootPath, project);
    EXPECT_TRUE(data.dependencies.has_value());
    EXPECT_TRUE(data.diffStats.has_value()) << "handed over whole, diffs included";
    EXPECT_FALSE(committed.acceptance.fileTree.has_value()) << "the file tree keeps its own schedule";
    // Remembering the commit the history was read for is what keeps the next refresh from reading
    // it again.
    EXPECT_EQ(state.lastGitHistoryHeadID, data.headID);

    const Refresh after = refresh(state, project, start.addingSeconds(20));
    EXPECT_EQ(after.historyCommands, 0);
    EXPECT_FALSE(after.acceptance.storeData.has_value());
}

TEST_F(GitRefreshTest, ARefreshRequestReloadsEverythingAndForcesTheTree)
{
    refresh(state, project, start);
    // After 5 seconds nothing is due by time, so whatever is reloaded here is owed to the token
    // going from 0 to 1.
    const Refresh requested = refresh(state, project, start.addingSeconds(5), 1);
    EXPECT_TRUE(requested.plan.tokenChanged && requested.plan.worktreeDue);
    EXPECT_EQ(state.lastRequestedFileTreeRefreshToken, 1);
    ASSERT_TRUE(requested.acceptance.storeData.has_value());
    EXPECT_TRUE(requested.acceptance.storeData->gitHistory.has_value());
    EXPECT_EQ(requested.acceptance.fileTree, (FileTreeRefreshRequest{project, true}));
    // Repeating a token is not a new request; otherwise one request would force a reload at every
    // refresh.
    EXPECT_FALSE(refresh(state, project, start.addingSeconds(10), 1).plan.tokenChanged);
}

TEST_F(GitRefreshTest, DropsARefreshOfAProjectTheUserLeftAndForgetsEverythingWithoutAProject)
{
    refresh(state, project, start);
    // A copy to compare with, since the state itself is passed on to be changed.
    const TmuxMonitorState before = state;
    // Without a real change the hash would stay the same even if the late data were accepted, and
    // the check below would prove nothing.
    repo.write("notes.txt", "changed\n");
    const GitRefreshPlan plan = *planGitRefresh(state, project, 0, start.addingSeconds(61));
    GitRefreshData data = loadGitRefreshData(plan);
    // The user is in another folder by the time the data arrives. Acceptance must then leave the
    // state alone, or the hash of one project would be compared with the data of another.
    const GitRefreshAcceptance late = acceptGitRefresh(state, plan, std::move(data), "/elsewhere", start.addingSeconds(62));
    EXPECT_FALSE(late.storeData || late.fileTree);
    EXPECT_EQ(state.lastGitHash, before.lastGitHash);
    EXPECT_EQ(state.lastWorktreeSnapshotAt, before.lastWorktreeSnapshotAt);

    // Planning without a project does more than return nothing: it also clears the bookkeeping, so
    // a project chosen later starts as new.
    EXPECT_EQ(planGitRefresh(state, std::nullopt, 0, start), std::nullopt);
    EXPECT_EQ(state.lastGitHash, 0u);
    EXPECT_FALSE(state.lastGitRefreshProjectPath || state.lastWorktreeSnapshot || state.lastWorktreeSnapshotAt
                 || state.lastFileTreeSignature || state.lastFileTreeProjectPath || state.lastFileTreeRefreshAttemptAt);
}

TEST(GitStateHash, MovesWithStatusFileStampsBranchAndWorktreesButNotWithTheSnapshotTime)
{
    const QList<GitStatusEntry> status{{"a.txt", GitFileStatus::modified, {}}};
    const GitWorktreeSnapshot snapshot{"/r/.git", "/r", "/r", Date::fromReferenceSeconds(1), {}};
    // Differs only in when it was taken. If that time entered the hash, each reload of the
    // worktrees would look like a change.
    GitWorktreeSnapshot later = snapshot;
    later.updatedAt = Date::fromReferenceSeconds(99);
    const size_t stamps = 7;
    const size_t base = gitStateHash(status, stamps, "main", snapshot);
    EXPECT_EQ(gitStateHash(status, stamps, "main", later), base);
    EXPECT_NE(gitStateHash({{"a.txt", GitFileStatus::staged, {}}}, stamps, "main", snapshot), base);
    EXPECT_NE(gitStateHash(status, stamps + 1, "main", snapshot), base);
    // The commits ahead and behind are part of the branch text, so a push or fetch that changes
    // them moves the hash.
    EXPECT_NE(gitStateHash(status, stamps, "main ↑1 ↓0", snapshot), base);
    // A missing branch or snapshot must hash differently from a present one.
    EXPECT_NE(gitStateHash(status, stamps, std::nullopt, snapshot), base);
    EXPECT_NE(gitStateHash(status, stamps, "main", std::nullopt), base);
}

// The signature is what lets an unchanged folder be recognised without handing over its tree
// again.
TEST(FileTreeRefresh, BuildsATreeOnlyForANewFolderAChangeOrARequest)
{
    const QString root = test::makeTempFolder(QStringLiteral("tree"));
    test::writeFile(root + "/src/main.c", "int main;\n");
    const FileTreeAnswer first = computeFileTreeAnswer({root, false}, std::nullopt, std::nullopt);
    ASSERT_TRUE(first.signature && first.tree);
    // The folder src and the file in it are an entry each.
    EXPECT_EQ(first.tree->size(), 2);

    struct Case {
        const char *name;
        FileTreeRefreshRequest request;
        std::optional<size_t> signature;
        std::optional<QString> path;
        bool builds;
    };
    // The cases start from "nothing to build" and change one input at a time. Adding 1 to the
    // signature stands for any earlier state of the folder that differs.
    const Case cases[] = {
        {"unchanged", {root, false}, first.signature, root, false},
        {"forced", {root, true}, first.signature, root, true},
        {"other folder before", {root, false}, first.signature, "/elsewhere", true},
        {"changed", {root, false}, *first.signature + 1, root, true},
    };
    for (const Case &c : cases) {
        const FileTreeAnswer answer = computeFileTreeAnswer(c.request, c.signature, c.path);
        // The current signature comes back even when no tree is built, so the caller can store it
        // in either case.
        EXPECT_EQ(answer.signature, first.signature) << c.name;
        EXPECT_EQ(answer.tree.has_value(), c.builds) << c.name;
    }
    const FileTreeAnswer missing = computeFileTreeAnswer({root + "/nope", false}, std::nullopt, std::nullopt);
    EXPECT_EQ(missing.signature, std::nullopt);
    EXPECT_EQ(missing.tree, QList<FileTreeEntry>()) << "no tree, rather than the one shown before";

    // The signature is kept also when no tree comes with it; an answer for a folder
    // that is no longer the project is dropped whole.
    TmuxMonitorState state;
    // Nothing is returned because there is no tree to show, yet the signature and path are stored
    // below.
    EXPECT_EQ(acceptFileTreeAnswer(state, root, {first.signature, std::nullopt}, root), std::nullopt);
    EXPECT_EQ(state.lastFileTreeSignature, first.signature);
    EXPECT_EQ(state.lastFileTreeProjectPath, root);
    // A second, empty state, so that anything the rejected answer stored would show.
    TmuxMonitorState untouched;
    EXPECT_EQ(acceptFileTreeAnswer(untouched, root, first, "/other"), std::nullopt);
    EXPECT_FALSE(untouched.lastFileTreeSignature || untouched.lastFileTreeProjectPath);
}

} // namespace
} // namespace qm
