/*
 * Turns pointer events on commit rows into a delayed background load, and publishes the result
 * through the root state. pointerEntered records the row and commit and starts the timer,
 * startLoad hands the commit to the worker, and deliver looks up where that commit stands now
 * before it opens the popover. A row index is just a hint: a commit is known by its hash and
 * repository root, because indices shift when the history changes. followCommit repeats the lookup
 * for an open popover when the store changes.
 */
#include "ui/modules/git_history/commit_hover_controller.h"

#include "base/background_work.h"
#include "models/viewer_content.h"
#include "probes/commit_details.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_history/git_history_model.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtCore/QDate>

namespace qm {

namespace {

const QStringList &history(const SidebarRootState &root)
{
    return root.store().tmuxProject().tmuxGitHistory;
}

// The line limit bounds the index as well as the list size, so this agrees with the rows the model
// draws. The year affects just the parsed date, never the hash.
std::optional<QString> hashAt(const SidebarRootState &root, qint64 index)
{
    const QStringList &lines = history(root);
    if (index < 0 || index >= std::min(lines.size(), GitHistoryModel::lineLimit))
        return std::nullopt;
    return parseGitLogLine(lines[index], QDate::currentDate().year()).hash;
}

} // namespace

CommitHoverController::CommitHoverController(SidebarRootState &root, ModuleCardServices services, Loader loader,
                                             QObject *parent)
    : QObject(parent), m_root(root), m_services(std::move(services)), m_loader(std::move(loader))
{
    if (!m_loader)
        m_loader = [](const QString &hash, const QString &gitRoot) { return loadCommitSummary(hash, gitRoot); };
    // Loads wait on git: a pool of their own keeps them from starving the global one.
    m_pool.setMaxThreadCount(2);
    m_work = std::make_unique<BackgroundWork>(&m_pool);
    m_delay.setSingleShot(true);
    // A coarse timer may be off by 5 percent, 25 ms of these 500.
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(hoverDelayMilliseconds);
    connect(&m_delay, &QTimer::timeout, this, &CommitHoverController::startLoad);

    auto *observation = new ViewObservation(this, [this] { followCommit(); });
    observation->store(root.store(), {SidebarStoreField::TmuxGitHistory, SidebarStoreField::TmuxGitRootPath});
}

// Defined here because deleting m_work needs the complete BackgroundWork type. m_work is declared
// after m_pool, so it is destroyed before the pool it points to.
CommitHoverController::~CommitHoverController() = default;

bool CommitHoverController::isPending() const
{
    return m_pending.has_value();
}

void CommitHoverController::pointerEntered(qint64 index)
{
    // Set before the commit check, so a line without a commit still shows as hovered.
    m_root.set<SidebarRootField::HoveredCommitIndex>(index);
    cancelPending();
    const std::optional<QString> hash = hashAt(m_root, index);
    const std::optional<QString> gitRoot = m_root.store().tmuxProject().tmuxGitRootPath;
    // Without a commit or a repository there is nothing to load.
    if (!hash || !gitRoot)
        return;
    // The commit is fixed at entry: if the history moves during the delay, the load is still for
    // the row that was entered.
    m_pending = std::make_pair(index, Commit{*hash, *gitRoot});
    m_delay.start();
}

void CommitHoverController::pointerLeft(qint64 index)
{
    // A late leave for row 3 must not clear the hover that row 4 has set since.
    if (m_root.values().hoveredCommitIndex == index)
        m_root.set<SidebarRootField::HoveredCommitIndex>(std::nullopt);
    cancelPending();
}

void CommitHoverController::clicked(qint64 index)
{
    m_root.set<SidebarRootField::CommitPopoverIndex>(std::nullopt);
    // With no popover commit, followCommit ignores later history changes.
    m_popoverCommit.reset();
    const QStringList &lines = history(m_root);
    if (index < 0 || index >= lines.size() || !m_services.showInViewer)
        return;
    m_services.showInViewer(ViewerContent::gitCommitDiff(lines[index], m_root.store().tmuxProject().tmuxGitRootPath));
}

void CommitHoverController::popoverDismissed()
{
    m_popoverCommit.reset();
    m_root.set<SidebarRootField::CommitPopoverIndex>(std::nullopt);
    m_root.set<SidebarRootField::CommitSummary>(std::nullopt);
}

// Stopping the timer ends a waiting hover and cancelling the work ends a loading one; m_loading
// tells the two apart.
void CommitHoverController::cancelPending()
{
    m_delay.stop();
    if (m_loading)
        m_work->cancel();
    m_loading = false;
    m_pending.reset();
}

void CommitHoverController::startLoad()
{
    if (!m_pending)
        return;
    const auto [index, commit] = *m_pending;
    m_loading = true;
    // The loader and commit are copied into the task, so the worker does not touch this object's
    // members.
    m_work->run([loader = m_loader, commit] { return loader(commit.hash, commit.gitRoot); },
                [this, commit, index](std::optional<CommitSummary> summary) {
                    // Cleared before delivery, so code reacting to the root changes already sees
                    // isPending() as false.
                    m_loading = false;
                    m_pending.reset();
                    deliver(commit, index, summary);
                });
}

void CommitHoverController::deliver(const Commit &commit, qint64 enteredIndex,
                                    const std::optional<CommitSummary> &summary)
{
    // One commit's details never stand beside another's row.
    const std::optional<qint64> row = rowOf(commit, enteredIndex);
    if (!row)
        return;
    m_popoverCommit = commit;
    // The summary goes in before the index, so whoever reacts to the index finds the matching
    // summary. The index is set even when the load gave none.
    m_root.set<SidebarRootField::CommitSummary>(summary);
    m_root.set<SidebarRootField::CommitPopoverIndex>(*row);
}

// Tries the preferred row first, which also settles duplicate hashes in its favour, then searches
// the whole history. A commit entered at row 5 is found at row 7 after two new commits arrive
// above it.
std::optional<qint64> CommitHoverController::rowOf(const Commit &commit, std::optional<qint64> preferred) const
{
    if (m_root.store().tmuxProject().tmuxGitRootPath != commit.gitRoot)
        return std::nullopt;
    if (preferred && hashAt(m_root, *preferred) == commit.hash)
        return preferred;
    const GitHistoryModel model = gitHistoryModel(history(m_root), QDate::currentDate().year());
    const std::optional<qsizetype> found = model.indexOfCommit(commit.hash);
    return found ? std::optional<qint64>(*found) : std::nullopt;
}

// Runs on store changes. It writes root fields, which its observation does not watch, so it does
// not trigger itself.
void CommitHoverController::followCommit()
{
    if (!m_root.values().commitPopoverIndex || !m_popoverCommit)
        return;
    const std::optional<qint64> row = rowOf(*m_popoverCommit, m_root.values().commitPopoverIndex);
    if (row)
        m_root.set<SidebarRootField::CommitPopoverIndex>(*row);
    else
        popoverDismissed();
}

} // namespace qm
