#pragma once

// How the session that Claude Desktop's window most likely shows is chosen: every
// session file gets a score from what local storage says about it, the worktree leased
// to it and the folders it shares with running or selected projects; a folder that no
// session covers becomes a candidate of its own. Pure: the store reads the files.

#include "desktop/claudedesktop/active_local_storage_hints.h"
#include "desktop/claudedesktop/git_worktree_lease.h"
#include "models/claude_desktop_window_context.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct ClaudeDesktopSessionRecord {
    QString filePath;
    ClaudeDesktopWindowContext context;
    Date activityAt;
    Date modifiedAt;
};

struct ClaudeDesktopSessionCandidate {
    ClaudeDesktopWindowContext context;
    qint64 score = 0;
    Date activityAt;
    Date modifiedAt;

    bool operator==(const ClaudeDesktopSessionCandidate &) const = default;
};

namespace ClaudeDesktopSessionScore {
inline constexpr qint64 current = 1000;
inline constexpr qint64 mentioned = 80;
inline constexpr qint64 mentionedAsCli = 80;
inline constexpr qint64 leasedWorktree = 60;
inline constexpr qint64 firstRunningPath = 420;
inline constexpr qint64 laterRunningPath = 160;
inline constexpr qint64 selectedFolder = 220;
inline constexpr qint64 outsideSelectedFolders = -180;
inline constexpr qint64 folderCandidate = 260;
inline constexpr qint64 maximumRecency = 20;
} // namespace ClaudeDesktopSessionScore

// Candidates best first. `hints.currentSessionIDs` must already hold the remembered
// current ids when the scan found none; `runningPaths` are trimmed and standardised,
// most preferred first.
QList<ClaudeDesktopSessionCandidate> rankClaudeDesktopSessions(const QList<ClaudeDesktopSessionRecord> &records,
                                                              const ActiveLocalStorageHints &hints,
                                                              const QStringList &runningPaths,
                                                              const QHash<QString, GitWorktreeLease> &leases);

ClaudeDesktopSessionCandidate scoredClaudeDesktopSession(const ClaudeDesktopSessionRecord &record,
                                                         const ActiveLocalStorageHints &hints,
                                                         const QStringList &runningPaths,
                                                         const QHash<QString, GitWorktreeLease> &leases);

// Whether `path` and one of the candidate paths are the same folder, one inside the
// other, or `path` does not exist and is a cut-short name of a sibling candidate.
bool claudeDesktopPathsMatch(const QString &path, const QList<std::optional<QString>> &candidatePaths);

// One point per 10^9 seconds since 1970, at most 20.
qint64 claudeDesktopRecencyPoints(Date activityAt);

} // namespace qm
