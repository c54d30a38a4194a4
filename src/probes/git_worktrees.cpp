/*
 * Gathers the worktrees of a git repository and turns the status of each into a displayable entry.
 * loadGitWorktreeSnapshot chains two stages: listGitWorktrees finds the top level, the common
 * folder and the worktree list, then gitWorktreeSnapshot builds an entry for each listed worktree.
 * The parsers take plain text and run nothing; commands go through the CommandRunner handed in. A
 * failure while listing gives no snapshot at all, whereas a failed status only marks its own entry
 * unavailable. Worktrees are matched by comparing path strings, so both sides must have gone
 * through standardizedPath.
 */
#include "probes/git_worktrees.h"

#include "base/standardized_path.h"
#include "probes/git_command.h"
#include "probes/git_status.h"
#include "probes/text_lines.h"

namespace qm {

namespace {

// The fields gathered while one record is read. `path` stays absent until a "worktree " line is
// met, which is how finalized tells a record from a mere gap between records.
struct PartialWorktree {
    std::optional<QString> path;
    std::optional<QString> head;
    std::optional<QString> branchName;
    bool isDetached = false;
};

// `exact`: the fields came NUL-separated, so a blank at either end of a path is its own.
std::optional<ListedGitWorktree> finalized(const PartialWorktree &partial, bool exact)
{
    if (!partial.path)
        return std::nullopt;
    const QString path = exact ? *partial.path : partial.path->trimmed();
    // The test uses a trimmed copy in both modes, so a path made only of blanks is dropped even
    // when `exact` keeps the blanks of other paths.
    if (path.trimmed().isEmpty())
        return std::nullopt;
    return ListedGitWorktree{standardizedPath(path), partial.head, partial.branchName, partial.isDetached};
}

// The records of `git worktree list --porcelain`, given as its lines (a record ends at
// an empty one).
template <typename Lines>
QList<ListedGitWorktree> parseWorktreeRecords(const Lines &lines, bool exact)
{
    QList<ListedGitWorktree> worktrees;
    auto rawLine = lines.begin();
    // Each round takes at least one line: the inner loop either steps past the empty line that
    // ends the record or runs to the end. Two empty lines in a row, or the empty piece after the
    // last terminator, give a partial without a path, which finalized drops.
    while (rawLine != lines.end()) {
        PartialWorktree partial;
        for (; rawLine != lines.end(); ++rawLine) {
            const QStringView view(*rawLine);
            // In line mode a line of blanks ends a record just as an empty one does; in exact mode
            // only an empty field does.
            const QString line = exact ? view.toString() : view.trimmed().toString();
            if (line.isEmpty()) {
                ++rawLine;
                break;
            }
            // The offsets are the prefix lengths: 9, 5 and 18. "branch refs/heads/feature/x" thus
            // gives "feature/x", with its inner slash kept. Lines of other kinds, such as "bare"
            // or "locked", fall through and change nothing.
            if (line.startsWith(u"worktree "))
                partial.path = line.mid(9);
            else if (line.startsWith(u"HEAD "))
                partial.head = line.mid(5);
            else if (line.startsWith(u"branch refs/heads/"))
                partial.branchName = line.mid(18);
            else if (line == u"detached")
                partial.isDetached = true;
        }
        if (auto worktree = finalized(partial, exact))
            worktrees.append(*worktree);
    }
    return worktrees;
}

std::optional<QString> firstSeven(const std::optional<QString> &hash)
{
    if (!hash)
        return std::nullopt;
    // A hash shorter than seven characters comes back whole.
    return hash->left(7);
}

// "+3" or "-0"; absent when the number after the sign does not read.
std::optional<qint64> signedCount(QStringView piece)
{
    bool ok = false;
    const qint64 value = piece.mid(1).toLongLong(&ok);
    // toLongLong accepts a sign of its own, so "+-3" would read as -3 without the digit test. The
    // size test must stand before the access to piece[1]. The leading sign is not part of the
    // result: "-12" gives 12.
    if (!ok || piece.size() < 2 || !piece[1].isDigit())
        return std::nullopt;
    return value;
}

} // namespace

QList<ListedGitWorktree> parseGitWorktreeList(QStringView output)
{
    // Empty lines have to be kept, since they are what separates the records. Without them all
    // worktrees would run together into one, holding the last path read.
    return parseWorktreeRecords(splitLines(output, Qt::KeepEmptyParts), false);
}

QList<ListedGitWorktree> parseNulSeparatedGitWorktreeList(QStringView output)
{
    // Two NULs in a row show up here as an empty piece, which plays the part of the empty line
    // between records.
    return parseWorktreeRecords(output.split(QChar(u'\0'), Qt::KeepEmptyParts), true);
}

GitWorktreeStatus parseGitWorktreeStatus(QStringView output)
{
    GitWorktreeStatus status;
    // Records end with a NUL under -z, where a rename's record is followed by one more
    // holding the path it came from; otherwise they are lines.
    const bool nulSeparated = output.contains(QChar(u'\0'));
    // Empty pieces are skipped here, unlike in the worktree list: the one after the last NUL would
    // otherwise reach the final branch below and count as a dirty file.
    const QStringList records =
        nulSeparated ? output.toString().split(QChar(u'\0'), Qt::SkipEmptyParts) : splitLines(output);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString &line = records[i];
        // Steps over the old path, while `line` still refers to the rename's own record. "2 ...
        // new.txt", "old.txt", "? notes.txt" therefore count as two files, not three.
        if (nulSeparated && line.startsWith(u"2 "))
            ++i;
        if (line.startsWith(u"# branch.head ")) {
            const QString rest = line.mid(14).trimmed();
            if (rest == u"(detached)")
                status.isDetached = true;
            else if (!rest.isEmpty() && rest != u"(unknown)")
                status.branchName = rest;
        } else if (line.startsWith(u"# branch.oid ")) {
            const QString rest = line.mid(13).trimmed();
            // Before the first commit git writes "(initial)" instead of a hash. Both head fields
            // then stay absent, and gitWorktreeEntry falls back on the head from the list.
            if (!rest.isEmpty() && rest != u"(initial)") {
                status.headID = rest;
                status.headShort = rest.left(7);
            }
        } else if (line.startsWith(u"# branch.ab ")) {
            // "# branch.ab +3 -0" gives 3 ahead and 0 behind. Git leaves this line out when there
            // is no upstream to compare with, so an absent count differs from a count of zero.
            for (const QString &piece : line.mid(12).split(u' ', Qt::SkipEmptyParts)) {
                if (piece.startsWith(u'+'))
                    status.aheadCount = signedCount(piece);
                else if (piece.startsWith(u'-'))
                    status.behindCount = signedCount(piece);
            }
        } else if (line.startsWith(u'#')) {
            // Other headers, such as "# branch.upstream", must be caught before the last branch,
            // or each would count as a dirty file.
            continue;
        } else {
            // Counts records, whatever their kind: an untracked folder that git reports as a
            // single entry adds one, however many files it holds.
            ++status.dirtyFileCount;
        }
    }
    return status;
}

