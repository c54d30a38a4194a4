/*
 * Keeps three caches of what the disk says, for session files, local storage and leases, and ranks
 * sessions from them. The public methods that touch the caches take the one lock and call private
 * read methods, which expect it to be held; calling one of the former from inside another would
 * deadlock. Files are compared by stamp first and read only when it differs. A ranking gathers its
 * inputs, including whether the wanted folders exist, and returns the previous result when these
 * are equal and the session walk reports no change.
 */
#include "desktop/claudedesktop/claude_desktop_session_store.h"

#include "desktop/claudedesktop/claude_desktop_session_file.h"
#include "base/directory_walk.h"
#include "base/last_path_component.h"
#include "base/standardized_path.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace qm {

namespace {

constexpr qint64 maximumLeasesFileSize = 4 * 1024 * 1024;

// Session folders are a few levels deep; the cap keeps a pathological tree from
// using up file descriptors.
constexpr int maximumWalkDepth = 32;

bool isSessionFileName(QByteArrayView name)
{
    return name.startsWith("local_") && name.endsWith(".json");
}

} // namespace

ClaudeDesktopSessionStore::ClaudeDesktopSessionStore(const Locations &locations, RunningProjectPathsProvider provider)
    : m_runningProjectPathsProvider(std::move(provider))
{
    const QString applicationSupport = locations.applicationSupportDirectory.value_or(defaultApplicationSupportDirectory());
    // Only the sessions folder given: the caller points at sessions alone.
    const bool sessionsOnly = locations.sessionsDirectory && !locations.applicationSupportDirectory;
    m_sessionsDirectory = locations.sessionsDirectory.value_or(applicationSupport + QStringLiteral("/claude-code-sessions"));
    m_levelDBDirectory = locations.levelDBDirectory;
    // Filling this in for a lone sessions folder would mix hints from the default folder into
    // sessions that came from elsewhere.
    if (!m_levelDBDirectory && !sessionsOnly)
        m_levelDBDirectory = applicationSupport + QStringLiteral("/Local Storage/leveldb");
    m_gitWorktreesFile = locations.gitWorktreesFile;
    if (!m_gitWorktreesFile && !sessionsOnly)
        m_gitWorktreesFile = applicationSupport + QStringLiteral("/git-worktrees.json");
}

QString ClaudeDesktopSessionStore::defaultApplicationSupportDirectory()
{
    const QString home = QDir::homePath();
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    QStringList candidates;
    // A relative or unset XDG_CONFIG_HOME is ignored, as the XDG rules ask.
    if (configHome.startsWith(u'/'))
        candidates.append(configHome + QStringLiteral("/Claude"));
    candidates.append(home + QStringLiteral("/.config/Claude"));
    candidates.append(home + QStringLiteral("/Library/Application Support/Claude"));
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    // Where Claude Desktop will create it once installed.
    return candidates.first();
}

QList<ClaudeDesktopSessionCandidate> ClaudeDesktopSessionStore::rankedSessionCandidates()
{
    const std::lock_guard lock(m_mutex);
    RankingInputs inputs;
    inputs.hints = readLocalStorageHints();
    // Remembered ids step in before the inputs are compared, so a scan that names no current
    // session neither drops the old one nor by itself forces a new ranking.
    if (!inputs.hints.currentSessionIDs.isEmpty())
        m_lastCurrentSessionIDs = inputs.hints.currentSessionIDs;
    else
        inputs.hints.currentSessionIDs = m_lastCurrentSessionIDs;
    // The provider runs while the lock is held, so it must not call back into the locking methods
    // of this store.
    if (m_runningProjectPathsProvider) {
        for (const QString &path : m_runningProjectPathsProvider())
            inputs.runningPaths.append(standardizedPath(path.trimmed()));
    }
    inputs.leases = readGitWorktreeLeases();
    // A cut-short folder name matches only while nothing exists at it.
    for (const QStringList *paths : {&inputs.runningPaths, &inputs.hints.selectedFolders}) {
        // One flag per path, running paths first and then selected folders. A folder created or
        // removed changes its flag, so the old inputs no longer count as equal.
        for (const QString &path : *paths)
            inputs.wantedPathsExist.append(QFileInfo::exists(path));
    }
    bool sessionsChanged = true;
    const QList<ClaudeDesktopSessionRecord> records = readSessionRecords(&sessionsChanged);

    // Nothing on disk changed: the ranking would come out the same.
    if (!sessionsChanged && inputs == m_rankedInputs)
        return m_ranking;
    m_ranking = rankClaudeDesktopSessions(records, inputs.hints, inputs.runningPaths, inputs.leases);
    m_rankedInputs = std::move(inputs);
    return m_ranking;
}

