#pragma once

#include "desktop/claudedesktop/active_local_storage_hints.h"
#include "desktop/claudedesktop/claude_desktop_session_ranking.h"
#include "desktop/claudedesktop/git_worktree_lease.h"
#include "desktop/file_stamp.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

// Infers which Claude Code session Claude Desktop's window shows from what Claude
// Desktop keeps in its folder: one JSON file per session, its local storage (a LevelDB
// folder, scanned as text) and its list of worktree leases. Only reads; never changes
// or locks Claude Desktop's files.
//
// Each file's result is kept while its size, modification time and inode stay the
// same, so the once-a-second ranking reads only what changed. Files are read only when
// they are regular (a symbolic link is not followed, a linked folder not entered) and
// not larger than the limits below. Safe to call from any thread, one call at a time.
class ClaudeDesktopSessionStore {
public:
    static constexpr qint64 maximumSessionFileSize = 4 * 1024 * 1024;
    static constexpr qint64 maximumLocalStorageFileSize = 64 * 1024 * 1024;

    using RunningProjectPathsProvider = std::function<QStringList()>;

    struct Locations {
        std::optional<QString> sessionsDirectory;
        std::optional<QString> applicationSupportDirectory;
        std::optional<QString> levelDBDirectory;
        std::optional<QString> gitWorktreesFile;
    };

    // Missing locations are found below the application-support folder (by default
    // defaultApplicationSupportDirectory()); a sessions folder given without an
    // application-support folder means no local storage and no leases unless given.
    explicit ClaudeDesktopSessionStore(const Locations &locations = {}, RunningProjectPathsProvider provider = {});

    // The first existing of $XDG_CONFIG_HOME/Claude, ~/.config/Claude and
    // ~/Library/Application Support/Claude; else where Claude Desktop would create it.
    static QString defaultApplicationSupportDirectory();

    const QString &sessionsDirectory() const { return m_sessionsDirectory; }
    const std::optional<QString> &levelDBDirectory() const { return m_levelDBDirectory; }
    const std::optional<QString> &gitWorktreesFile() const { return m_gitWorktreesFile; }

    // Candidates best first; empty without session files and without running or
    // selected folders.
    QList<ClaudeDesktopSessionCandidate> rankedSessionCandidates();

    // The three readers the ranking uses. Records come in path order, local storage in
    // listing order.
    QList<ClaudeDesktopSessionRecord> sessionRecords();
    ActiveLocalStorageHints activeLocalStorageHints();
    QHash<QString, GitWorktreeLease> gitWorktreeLeases();

    // The last non-empty set of current session ids local storage named: a session once
    // named current keeps that standing while later scans name none.
    QSet<QString> lastCurrentSessionIDs() const;

private:
    struct CachedSessionFile {
        QString path;
        FileStamp stamp;
        std::optional<ClaudeDesktopWindowContext> context;
    };
    // One folder's session files in listing order. A folder lists its files in the
    // same order until they change, so the once-a-second walk only compares names and
    // stamps side by side.
    struct CachedSessionFolder {
        QList<QByteArray> names;
        QList<FileStamp> stamps;
        QList<CachedSessionFile> files;
        quint64 walk = 0;
    };
    struct CachedLocalStorageFile {
        FileStamp stamp;
        ClaudeDesktopLocalStorageScan scan;
    };
    struct CachedLeases {
        FileStamp stamp;
        QHash<QString, GitWorktreeLease> leases;
    };

    // Walks the sessions folder and reads what changed; `changed` tells whether the
    // records differ from the previous walk's.
    QList<ClaudeDesktopSessionRecord> readSessionRecords(bool *changed = nullptr);
    // Brings one folder's cache up to its listing; true when anything changed.
    bool refreshSessionFolder(CachedSessionFolder &folder, const QByteArray &folderPath,
                              const QList<QByteArray> &names, const QList<FileStamp> &stamps);
    ActiveLocalStorageHints readLocalStorageHints();
    QHash<QString, GitWorktreeLease> readGitWorktreeLeases();

    QString m_sessionsDirectory;
    std::optional<QString> m_levelDBDirectory;
    std::optional<QString> m_gitWorktreesFile;
    RunningProjectPathsProvider m_runningProjectPathsProvider;

    mutable std::mutex m_mutex;
    QSet<QString> m_lastCurrentSessionIDs;
    QHash<QByteArray, CachedSessionFolder> m_sessionFolders;
    quint64 m_walk = 0;
    QList<ClaudeDesktopSessionRecord> m_sessionRecords;
    QHash<QString, CachedLocalStorageFile> m_localStorageFiles;
    std::optional<CachedLeases> m_leases;

    // The last ranking and what it was made from: when nothing changed, it stands.
    struct RankingInputs {
        ActiveLocalStorageHints hints;
        QStringList runningPaths;
        QHash<QString, GitWorktreeLease> leases;
        QList<bool> wantedPathsExist;
        bool operator==(const RankingInputs &) const = default;
    };
    std::optional<RankingInputs> m_rankedInputs;
    QList<ClaudeDesktopSessionCandidate> m_ranking;
};

} // namespace qm