GitWorktreeEntry loadGitWorktreeEntry(const ListedGitWorktree &worktree, const QString &currentWorktreePath,
                                      const CommandRunner &run)
{
    return gitWorktreeEntry(worktree, currentWorktreePath, runGitStatus(worktree.path, run));
}

GitWorktreeEntry gitWorktreeEntry(const ListedGitWorktree &worktree, const QString &currentWorktreePath,
                                  const CommandResult &result)
{
    GitWorktreeEntry entry;
    entry.path = worktree.path;
    entry.isCurrent = worktree.path == currentWorktreePath;
    if (!result.succeeded()) {
        entry.branchName = worktree.branchName;
        entry.headShort = firstSeven(worktree.head);
        // With no status to go by, a missing branch is taken as detached. A bare repository, whose
        // record names no branch, is therefore shown as detached too.
        entry.isDetached = worktree.isDetached || !worktree.branchName;
        entry.isAvailable = false;
        const QString message = trimmedText(result.stderr);
        // Keeps the summary from being blank when git failed without printing a message.
        entry.errorSummary = message.isEmpty() ? QStringLiteral("Unavailable") : message;
        return entry;
    }
    const GitWorktreeStatus status = parseGitWorktreeStatus(result.stdout);
    // The status was read from the worktree itself and wins; the list only fills in what the
    // status left absent.
    entry.branchName = status.branchName ? status.branchName : worktree.branchName;
    entry.headShort = status.headShort ? status.headShort : firstSeven(worktree.head);
    entry.isDetached = worktree.isDetached || status.isDetached;
    entry.dirtyFileCount = status.dirtyFileCount;
    entry.aheadCount = status.aheadCount;
    entry.behindCount = status.behindCount;
    entry.isAvailable = true;
    return entry;
}