QList<ClaudeDesktopSessionRecord> ClaudeDesktopSessionStore::sessionRecords()
{
    const std::lock_guard lock(m_mutex);
    return readSessionRecords();
}

ActiveLocalStorageHints ClaudeDesktopSessionStore::activeLocalStorageHints()
{
    // Gives just what the scan names now; ids remembered from earlier scans are filled in by the
    // ranking alone.
    const std::lock_guard lock(m_mutex);
    return readLocalStorageHints();
}

QHash<QString, GitWorktreeLease> ClaudeDesktopSessionStore::gitWorktreeLeases()
{
    const std::lock_guard lock(m_mutex);
    return readGitWorktreeLeases();
}

QSet<QString> ClaudeDesktopSessionStore::lastCurrentSessionIDs() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastCurrentSessionIDs;
}

QList<ClaudeDesktopSessionRecord> ClaudeDesktopSessionStore::readSessionRecords(bool *changed)
{
    const quint64 walk = ++m_walk;
    // The first walk counts as a change even when it finds nothing.
    bool anyChanged = walk == 1;
    // Each folder's session files with their stamps, in the order the folder lists them;
    // every folder is noted, also one without any.
    struct ListedFolder {
        QList<QByteArray> names;
        QList<FileStamp> stamps;
    };
    // Keys and names stay in the file system's own bytes, so nothing is decoded for files that
    // turn out unchanged.
    QHash<QByteArray, ListedFolder> listed;
    const QByteArray root = QFile::encodeName(m_sessionsDirectory);
    if (walkDirectory(m_sessionsDirectory, DirectoryWalkOrder::asListed, maximumWalkDepth,
                      [&](const DirectoryWalkEntry &entry) {
                          if (entry.isDirectory) {
                              listed[entry.path()];
                              return true;
                          }
                          // The name is tested first, so other files cost no status call.
                          struct stat status {};
                          if (isSessionFileName(entry.name) && entry.status(status) && S_ISREG(status.st_mode)
                              && status.st_size <= maximumSessionFileSize) {
                              ListedFolder &folder = listed[entry.folder];
                              folder.names.append(entry.name);
                              folder.stamps.append(fileStampOf(status));
                          }
                          return true;
                      }))
        listed[root];
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        CachedSessionFolder &folder = m_sessionFolders[it.key()];
        // Marks the folder as seen; entries left with an older number are dropped below.
        folder.walk = walk;
        // The lists are compared position by position. A mere reordering leads to a refresh that
        // reuses the cached files and reports no change. The |= runs the refresh even once a
        // change is known, where || would skip it.
        if (it->names != folder.names || it->stamps != folder.stamps)
            anyChanged |= refreshSessionFolder(folder, it.key(), it->names, it->stamps);
    }
    // Folders that went away leave the cache.
    const qsizetype folders = m_sessionFolders.size();
    // The count was taken after new folders were added, so a difference in size means removals
    // alone.
    m_sessionFolders.removeIf([walk](const auto &folder) { return folder.value().walk != walk; });
    anyChanged |= folders != m_sessionFolders.size();
    if (changed)
        *changed = anyChanged;
    if (!anyChanged)
        return m_sessionRecords;

    m_sessionRecords.clear();
    for (const CachedSessionFolder &folder : std::as_const(m_sessionFolders)) {
        for (const CachedSessionFile &file : folder.files) {
            // Malformed and archived files stay cached without a context, which saves parsing them
            // on each walk, but give no record.
            if (!file.context)
                continue;
            const ClaudeDesktopWindowContext &context = *file.context;
            const Date modifiedAt = file.stamp.modifiedAt;
            m_sessionRecords.append({file.path, context,
                                     context.lastActivityAt.value_or(context.createdAt.value_or(modifiedAt)), modifiedAt});
        }
    }
    // QHash gives its folders in no fixed order; sorting by path makes the order repeatable, and
    // full ties in the ranking keep it.
    std::sort(m_sessionRecords.begin(), m_sessionRecords.end(),
              [](const ClaudeDesktopSessionRecord &a, const ClaudeDesktopSessionRecord &b) { return a.filePath < b.filePath; });
    return m_sessionRecords;
}

