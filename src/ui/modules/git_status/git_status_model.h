#pragma once

// What the Git Status card shows, derived from the store's git fields on every draw:
// the subtitle, the summary and filter lines, the changed-file rows with their counts,
// badges and bars, the worktree block, the body heights and the context menus.

#include "models/tmux_models.h"
#include "probes/git_status.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <array>
#include <optional>
#include <utility>

namespace qm {

// A branch text cleaned for display and comparison: trimmed, and only its first word
// ("main [ahead 2]" gives "main"); absent when nothing is left.
std::optional<QString> cleanBranchName(const std::optional<QString> &branch);

// The greatest height of the card's list for the panel's usable screen height (the
// visible height less the side panel's insets): 280 below 260, else 0.6 of it held
// within 280 and 620.
double maxGitStatusHeight(double usableHeight);

struct GitStatusBodyHeights {
    static constexpr double minHeight = 44;
    // 34 per row and 28 more, at least 44, at most the maximum.
    double defaultHeight = minHeight;
    // The stored height, never below the default.
    double height = minHeight;
    double maxHeight = minHeight;
    bool operator==(const GitStatusBodyHeights &) const = default;
};
GitStatusBodyHeights gitStatusBodyHeights(qsizetype shownRows, double maxHeight, std::optional<double> storedHeight);

// How a changed file's path is drawn: a dim folder part ("docs/notes/") that gives way
// first, then the bright name; a path without a folder is the name alone, as written.
struct GitDiffFileName {
    QString folder;
    QString name;
    bool operator==(const GitDiffFileName &) const = default;
};
GitDiffFileName gitDiffFileName(const QString &path);

// The badge of a status ("Modified", "Staged", ...).
QString gitStatusBadgeText(GitFileStatus status);

struct GitStatusFileRowModel {
    GitStatusEntry entry;
    GitDiffFileName name;
    // "+12" and "-3", each only for a count of 1 or more; both absent means the badge.
    std::optional<QString> additions;
    std::optional<QString> deletions;
    std::optional<QString> badge;
    // The bar's green and red shares of the full width, when the row has one.
    std::optional<std::pair<double, double>> bar;
    bool operator==(const GitStatusFileRowModel &) const = default;
};

struct GitWorktreeRowModel {
    GitWorktreeEntry entry;
    // "detached", the branch, or "unknown".
    QString name;
    struct Part {
        QString text;
        ThemeColor color;
        bool operator==(const Part &) const = default;
    };
    // Available: "↑2", "↓1", "3 dirty" or "clean"; otherwise the error or "Unavailable".
    QList<Part> trailing;
    bool operator==(const GitWorktreeRowModel &) const = default;
};

struct GitStatusModel {
    QString subtitle;
    // No changes at all: the body is only "Working tree clean.". Untracked files alone,
    // hidden, leave the filter row with its "Show untracked" and no list.
    bool clean = true;
    // The git fields belong to another project than the current one: no subtitle and an
    // empty body until the current project's arrive.
    bool awaitingProjectData = false;
    // "2 files", "+12", "-3": only when some line counts exist. Counts of a cut list
    // read "60+".
    std::optional<std::array<QString, 3>> summary;
    // "Showing first 60 entries." under the rows when the status list was cut.
    std::optional<QString> cutNote;
    // "Changed" or "All" with the number of listed rows ("60+" for a cut list), and
    // "Show untracked" / "Hide untracked" when there are untracked files.
    QString filterTitle;
    QString filterCount;
    std::optional<QString> filterToggle;
    // "2 untracked hidden" under the filter row while untracked files are hidden, so the
    // rows and the hidden files add up to the count in the subtitle.
    std::optional<QString> untrackedHidden;
    QList<GitStatusFileRowModel> rows;
    // "Detached HEAD · abc1234"; "main also checked out in 2 other worktrees".
    std::optional<QString> detachedHead;
    std::optional<QString> alsoCheckedOut;
    // The collapsible "Worktrees" list: two or more worktrees, or one unavailable.
    bool showsWorktreeList = false;
    QList<GitWorktreeRowModel> worktrees;
    std::optional<QString> currentBranch;
    std::optional<QString> currentWorktreePath;
};

struct GitStatusInputs {
    QList<GitStatusEntry> entries;
    QList<GitDiffStatEntry> diffStats;
    std::optional<QString> branch;
    std::optional<GitWorktreeSnapshot> worktreeSnapshot;
    // Untracked files are shown too.
    bool showAll = false;
    // The git fields belong to another project than the current one (the rest is empty).
    bool awaitingProjectData = false;
};
GitStatusModel gitStatusModel(const GitStatusInputs &inputs);

inline const QString workingTreeCleanText = QStringLiteral("Working tree clean.");
inline const QString gitStatusCutText =
    QStringLiteral("Showing first ") + QString::number(gitStatusEntryLimit) + QStringLiteral(" entries.");

// One item of the card's context menus: copy a text, reveal a path in the file manager
// or open it with the default application.
struct GitStatusMenuItem {
    enum class Action { copy, reveal, open };
    QString title;
    Action action = Action::copy;
    QString value;
    bool operator==(const GitStatusMenuItem &) const = default;
};
// The whole card's menu: the branch, the repository, the current worktree.
QList<GitStatusMenuItem> gitStatusCardMenu(const GitStatusModel &model, const std::optional<QString> &gitRootPath);
// A worktree row's menu.
QList<GitStatusMenuItem> gitWorktreeMenu(const GitWorktreeEntry &worktree);
// A changed file's menu, on the file's real path inside the repository (read from disk,
// so built when the menu opens); nothing without a repository or outside it.
QList<GitStatusMenuItem> gitStatusFileMenu(const GitStatusEntry &entry, const std::optional<QString> &gitRootPath);

} // namespace qm
