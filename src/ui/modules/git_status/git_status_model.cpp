/*
 * Turns the git fields into plain values for the card to draw, keeping no state between calls.
 * gitStatusModel is the main path: it filters the entries, adds up the line counts, writes the
 * subtitle and filter texts, builds the rows with bars scaled to the largest shown file, and adds
 * the worktree block. It returns early while project data is awaited or when no row is left to
 * show. The menu functions work from the finished model, a worktree or a single entry, and leave
 * out items whose value is absent.
 */
#include "ui/modules/git_status/git_status_model.h"

#include "base/sidebar_display_texts.h"
#include "store/focus_activity_lists.h"
#include "ui/viewer/viewer_loading.h"

#include <algorithm>

namespace qm {

namespace {

GitWorktreeRowModel worktreeRow(const GitWorktreeEntry &worktree)
{
    // A detached worktree reads "detached" even if it carries a branch name.
    GitWorktreeRowModel row{worktree, worktree.isDetached ? QStringLiteral("detached") : worktree.branchName.value_or(QStringLiteral("unknown")), {}};
    // An unavailable worktree shows its error alone; its counts are not looked at.
    if (!worktree.isAvailable) {
        row.trailing.append({worktree.errorSummary.value_or(QStringLiteral("Unavailable")), {ThemeColorRole::orange}});
        return row;
    }
    if (worktree.aheadCount && *worktree.aheadCount >= 1)
        row.trailing.append({QChar(0x2191) + QString::number(*worktree.aheadCount), {ThemeColorRole::green}});
    if (worktree.behindCount && *worktree.behindCount >= 1)
        row.trailing.append({QChar(0x2193) + QString::number(*worktree.behindCount), {ThemeColorRole::orange}});
    // An absent count adds nothing, while a count of 0 adds "clean": not known and none are kept
    // apart.
    if (worktree.dirtyFileCount) {
        if (*worktree.dirtyFileCount != 0)
            row.trailing.append({QString::number(*worktree.dirtyFileCount) + QStringLiteral(" dirty"), {ThemeColorRole::orange}});
        else
            row.trailing.append({QStringLiteral("clean"), {ThemeColorRole::text3}});
    }
    return row;
}

void addWorktreeBlock(GitStatusModel &model, const GitStatusInputs &inputs)
{
    // Without a snapshot the list is empty, and the branch below comes from the inputs instead.
    const QList<GitWorktreeEntry> worktrees =
        inputs.worktreeSnapshot ? inputs.worktreeSnapshot->worktrees : QList<GitWorktreeEntry>();
    const auto current = std::find_if(worktrees.begin(), worktrees.end(), [](const GitWorktreeEntry &w) { return w.isCurrent; });
    // Points into the local list, so the list must stay unchanged while the pointer is in use.
    const GitWorktreeEntry *currentWorktree = current == worktrees.end() ? nullptr : &*current;
    if (currentWorktree)
        model.currentWorktreePath = currentWorktree->path;
    // The worktree's own branch name is taken as it is; the fallback text may carry more than the
    // name and is cleaned first.
    model.currentBranch = currentWorktree && currentWorktree->branchName ? currentWorktree->branchName
                                                                         : cleanBranchName(inputs.branch);
    if (currentWorktree && currentWorktree->isAvailable && !currentWorktree->branchName && currentWorktree->headShort)
        model.detachedHead = QStringLiteral("Detached HEAD · ") + *currentWorktree->headShort;
    if (model.currentBranch) {
        // An exact comparison with the branch chosen above, which is why that has to be set first.
        // The current worktree is not counted.
        const auto others = std::count_if(worktrees.begin(), worktrees.end(), [&](const GitWorktreeEntry &w) {
            return !w.isCurrent && w.branchName && *w.branchName == *model.currentBranch;
        });
        if (others >= 1)
            model.alsoCheckedOut = *model.currentBranch + QStringLiteral(" also checked out in ")
                + countedNoun(others, QStringLiteral("other worktree"));
    }
    // A single available worktree needs no list; a single unavailable one gets it, so that its
    // error is seen.
    model.showsWorktreeList = worktrees.size() >= 2 || (worktrees.size() == 1 && !worktrees.first().isAvailable);
    for (const GitWorktreeEntry &worktree : worktrees)
        model.worktrees.append(worktreeRow(worktree));
}

// A count of the listed changes; "60+" when the probe cut the list, since more exist.
QString changeCount(qsizetype count, bool cut)
{
    return QString::number(count) + (cut ? QStringLiteral("+") : QString());
}

} // namespace

std::optional<QString> cleanBranchName(const std::optional<QString> &branch)
{
    if (!branch)
        return std::nullopt;
    // Skipping empty parts makes a blank text give no words at all, which the next check turns
    // into "absent".
    const QStringList words = branch->trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    return words.first();
}

double maxGitStatusHeight(double usableHeight)
{
    if (usableHeight < 260)
        return 280;
    // 400 gives 240, raised to 280; 800 gives 480; 1200 gives 720, cut to 620.
    return std::clamp(0.6 * usableHeight, 280.0, 620.0);
}

GitStatusBodyHeights gitStatusBodyHeights(qsizetype shownRows, double maxHeight, std::optional<double> storedHeight)
{
    GitStatusBodyHeights heights;
    // Raised to the minimum so that the bounds of the clamp below are in order; std::clamp is
    // undefined when the lower bound exceeds the upper.
    heights.maxHeight = std::max(maxHeight, GitStatusBodyHeights::minHeight);
    // Three rows ask for 34 * 3 + 28 = 130; twenty ask for 708 and get 480 if that is the maximum.
    heights.defaultHeight = std::min(maxHeight, std::max(34.0 * double(shownRows) + 28, GitStatusBodyHeights::minHeight));
    // With a default of 130 and a maximum of 480, a stored 100 gives 130, a stored 300 stays, and
    // a stored 900 gives 480.
    heights.height = std::clamp(std::max(heights.defaultHeight, storedHeight.value_or(0)), GitStatusBodyHeights::minHeight,
                                heights.maxHeight);
    return heights;
}

GitDiffFileName gitDiffFileName(const QString &path)
{
    // Empty pieces are dropped, so "docs//plan.txt" has the folder "docs/". "build/" is a single
    // piece and is returned whole, slash included.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return {QString(), path};
    return {pieces.mid(0, pieces.size() - 1).join(u'/') + u'/', pieces.last()};
}

QString gitStatusBadgeText(GitFileStatus status)
{
    // There is no default case, so the compiler can warn when a new status has no text; the empty
    // return below is for values outside the enumeration.
    switch (status) {
    case GitFileStatus::modified: return QStringLiteral("Modified");
    case GitFileStatus::added: return QStringLiteral("Added");
    case GitFileStatus::deleted: return QStringLiteral("Deleted");
    case GitFileStatus::renamed: return QStringLiteral("Renamed");
    case GitFileStatus::untracked: return QStringLiteral("Untracked");
    case GitFileStatus::staged: return QStringLiteral("Staged");
    }
    return {};
}

GitStatusModel gitStatusModel(const GitStatusInputs &inputs)
{
    GitStatusModel model;
    // Returns before any other input is read. `clean` still has its default of true here and says
    // nothing about the working tree.
    if (inputs.awaitingProjectData) {
        model.awaitingProjectData = true;
        return model;
    }
    QList<GitStatusEntry> shown;
    qsizetype untrackedCount = 0;
    for (const GitStatusEntry &entry : inputs.entries) {
        const bool untracked = entry.status == GitFileStatus::untracked;
        // Hidden untracked files are counted as well: the subtitle, the cut test and the filter
        // line all need them.
        untrackedCount += untracked ? 1 : 0;
        if (inputs.showAll || !untracked)
            shown.append(entry);
    }
    const QString branchText = inputs.branch.value_or(QStringLiteral("detached"));
    const QHash<QString, GitDiffStatEntry> stats = gitDiffStatsByFile(inputs.diffStats);
    qint64 totalAdditions = 0;
    qint64 totalDeletions = 0;
    // The totals take in every stat, whether or not its file is among the shown rows.
    for (const GitDiffStatEntry &stat : inputs.diffStats) {
        totalAdditions += stat.additions;
        totalDeletions += stat.deletions;
    }
    const bool counted = totalAdditions > 0 || totalDeletions > 0;
    // The probe stops each kind at its limit, so a full kind may have been cut.
    const bool untrackedCut = untrackedCount >= gitStatusEntryLimit;
    // Each kind is held against the limit by itself. With a limit of 60, 75 entries of which 60
    // are untracked mean that the untracked files may be cut and the 15 changed ones are not.
    const bool changedCut = inputs.entries.size() - untrackedCount >= gitStatusEntryLimit;
    const bool cut = untrackedCut || changedCut;
    // A cut among hidden files does not affect the shown rows: in that example the filter reads
    // "15" while a subtitle without line counts says "75+ changed".
    const bool shownCut = changedCut || (inputs.showAll && untrackedCut);
    // Three forms: "main" for no changes, "main / +12 -3" with line counts, "main / 5 changed"
    // without.
    if (inputs.entries.isEmpty())
        model.subtitle = branchText;
    else if (counted)
        model.subtitle = branchText + QStringLiteral(" / +") + QString::number(totalAdditions) + QStringLiteral(" -")
            + QString::number(totalDeletions);
    else
        model.subtitle = branchText + QStringLiteral(" / ") + changeCount(inputs.entries.size(), cut)
            + QStringLiteral(" changed");

    model.clean = inputs.entries.isEmpty();
    if (!model.clean) {
        // Hidden untracked files still get the filter row, so the count above them has
        // its explanation and its way to show them.
        model.filterTitle = inputs.showAll ? QStringLiteral("All") : QStringLiteral("Changed");
        model.filterCount = changeCount(shown.size(), shownCut);
        // Tests the files that exist, not those shown, so the toggle stays available in both
        // states.
        if (untrackedCount > 0)
            model.filterToggle = inputs.showAll ? QStringLiteral("Hide untracked") : QStringLiteral("Show untracked");
        if (untrackedCount > 0 && !inputs.showAll)
            model.untrackedHidden = changeCount(untrackedCount, untrackedCut) + QStringLiteral(" untracked hidden");
    }
    if (shown.isEmpty()) {
        // Without rows there is no list, and so no worktree block under it; the card's
        // menu still names the worktree.
        addWorktreeBlock(model, inputs);
        // Of the block, currentBranch and currentWorktreePath remain, the two fields
        // gitStatusCardMenu reads.
        model.detachedHead.reset();
        model.alsoCheckedOut.reset();
        model.showsWorktreeList = false;
        model.worktrees.clear();
        return model;
    }
    if (counted)
        model.summary = std::array<QString, 3>{
            changeCount(shown.size(), shownCut)
                + (shown.size() == 1 && !shownCut ? QStringLiteral(" file") : QStringLiteral(" files")),
            u'+' + QString::number(totalAdditions), u'-' + QString::number(totalDeletions)};
    if (shownCut)
        model.cutNote = gitStatusCutText;

    // Taken over the shown rows, so a hidden file cannot shrink their bars. It has to be complete
    // before the first row is built.
    qint64 largest = 0;
    for (const GitStatusEntry &entry : shown) {
        const auto stat = stats.constFind(entry.fileName);
        if (stat != stats.cend())
            largest = std::max(largest, stat->additions + stat->deletions);
    }
    for (const GitStatusEntry &entry : shown) {
        // The four empty values are additions, deletions, badge and bar, in the order of the
        // struct's fields.
        GitStatusFileRowModel row{entry, gitDiffFileName(entry.fileName), {}, {}, {}, {}};
        const auto stat = stats.constFind(entry.fileName);
        // A stat with both counts at 0 is treated like a missing one: the row gets the badge and
        // no bar.
        const bool hasCounts = stat != stats.cend() && (stat->additions >= 1 || stat->deletions >= 1);
        if (hasCounts) {
            if (stat->additions >= 1)
                row.additions = u'+' + QString::number(stat->additions);
            if (stat->deletions >= 1)
                row.deletions = u'-' + QString::number(stat->deletions);
            // Both shares are parts of the same largest total. With 80 as the largest, a file with
            // +30 -10 gets 0.375 green and 0.125 red, so half the track stays empty.
            if (largest >= 1 && stat->additions + stat->deletions >= 1)
                row.bar = std::pair{double(stat->additions) / double(largest), double(stat->deletions) / double(largest)};
        } else {
            row.badge = gitStatusBadgeText(entry.status);
        }
        model.rows.append(row);
    }
    addWorktreeBlock(model, inputs);
    return model;
}

QList<GitStatusMenuItem> gitStatusCardMenu(const GitStatusModel &model, const std::optional<QString> &gitRootPath)
{
    using Action = GitStatusMenuItem::Action;
    QList<GitStatusMenuItem> items;
    // Needs the branch that addWorktreeBlock set; in a model still awaiting project data it is
    // absent and the item is left out.
    if (model.currentBranch && !model.currentBranch->isEmpty())
        items.append({QStringLiteral("Copy Branch"), Action::copy, *model.currentBranch});
    if (gitRootPath) {
        items.append({QStringLiteral("Copy Repo Path"), Action::copy, *gitRootPath});
        items.append({QStringLiteral("Reveal Repo"), Action::reveal, *gitRootPath});
    }
    if (model.currentWorktreePath) {
        items.append({QStringLiteral("Copy Worktree Path"), Action::copy, *model.currentWorktreePath});
        items.append({QStringLiteral("Reveal Worktree"), Action::reveal, *model.currentWorktreePath});
    }
    return items;
}

QList<GitStatusMenuItem> gitWorktreeMenu(const GitWorktreeEntry &worktree)
{
    using Action = GitStatusMenuItem::Action;
    QList<GitStatusMenuItem> items;
    if (worktree.branchName && !worktree.branchName->isEmpty())
        items.append({QStringLiteral("Copy Branch"), Action::copy, *worktree.branchName});
    // Unlike the branch, the path is offered unconditionally, so this menu has at least two items.
    items.append({QStringLiteral("Copy Worktree Path"), Action::copy, worktree.path});
    items.append({QStringLiteral("Reveal Worktree"), Action::reveal, worktree.path});
    return items;
}

QList<GitStatusMenuItem> gitStatusFileMenu(const GitStatusEntry &entry, const std::optional<QString> &gitRootPath)
{
    using Action = GitStatusMenuItem::Action;
    // An entry's name is relative to the repository, so it is resolved against the root first.
    // Without a result the menu is empty, and the caller should be ready for that.
    const std::optional<QString> path = gitStatusEntryPath(entry.fileName, gitRootPath);
    if (!path)
        return {};
    return {
        {QStringLiteral("Reveal in File Manager"), Action::reveal, *path},
        {QStringLiteral("Copy Path"), Action::copy, *path},
        {QStringLiteral("Open in default application"), Action::open, *path},
    };
}

} // namespace qm
