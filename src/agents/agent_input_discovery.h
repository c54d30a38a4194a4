#pragma once

// Finding the agent input files of a project (newest transcripts, recent Codex session
// files, configuration and todo files) and folding their paths, times and sizes into
// the fingerprint that tells the monitor whether anything changed since its last
// snapshot. Only metadata is read here, never contents. Safe on any thread.

#include "agents/fingerprint_hasher.h"
#include "base/date.h"
#include "models/agent_context_models.h"
#include "models/detected_binary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm::AgentContext {

// The earliest date; stands in for a missing date wherever dates are compared.
Date distantPast();

struct FileAttributes {
    bool isRegularFile = false;
    bool isDirectory = false;
    std::optional<Date> modifiedAt; // content modification time
    qint64 size = 0;
};
// Follows symbolic links; nullopt when the path cannot be examined.
std::optional<FileAttributes> fileAttributes(const QString &path);

// Trimmed, and trailing "/" removed while more than one character is left.
QString normalizedPath(QStringView path);

// The newest `maximumCount` ".jsonl" files below the folders (extension exact, hidden
// entries skipped, "/subagents/" left out unless asked for), newest modified first;
// equal dates keep the order of discovery.
QStringList collectJSONLFiles(const QStringList &directories, qsizetype maximumCount, bool includeSubagents);

// Feeds the path, the modification time (else the fallback, else 0) and the size (else 0),
// so that a file that does not exist yet changes the fingerprint once it appears.
void combineFileFingerprint(const QString &path, std::optional<Date> fallbackModifiedAt, FingerprintHasher &hasher);

struct RecentCodexFile {
    QString path;
    Date modifiedAt;
    bool operator==(const RecentCodexFile &) const = default;
};

struct CodexRecentFilesCacheEntry {
    Date scannedAt;
    Date cutoffDate;
    QList<RecentCodexFile> files; // newest first
};

// Session files (".jsonl") below `sessionsRoot` modified at or after the cut-off, newest
// first. A scan examines at most 6,000 entries and gathers at most 600 files; its result
// is reused for 300 seconds by any request whose cut-off is not earlier than the scan's.
// The cache holds at most 4 roots; a fifth resets it to the newest.
QList<RecentCodexFile> recentCodexFiles(const QString &sessionsRoot, Date cutoffDate, Date now = Date::now());
void invalidateCodexRecentFilesCache();

QString claudeProjectsRoot();   // ~/.claude/projects
QString codexSessionsRoot();    // ~/.codex/sessions

// The transcript folder name the agent uses: the normalised path with every "/" made "-".
QString claudeProjectFolderName(const QString &projectPath);
// The agent also turns dots, underscores, blanks and other characters into "-" in newer
// versions, so the folder is looked up under the plain name first and then under the
// name with every character other than ASCII letters, digits and "-" replaced by "-".
// nullopt when neither exists.
std::optional<QString> claudeProjectDirectory(const QString &projectPath);

QStringList cliConfigPaths(const QString &projectPath, AgentSessionSource source);
QStringList markdownTodoPaths(const QString &projectPath);

struct SnapshotInputState {
    qint64 fingerprint = 0;         // every input of the poll
    qint64 markdownFingerprint = 0; // project path and markdown todo files
    qint64 cliConfigFingerprint = 0; // project path and agent configuration files
    qint64 skillsFingerprint = 0;   // the three skills folders themselves
};

// Only the agents that the focused binary selects (all three for other or no agents)
// contribute their session files.
SnapshotInputState computeSnapshotInputState(const QString &projectPath, DetectedBinary focusedBinary,
                                             Date now = Date::now());

} // namespace qm::AgentContext
