/*
 * Refreshes the git data and the file tree of the current project without blocking the caller. A
 * git refresh takes a plan from the monitor's state and the store, loads by that plan in the
 * background, and then updates the state, hands changed data to the sink and may start a file-tree
 * walk. The background functions work on copies, so the shared state is read and written only
 * while planning and accepting. One git refresh and one walk run at a time; a git request that
 * arrives meanwhile is remembered and run afterwards, a walk request is not.
 */
#include "tmux/tmux_monitor_git_refresh.h"

#include "base/parallel_indices.h"
#include "base/process_quit.h"
#include "probes/dependency_manifests.h"
#include "probes/file_tree.h"
#include "probes/git_history.h"
#include "probes/git_probe_pool.h"
#include "probes/git_status.h"
#include "probes/git_status_modification_times.h"
#include "probes/git_worktrees.h"
#include "probes/project_path_resolution.h"
#include "store/tmux_poll_sink.h"
#include "store/tmux_project_state.h"
#include "tmux/tmux_monitor_service.h"

#include <QtCore/QHashFunctions>

namespace qm {

namespace TmuxGitRefresh {

// Apart from the reset and the token, nothing is recorded here. Times, paths and hashes are
// written when a result is accepted, so a refresh that gets dropped leaves its work due for the
// next plan.
std::optional<GitRefreshPlan> planGitRefresh(TmuxMonitorState &state, const std::optional<QString> &currentProjectPath,
                                             qint64 fileTreeRefreshToken, Date now, bool storeHoldsProjectData)
{
    // After this reset, coming back to the same project counts as a project change and loads
    // everything. The last seen refresh token is kept, so an old request is not taken for a new
    // one.
    if (!currentProjectPath) {
        state.lastGitRefreshProjectPath.reset();
        state.lastGitHash = 0;
        state.lastWorktreeSnapshot.reset();
        state.lastWorktreeSnapshotProjectPath.reset();
        state.lastWorktreeSnapshotAt.reset();
        state.lastGitHistoryBranch.reset();
        state.lastGitHistoryHeadID.reset();
        state.lastFileTreeSignature.reset();
        state.lastFileTreeProjectPath.reset();
        state.lastFileTreeRefreshAttemptAt.reset();
        return std::nullopt;
    }
    const QString &path = *currentProjectPath;
    GitRefreshPlan plan;
    plan.path = path;
    plan.tokenChanged = fileTreeRefreshToken != state.lastRequestedFileTreeRefreshToken;
    if (plan.tokenChanged)
        state.lastRequestedFileTreeRefreshToken = fileTreeRefreshToken;
    // An empty optional differs from every path, so the first refresh after a start or a reset is
    // a project change as well.
    plan.projectChanged = state.lastGitRefreshProjectPath != path || !storeHoldsProjectData;
    // Something never loaded counts as old. The limit is inclusive: at exactly the interval the
    // work is due.
    const auto olderThan = [now](const std::optional<Date> &at, double seconds) {
        return !at || now.secondsSince(*at) >= seconds;
    };
    plan.worktreeDue = plan.tokenChanged || plan.projectChanged || state.lastWorktreeSnapshotProjectPath != path
        || olderThan(state.lastWorktreeSnapshotAt, TmuxMonitorState::worktreeSnapshotRefreshInterval);
    // A snapshot of another project is not carried over. In that case the worktrees are due by the
    // test above, so a plan that relies on the cache holds this project's own snapshot.
    if (state.lastWorktreeSnapshotProjectPath == path)
        plan.cachedSnapshot = state.lastWorktreeSnapshot;
    plan.fileTreeDue = plan.tokenChanged || plan.projectChanged || state.lastFileTreeProjectPath != path
        || olderThan(state.lastFileTreeRefreshAttemptAt, TmuxMonitorState::fileTreeRefreshInterval);
    plan.previousHash = state.lastGitHash;
    plan.historyBranch = state.lastGitHistoryBranch;
    plan.historyHeadID = state.lastGitHistoryHeadID;
    return plan;
}

// Chains each part into the seed of the next, so the order of the entries counts too. Equal hashes
// are taken to mean that nothing changed, so any new field that should cause a handover has to be
// mixed in here.
size_t gitStateHash(const QList<GitStatusEntry> &statusEntries, size_t statusFileStamps,
                    const std::optional<QString> &branch, const std::optional<GitWorktreeSnapshot> &worktreeSnapshot)
{
    size_t seed = qHashMulti(0, statusEntries.size());
    for (const GitStatusEntry &entry : statusEntries)
        seed = qHashMulti(seed, entry.id());
    seed = qHashMulti(seed, statusFileStamps);
    // The presence flag keeps an absent branch apart from an empty one; the worktree snapshot
    // below is treated the same way.
    seed = qHashMulti(seed, branch.has_value());
    if (branch)
        seed = qHashMulti(seed, *branch);
    seed = qHashMulti(seed, worktreeSnapshot.has_value());
    if (worktreeSnapshot)
        seed = qHashMulti(seed, qHash(*worktreeSnapshot));
    return seed;
}

namespace {

// Nothing moved and no history came with the load: the diffs would be the ones handed
// over already.
bool diffsUnchanged(const GitRefreshData &data, const GitRefreshPlan &plan)
{
    return data.hash == plan.previousHash && !data.gitHistory;
}

// Status, branch and HEAD. The status is returned: it also serves the current worktree's
// entry.
CommandResult loadStatus(GitRefreshData &data, const GitRefreshPlan &plan, const CommandRunner &run)
{
    CommandResult status = runGitStatus(plan.path, run);
    data.statusEntries = gitStatusEntries(status);
    // Needs the parsed entries, as the stamps are read for the files they list. This is what makes
    // a second edit to an already modified file visible in the hash.
    data.statusFileStamps = readGitStatusModificationTimes(data.statusEntries, plan.path, Date::now());
    if (status.succeeded()) {
        // Its branch header names the branch, its distance and the head commit.
        const GitWorktreeStatus header = parseGitWorktreeStatus(status.stdout);
        data.branch = gitBranchLine(header);
        data.headID = header.headID;
    } else {
        // A status that timed out on a very large tree still leaves the branch to show.
        data.branch = loadGitBranch(plan.path, run);
        data.headID = loadGitHeadCommitID(plan.path, run);
    }
    return status;
}

// History, roots and dependencies: other fields of `data` than loadStatus fills, so the
// two may run at once.
void loadHistory(GitRefreshData &data, const GitRefreshPlan &plan, const CommandRunner &run)
{
    const GitRootLookup lookupRoot = [&run](const QString &path) {
        const GitRootInfo roots = ProjectPathResolution::loadGitRootInfo(path, run);
        return std::pair(roots.gitRootPath, roots.canonicalProjectPath);
    };
    const GitInfo info = loadGitInfo(plan.path, gitHistoryLines, lookupRoot, run);
    data.gitHistory = info.gitHistory;
    data.gitRootPath = info.gitRootPath;
    // Prefers the canonical project path and falls back to the repository's top. If both are
    // absent the field stays empty, and acceptGitRefresh uses the planned path instead.
    data.projectRootPath = info.canonicalProjectPath ? info.canonicalProjectPath : info.gitRootPath;
    // Without a repository root the dependencies are looked up in the project folder itself.
    data.dependencies = loadDependencies(info.gitRootPath.value_or(plan.path), dependencyLimit);
}

// A new project needs its history and its diffs whatever the status says: the status,
// the worktree list, the history and the two diffs run at once, so the first cards
// fill after the slowest of them rather than after their sum.
GitRefreshData loadProject(const GitRefreshPlan &plan, const CommandRunner &run)
{
    GitRefreshData data;
    // Each probe writes its own variable or its own fields of the data, so they need no lock. The
    // code after the loop depends on all five being finished when runForEachIndex returns.
    std::optional<CommandResult> status;
    std::optional<GitWorktreeListing> worktrees;
    std::optional<QString> diffSummary;
    std::optional<QList<GitDiffStatEntry>> diffStats;
    runForEachIndex(gitProbePool(), 5, [&](qsizetype probe) {
        switch (probe) {
        case 0:
            status = loadStatus(data, plan, run);
            break;
        case 1:
            if (plan.worktreeDue)
                worktrees = listGitWorktrees(plan.path, run);
            break;
        case 2:
            loadHistory(data, plan, run);
            break;
        case 3:
            diffSummary = loadGitDiffSummary(plan.path, run);
            break;
        // Stands for index 4. A further probe needs its own case and a higher count in the call
        // above.
        default:
            diffStats = loadGitDiffStats(plan.path, run);
            break;
        }
    });
    // Built after the probes because it combines the results of two of them, the worktree list and
    // the status.
    if (!plan.worktreeDue)
        data.worktreeSnapshot = plan.cachedSnapshot;
    else if (worktrees)
        data.worktreeSnapshot = gitWorktreeSnapshot(*worktrees, run, status);
    data.hash = gitStateHash(data.statusEntries, data.statusFileStamps, data.branch, data.worktreeSnapshot);
    // The diffs were loaded before the hash was known, to save waiting for it. They are kept only
    // if something moved or a history came along.
    if (!diffsUnchanged(data, plan)) {
        data.diffSummary = std::move(diffSummary);
        data.diffStats = std::move(diffStats);
    }
    return data;
}

} // namespace

// The routine path runs step by step, because each result decides whether the next command is
// needed. After an edit without a commit, branch and HEAD still match, so the history is skipped;
// the file's new stamp changes the hash, so the diffs are loaded. If nothing changed, it ends
// after the status and, when due, the worktrees.
GitRefreshData loadGitRefreshData(const GitRefreshPlan &plan, const CommandRunner &run)
{
    if (plan.tokenChanged || plan.projectChanged)
        return loadProject(plan, run);
    GitRefreshData data;
    const CommandResult status = loadStatus(data, plan, run);
    data.worktreeSnapshot = plan.worktreeDue ? loadGitWorktreeSnapshot(plan.path, run, status) : plan.cachedSnapshot;
    const bool headMoved = data.branch != plan.historyBranch || data.headID != plan.historyHeadID;
    if (headMoved)
        loadHistory(data, plan, run);
    // Has to follow the worktree snapshot, which is part of the hash, and precede the diffs, which
    // depend on it.
    data.hash = gitStateHash(data.statusEntries, data.statusFileStamps, data.branch, data.worktreeSnapshot);
    if (diffsUnchanged(data, plan))
        return data;
    data.diffSummary = loadGitDiffSummary(plan.path, run);
    data.diffStats = loadGitDiffStats(plan.path, run);
    return data;
}

GitRefreshAcceptance acceptGitRefresh(TmuxMonitorState &state, const GitRefreshPlan &plan, GitRefreshData data,
                                      const std::optional<QString> &currentProjectPath, Date now)
{
    GitRefreshAcceptance acceptance;
    // Returns before touching the state, so data of a project the user has left neither reaches
    // the store nor counts as loaded.
    if (currentProjectPath != plan.path)
        return acceptance;
    // Recorded even when the hash is unchanged, or the worktrees would be listed on every refresh
    // once they were due. A cached snapshot does not renew the time, or it would never grow old.
    if (plan.worktreeDue) {
        state.lastWorktreeSnapshot = data.worktreeSnapshot;
        state.lastWorktreeSnapshotProjectPath = plan.path;
        state.lastWorktreeSnapshotAt = now;
    }
    const bool reloadsProject = plan.tokenChanged || plan.projectChanged;
    // A reload is handed over even with an equal hash, since the store may not hold this project's
    // data. The project path is recorded only in this branch, and until then each plan sees a
    // project change.
    if (data.hash != plan.previousHash || reloadsProject || data.gitHistory) {
        state.lastGitHash = data.hash;
        state.lastGitRefreshProjectPath = plan.path;
        // Recorded only when a history arrived. Otherwise the old branch and HEAD stay, the next
        // refresh still sees a difference and tries the history again.
        if (data.gitHistory) {
            state.lastGitHistoryBranch = data.branch;
            state.lastGitHistoryHeadID = data.headID;
        }
        if (plan.fileTreeDue) {
            state.lastFileTreeRefreshAttemptAt = now;
            // The folder that is the current project once this result is applied: the
            // tree's answer is checked against it, and its rows are opened in it. The
            // repository's top is not always that folder (a Codex worktree's project).
            acceptance.fileTree = FileTreeRefreshRequest{data.projectRootPath.value_or(plan.path), reloadsProject};
        }
        // Moved last, because the hash, the branch, HEAD and the project root are read from the
        // data above.
        acceptance.storeData = std::move(data);
    } else if (plan.fileTreeDue) {
        // Unchanged git data does not hold back a due file tree. The request is not forced, so a
        // folder with the same signature is not built again.
        state.lastFileTreeRefreshAttemptAt = now;
        acceptance.fileTree = FileTreeRefreshRequest{plan.path, false};
    }
    return acceptance;
}

// The hash, the file stamps and the HEAD id are left behind: they serve the comparison between
// refreshes and are not part of the result.
void fillGitFields(TmuxPollResult &result, GitRefreshData data)
{
    result.gitHistory = std::move(data.gitHistory);
    result.gitRootPath = std::move(data.gitRootPath);
    result.projectRootPath = std::move(data.projectRootPath);
    result.dependencies = std::move(data.dependencies);
    result.gitStatusEntries = std::move(data.statusEntries);
    // Both were just read: an empty text tells the store there is none now, where an
    // absent one would keep the previous branch or summary.
    result.gitBranch = std::move(data.branch).value_or(QString());
    result.gitDiffSummary = std::move(data.diffSummary).value_or(QString());
    result.gitDiffStats = std::move(data.diffStats);
    result.gitWorktreeSnapshot = std::move(data.worktreeSnapshot);
}

FileTreeAnswer computeFileTreeAnswer(const FileTreeRefreshRequest &request,
                                     const std::optional<size_t> &capturedSignature,
                                     const std::optional<QString> &capturedProjectPath)
{
    const std::optional<size_t> signature = computeFileTreeSignature(request.root);
    // A folder that cannot be read has no tree; saying so ends the wait for one.
    if (!signature)
        return {std::nullopt, QList<FileTreeEntry>()};
    // Root and signature must both match the last accepted walk. The absent tree then means that
    // the store keeps the one it has, unlike the empty list above, which replaces it.
    if (!request.force && capturedProjectPath == request.root && capturedSignature == signature)
        return {signature, std::nullopt};
    // The signature was taken before the tree is built. If the folder changes in between, the
    // older signature is recorded, and the next comparison can still notice the change.
    return {signature, buildFileTree(request.root, fileTreeMaxDepth, fileTreeMaxEntries)};
}

std::optional<QList<FileTreeEntry>> acceptFileTreeAnswer(TmuxMonitorState &state, const QString &root,
                                                         FileTreeAnswer answer,
                                                         const std::optional<QString> &currentProjectPath)
{
    if (currentProjectPath != root)
        return std::nullopt;
    // An absent signature is recorded too. It matches no later one, so a folder that becomes
    // readable again gets its tree built.
    state.lastFileTreeProjectPath = root;
    state.lastFileTreeSignature = answer.signature;
    return std::move(answer.tree);
}

} // namespace TmuxGitRefresh

void TmuxMonitorService::refreshGitData()
{
    if (ProcessQuit::hasBegun())
        return;
    // Any number of requests during a running refresh collapse into one follow-up, which plans
    // anew with the project and token of that moment.
    if (m_state.isRefreshingGit) {
        m_state.pendingGitRefresh = true;
        return;
    }
    const std::optional<QString> project = m_sink->currentProjectPath();
    const TmuxProjectState &stored = m_sink->tmuxProject();
    const std::optional<TmuxGitRefresh::GitRefreshPlan> plan = TmuxGitRefresh::planGitRefresh(
        m_state, project, stored.tmuxFileTreeRefreshToken, Date::now(), stored.tmuxGitDataProjectPath == project);
    if (!plan)
        return;
    // Set only once there is a plan. Set before the return above, it would stay true without a
    // running task to clear it, and later refreshes would only be queued.
    m_state.isRefreshingGit = true;
    m_work.run([run = m_run, plan = *plan] { return TmuxGitRefresh::loadGitRefreshData(plan, run); },
                    [this, plan = *plan](TmuxGitRefresh::GitRefreshData data) {
                        // The current project is asked for again, since it may have changed while
                        // the load ran.
                        TmuxGitRefresh::GitRefreshAcceptance acceptance = TmuxGitRefresh::acceptGitRefresh(
                            m_state, plan, std::move(data), m_sink->currentProjectPath(), Date::now());
                        if (acceptance.storeData) {
                            TmuxPollResult result = partialResult();
                            TmuxGitRefresh::fillGitFields(result, std::move(*acceptance.storeData));
                            m_sink->applyTmuxPollResult(result);
                        }
                        if (acceptance.fileTree)
                            refreshFileTreeIfNeeded(*acceptance.fileTree);
                        // Cleared before the follow-up, which would otherwise find a refresh
                        // running and only queue itself again. It is still set while the sink
                        // applies the result, so a request made from there is queued rather than
                        // nested.
                        m_state.isRefreshingGit = false;
                        if (m_state.pendingGitRefresh) {
                            m_state.pendingGitRefresh = false;
                            refreshGitData();
                        }
                    });
}

void TmuxMonitorService::refreshFileTreeIfNeeded(const FileTreeRefreshRequest &request)
{
    // A request while a walk runs is dropped; the next git refresh asks again.
    if (m_state.isRefreshingFileTree || ProcessQuit::hasBegun())
        return;
    m_state.isRefreshingFileTree = true;
    // The signature and path of the last walk are captured by value, so the background work does
    // not read the monitor's state.
    m_work.run(
        [request, signature = m_state.lastFileTreeSignature, projectPath = m_state.lastFileTreeProjectPath] {
            return TmuxGitRefresh::computeFileTreeAnswer(request, signature, projectPath);
        },
        [this, root = request.root](TmuxGitRefresh::FileTreeAnswer answer) {
            std::optional<QList<FileTreeEntry>> tree =
                TmuxGitRefresh::acceptFileTreeAnswer(m_state, root, std::move(answer), m_sink->currentProjectPath());
            // No tree means that the project changed or the folder did not, and the sink is left
            // alone. An empty list does count as a tree and is handed over.
            if (tree) {
                TmuxPollResult result = partialResult();
                result.fileTree = std::move(*tree);
                m_sink->applyTmuxPollResult(result);
            }
            // Reached whether or not a tree was accepted; left set, it would block all later
            // walks.
            m_state.isRefreshingFileTree = false;
        });
}

} // namespace qm
