#pragma once

// The records the tmux monitor and the project probes hand to the store: the focused
// pane, the session panes and the focused project's files, git state, dependencies,
// runtimes, ports and processes. Plain values; equality over every stored field
// unless a record says otherwise.

#include "base/date.h"
#include "models/detected_binary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct TmuxPaneContext {
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString currentPath;
    QString currentCommand;
    DetectedBinary detectedBinary = DetectedBinary::unknown;

    // Identifies a pane for change detection: the same pane in another folder differs.
    QString paneToken() const { return paneID + u'|' + currentPath; }
    bool operator==(const TmuxPaneContext &) const = default;
};

struct SessionPaneEntry {
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString currentPath;
    QString currentCommand;
    DetectedBinary detectedBinary = DetectedBinary::unknown;

    QString id() const { return paneID; }
    bool operator==(const SessionPaneEntry &) const = default;
};

enum class GitFileStatus { modified, added, deleted, renamed, untracked, staged };
QString rawValue(GitFileStatus status);
std::optional<GitFileStatus> gitFileStatusFromRawValue(QStringView raw);

struct GitStatusEntry {
    QString fileName;
    GitFileStatus status = GitFileStatus::modified;
    QString diff;
    // When the file's content last changed, read beside the status; absent for a file
    // that is gone or could not be read, and where nobody asked.
    std::optional<Date> modifiedAt;

    QString id() const { return rawValue(status) + u'|' + fileName; }
    bool operator==(const GitStatusEntry &) const = default;
};

struct GitDiffStatEntry {
    QString fileName;
    qint64 additions = 0;
    qint64 deletions = 0;

    QString id() const { return fileName; }
    bool operator==(const GitDiffStatEntry &) const = default;
};

struct FileTreeEntry {
    QString relativePath;
    QString name;
    qint64 depth = 0;
    bool isDirectory = false;

    QString id() const { return relativePath; }
    bool operator==(const FileTreeEntry &) const = default;
};

struct DependencyEntry {
    QString ecosystem;
    QString name;
    QString version;
    QString sourceFile;

    // The version is not part of the identity.
    QString id() const { return ecosystem + u'|' + name + u'|' + sourceFile; }
    bool operator==(const DependencyEntry &) const = default;
};

struct EnvironmentEntry {
    QString key;
    QString value;

    QString id() const { return key; }
    bool operator==(const EnvironmentEntry &) const = default;
};

struct RuntimeEntry {
    QString name;
    QString version;

    QString id() const { return name; }
    bool operator==(const RuntimeEntry &) const = default;
};

struct ListeningPortEntry {
    qint64 port = 0;
    QString processName;
    qint64 pid = 0;
    bool isProjectRelated = false;

    QString id() const { return QString::number(port) + u'|' + QString::number(pid); }
    bool operator==(const ListeningPortEntry &) const = default;
};

struct DevProcessEntry {
    qint64 pid = 0;
    QString processName;
    QString commandLine;
    double cpuPercent = 0;
    double memPercent = 0;
    bool isProjectRelated = false;

    qint64 id() const { return pid; }
    bool operator==(const DevProcessEntry &) const = default;
};

struct GitWorktreeEntry {
    QString path;
    std::optional<QString> branchName;
    std::optional<QString> headShort;
    bool isDetached = false;
    std::optional<qint64> dirtyFileCount;
    std::optional<qint64> aheadCount;
    std::optional<qint64> behindCount;
    bool isCurrent = false;
    bool isAvailable = false;
    std::optional<QString> errorSummary;

    QString id() const { return path; }
    // The last two path components ("/Users/me/src/app" gives "src/app"; "/" stays "/").
    QString pathTail() const;
    bool operator==(const GitWorktreeEntry &) const = default;
};

struct GitWorktreeSnapshot {
    QString repoCommonDir;
    std::optional<QString> primaryWorktreePath;
    QString currentWorktreePath;
    Date updatedAt;
    QList<GitWorktreeEntry> worktrees;

    // `updatedAt` takes no part: a later snapshot of an unchanged repository is equal.
    bool operator==(const GitWorktreeSnapshot &other) const
    {
        return repoCommonDir == other.repoCommonDir && primaryWorktreePath == other.primaryWorktreePath
            && currentWorktreePath == other.currentWorktreePath && worktrees == other.worktrees;
    }
};

// One poll or refresh of the tmux monitor. An absent optional means the result does
// not carry that kind of data; the store never clears what a result does not carry.
struct TmuxPollResult {
    std::optional<TmuxPaneContext> pane;
    std::optional<QString> paneToken;
    std::optional<QList<SessionPaneEntry>> sessionPanes;
    bool clearStaleContext = false;
    std::optional<QList<FileTreeEntry>> fileTree;
    std::optional<QStringList> gitHistory;
    std::optional<QString> gitRootPath;
    std::optional<QString> projectRootPath;
    std::optional<QList<EnvironmentEntry>> environment;
    std::optional<QList<DependencyEntry>> dependencies;
    std::optional<QList<GitStatusEntry>> gitStatusEntries;
    std::optional<QString> gitBranch;
    std::optional<QString> gitDiffSummary;
    std::optional<QList<GitDiffStatEntry>> gitDiffStats;
    std::optional<GitWorktreeSnapshot> gitWorktreeSnapshot;
    std::optional<QList<ListeningPortEntry>> listeningPorts;
    std::optional<QList<DevProcessEntry>> devProcesses;
    std::optional<QList<RuntimeEntry>> runtimes;
    QString statusText;
    std::optional<QString> detectionSource;
    Date updatedAt;
};

size_t qHash(const GitWorktreeEntry &entry, size_t seed = 0);
size_t qHash(const GitWorktreeSnapshot &snapshot, size_t seed = 0);
size_t qHash(const GitStatusEntry &entry, size_t seed = 0);
size_t qHash(const FileTreeEntry &entry, size_t seed = 0);

} // namespace qm