bool ClaudeDesktopSessionStore::refreshSessionFolder(CachedSessionFolder &folder, const QByteArray &folderPath,
                                                     const QList<QByteArray> &names, const QList<FileStamp> &stamps)
{
    QHash<QByteArray, qsizetype> previous;
    for (qsizetype i = 0; i < folder.names.size(); ++i)
        previous.insert(folder.names[i], i);
    CachedSessionFolder refreshed;
    refreshed.walk = folder.walk;
    // A removed file shows only here: with 3 names before and 2 unchanged ones now, the loop finds
    // nothing new.
    bool changed = names.size() != folder.names.size();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype before = previous.value(names[i], -1);
        if (before >= 0 && folder.stamps[before] == stamps[i]) {
            refreshed.names.append(names[i]);
            refreshed.stamps.append(stamps[i]);
            refreshed.files.append(folder.files[before]);
            continue;
        }
        changed = true;
        const QString path = QFile::decodeName(folderPath + '/' + names[i]);
        const std::optional<StampedFileContent> content = readStampedFile(path, maximumSessionFileSize);
        // Left out of the refreshed lists, an unreadable file makes the next listing differ and is
        // tried again then.
        if (!content)
            continue;
        refreshed.names.append(names[i]);
        // The listing's stamp, so that the next walk finds the file unchanged; a change
        // between listing and reading shows as a new stamp then.
        refreshed.stamps.append(stamps[i]);
        // The stamp stored with the file comes from the read itself and supplies the record's
        // modification time.
        refreshed.files.append(
            {path, content->stamp, claudeDesktopContextFromSessionFile(content->bytes, QFile::decodeName(names[i]))});
    }
    // Replaced only now, because the loop still reads the old stamps and files.
    folder = std::move(refreshed);
    return changed;
}

ActiveLocalStorageHints ClaudeDesktopSessionStore::readLocalStorageHints()
{
    ActiveLocalStorageHints hints;
    // Only files met in this pass are carried over, so results for deleted or oversized files drop
    // out.
    QHash<QString, CachedLocalStorageFile> seen;
    if (m_levelDBDirectory) {
        QDirIterator it(*m_levelDBDirectory, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName() == u"LOCK")
                continue;
            const std::optional<FileStamp> stamp = regularFileStamp(path);
            if (!stamp || stamp->size > maximumLocalStorageFileSize)
                continue;
            // Points into the old cache at first, then is redirected to the entry in seen, so both
            // branches end at the same add below.
            auto cached = m_localStorageFiles.constFind(path);
            if (cached == m_localStorageFiles.cend() || cached->stamp != *stamp) {
                const std::optional<StampedFileContent> content = readStampedFile(path, maximumLocalStorageFileSize);
                if (!content)
                    continue;
                // LevelDB frames its records with binary headers: decode what is text
                // and let the rest become U+FFFD, or no real file would ever match.
                cached = seen.insert(path, {content->stamp,
                                            scanClaudeDesktopLocalStorage(decodeLocalStorageText(content->bytes))});
            } else {
                cached = seen.insert(path, *cached);
            }
            hints.add(cached->scan, cached->stamp.modifiedAt);
        }
    }
    m_localStorageFiles = std::move(seen);
    return hints;
}

QHash<QString, GitWorktreeLease> ClaudeDesktopSessionStore::readGitWorktreeLeases()
{
    const std::optional<FileStamp> stamp = m_gitWorktreesFile ? regularFileStamp(*m_gitWorktreesFile) : std::nullopt;
    // No location, no regular file or too large a file means no leases, and forgetting the cached
    // ones makes a file that returns be read afresh.
    if (!stamp || stamp->size > maximumLeasesFileSize) {
        m_leases.reset();
        return {};
    }
    if (!m_leases || m_leases->stamp != *stamp) {
        const std::optional<StampedFileContent> content = readStampedFile(*m_gitWorktreesFile, maximumLeasesFileSize);
        if (!content) {
            m_leases.reset();
            return {};
        }
        // The stamp belongs to the bytes read, not to the earlier check, so leases and stamp fit
        // together even if the file changed in between.
        m_leases = CachedLeases{content->stamp, parseGitWorktreeLeases(content->bytes)};
    }
    return m_leases->leases;
}

} // namespace qm
