/*
 * Holds the text codes of git file states, the short form of a worktree path and the hash
 * functions of four records. Each hash uses only fields that its record's equality also compares,
 * so equal records hash alike; a field dropped from an equality must leave the hash too.
 */
#include "models/tmux_models.h"

#include "base/hash_optional.h"

#include <QtCore/QHashFunctions>

namespace qm {

QString rawValue(GitFileStatus status)
{
    switch (status) {
    case GitFileStatus::modified: return QStringLiteral("M");
    case GitFileStatus::added: return QStringLiteral("A");
    case GitFileStatus::deleted: return QStringLiteral("D");
    case GitFileStatus::renamed: return QStringLiteral("R");
    case GitFileStatus::untracked: return QStringLiteral("?");
    // Staged leaves the switch for the final return, and there is no default case, so compilers
    // can warn about an unhandled enumerator.
    case GitFileStatus::staged: break;
    }
    return QStringLiteral("S");
}

// Searches by way of rawValue, so the codes are spelled in one place; a new state must also join
// this list to be parsed. The match is exact: "m" gives nullopt.
std::optional<GitFileStatus> gitFileStatusFromRawValue(QStringView raw)
{
    for (GitFileStatus status : {GitFileStatus::modified, GitFileStatus::added, GitFileStatus::deleted,
                                 GitFileStatus::renamed, GitFileStatus::untracked, GitFileStatus::staged}) {
        if (raw == rawValue(status))
            return status;
    }
    return std::nullopt;
}

QString GitWorktreeEntry::pathTail() const
{
    // Skipping empty parts ignores leading, doubled and trailing slashes: "/src//app/" gives
    // "src/app", and "/app" gives "app".
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return path;
    if (components.size() == 1)
        return components.first();
    return components[components.size() - 2] + u'/' + components.last();
}

size_t qHash(const GitWorktreeEntry &entry, size_t seed)
{
    seed = qHashMulti(seed, entry.path, entry.isDetached, entry.isCurrent, entry.isAvailable);
    seed = hashOptional(entry.branchName, seed);
    seed = hashOptional(entry.headShort, seed);
    seed = hashOptional(entry.dirtyFileCount, seed);
    seed = hashOptional(entry.aheadCount, seed);
    seed = hashOptional(entry.behindCount, seed);
    return hashOptional(entry.errorSummary, seed);
}

// Leaves out updatedAt, as equality does; hashing it would give equal snapshots different hashes.
size_t qHash(const GitWorktreeSnapshot &snapshot, size_t seed)
{
    seed = qHashMulti(seed, snapshot.repoCommonDir, snapshot.currentWorktreePath);
    seed = hashOptional(snapshot.primaryWorktreePath, seed);
    return qHashRange(snapshot.worktrees.begin(), snapshot.worktrees.end(), seed);
}

// Equality also compares modifiedAt, so entries that differ only there share a hash yet stay
// unequal, which hashing permits.
size_t qHash(const GitStatusEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.fileName, rawValue(entry.status), entry.diff);
}

size_t qHash(const FileTreeEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.relativePath, entry.name, entry.depth, entry.isDirectory);
}

} // namespace qm