std::optional<GitWorktreeListing> listGitWorktrees(const QString &path, const CommandRunner &run)
{
    // This fails outside a repository and also inside a bare one, which has no top level, so
    // neither gets a listing.
    const CommandResult topLevelResult =
        run(gitArguments(path, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}), gitCommandTimeout);
    const QString topLevel = trimmedText(topLevelResult.stdout);
    if (!topLevelResult.succeeded() || topLevel.isEmpty())
        return std::nullopt;

    // Without --path-format=absolute git may answer with a relative path such as ".git", which
    // would mean nothing outside the folder the command ran in.
    const CommandResult commonDirResult = run(
        gitArguments(topLevel, {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                                QStringLiteral("--git-common-dir")}),
        gitCommandTimeout);
    const QString commonDir = trimmedText(commonDirResult.stdout);
    if (!commonDirResult.succeeded() || commonDir.isEmpty())
        return std::nullopt;

    // NUL-separated, since a folder's name can hold a line break (git 2.36 and later;
    // an older git refuses -z and is asked for lines).
    QList<ListedGitWorktree> listed;
    // The exit status alone decides, so a failure unrelated to -z also leads to the second form,
    // which then has to fail as well before the listing is given up.
    if (const CommandResult nulSeparated = run(gitArguments(topLevel, {QStringLiteral("worktree"), QStringLiteral("list"),
                                                                       QStringLiteral("--porcelain"), QStringLiteral("-z")}),
                                               gitCommandTimeout);
        nulSeparated.succeeded()) {
        listed = parseNulSeparatedGitWorktreeList(nulSeparated.stdout);
    } else {
        const CommandResult lines = run(
            gitArguments(topLevel, {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")}),
            gitCommandTimeout);
        if (!lines.succeeded())
            return std::nullopt;
        listed = parseGitWorktreeList(lines.stdout);
    }
    // gitWorktreeSnapshot takes the first element without checking, so an empty list must not get
    // past this point.
    if (listed.isEmpty())
        return std::nullopt;
    return GitWorktreeListing{topLevel, commonDir, listed};
}

GitWorktreeSnapshot gitWorktreeSnapshot(const GitWorktreeListing &listing, const CommandRunner &run,
                                        const std::optional<CommandResult> &currentWorktreeStatus)
{
    GitWorktreeSnapshot snapshot;
    snapshot.repoCommonDir = listing.commonDir;
    // Git lists the main worktree first. A caller that builds a listing itself must put at least
    // one worktree in it.
    snapshot.primaryWorktreePath = listing.listed.first().path;
    // The listing holds the top level as git printed it, while the listed paths are already
    // standardized. Without this step the comparisons below could miss the current worktree.
    snapshot.currentWorktreePath = standardizedPath(listing.topLevel);
    snapshot.updatedAt = Date::now();
    // The status commands run one after another, so the time taken grows with the number of
    // worktrees. The entries keep git's order.
    for (const ListedGitWorktree &worktree : listing.listed) {
        // The status read already for the changed files serves the current worktree.
        snapshot.worktrees.append(worktree.path == snapshot.currentWorktreePath && currentWorktreeStatus
                                      ? gitWorktreeEntry(worktree, snapshot.currentWorktreePath, *currentWorktreeStatus)
                                      : loadGitWorktreeEntry(worktree, snapshot.currentWorktreePath, run));
    }
    return snapshot;
}

std::optional<GitWorktreeSnapshot> loadGitWorktreeSnapshot(const QString &path, const CommandRunner &run,
                                                           const std::optional<CommandResult> &currentWorktreeStatus)
{
    const std::optional<GitWorktreeListing> listing = listGitWorktrees(path, run);
    if (!listing)
        return std::nullopt;
    return gitWorktreeSnapshot(*listing, run, currentWorktreeStatus);
}

} // namespace qm
