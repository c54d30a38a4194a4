/*
 * Locates the files the coding agents leave in the home folder and the project, and condenses
 * their paths, times and sizes into fingerprints without reading their contents.
 * computeSnapshotInputState is where it comes together: the focused binary decides which agents'
 * files are looked up, and each file found is fed to one or more hashers. Codex session scans are
 * costly, so their results are cached per root behind a mutex until they age out or
 * invalidateCodexRecentFilesCache drops them. Missing files are normal input here, not errors.
 */
#include "agents/agent_input_discovery.h"

#include "agents/opencode/opencode_config_reader.h"
#include "agents/opencode/opencode_database.h"
#include "base/directory_walk.h"
#include "base/utf8.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace qm::AgentContext {

namespace {

constexpr double codexScanReuseSeconds = 300;
// Folders count as entries too. The walk ends at whichever of this and the file cap is reached
// first.
constexpr int codexScanMaximumEntries = 6000;
constexpr int codexScanMaximumFiles = 600;
constexpr qsizetype codexCacheMaximumRoots = 4;
constexpr double codexLookBackSeconds = 1209600; // 14 days
constexpr qsizetype fingerprintCodexFiles = 80;
constexpr qsizetype fingerprintClaudeFiles = 40;
// The agents' folders are a few levels deep; the cap bounds the folders held open.
constexpr int maximumTreeDepth = 32;

bool hasJsonlExtension(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = path.mid(slash + 1);
    // ".jsonl" is 6 characters long, so a file named just ".jsonl" does not count. The comparison
    // is case-sensitive.
    return name.size() > 6 && name.endsWith(QLatin1StringView(".jsonl"));
}

// The monitor service clears the cache on the main thread while its builds run on a worker, so the
// entries are touched only with the lock held.
struct CodexScanCache {
    QMutex lock;
    QHash<QString, CodexRecentFilesCacheEntry> entriesByRoot;
};

CodexScanCache &codexScanCache()
{
    static CodexScanCache cache;
    return cache;
}

} // namespace

// Stands in for an unknown time, so undated items end up last in the newest-first lists.
Date distantPast()
{
    return Date::distantPast();
}

std::optional<FileAttributes> fileAttributes(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat info;
    // stat follows symbolic links: a link to a transcript counts as a regular file, and a dangling
    // link gives nullopt like a missing file.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileAttributes attributes;
    attributes.isRegularFile = S_ISREG(info.st_mode);
    attributes.isDirectory = S_ISDIR(info.st_mode);
    attributes.modifiedAt = Date::fromTimespec(info.st_mtim);
    attributes.size = qint64(info.st_size);
    return attributes;
}

// Only the ends are cleaned: "/home/me/app//" becomes "/home/me/app", while doubled slashes or
// ".." inside stay. The size check keeps "/" from turning into an empty path.
QString normalizedPath(QStringView path)
{
    QStringView trimmed = path.trimmed();
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.toString();
}

// Visits the folders to the end and applies maximumCount only after sorting. Stopping the walk
// early would keep the first names, not the newest files.
QStringList collectJSONLFiles(const QStringList &directories, qsizetype maximumCount, bool includeSubagents)
{
    struct Found {
        QString path;
        Date modifiedAt;
    };
    QList<Found> found;
    for (const QString &directory : directories) {
        walkDirectory(directory, DirectoryWalkOrder::ascending, maximumTreeDepth, [&](const DirectoryWalkEntry &entry) {
            const QString path = QFile::decodeName(entry.path());
            if (entry.isDirectory || !hasJsonlExtension(path))
                return true;
            if (!includeSubagents && path.contains(QLatin1StringView("/subagents/")))
                return true;
            const auto attributes = fileAttributes(path);
            if (!attributes || !attributes->isRegularFile)
                return true;
            found.append({path, attributes->modifiedAt.value_or(distantPast())});
            return true;
        });
    }
    // Files with equal times stay in walk order, so an unchanged folder is listed the same way in
    // each poll.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.modifiedAt > b.modifiedAt; });
    QStringList paths;
    for (qsizetype i = 0; i < found.size() && i < maximumCount; ++i)
        paths.append(found[i].path);
    return paths;
}

void combineFileFingerprint(const QString &path, std::optional<Date> fallbackModifiedAt, FingerprintHasher &hasher)
{
    hasher.feed(path);
    const auto attributes = fileAttributes(path);
    if (attributes && attributes->modifiedAt)
        hasher.feedTime(*attributes->modifiedAt);
    else if (fallbackModifiedAt)
        hasher.feedTime(*fallbackModifiedAt);
    else
        hasher.feedTime(0.0);
    hasher.feed(attributes ? attributes->size : qint64(0));
}

// Returns the files modified at or after the cut-off, newest first, from the cache when it can.
// With a cut-off that moves along with the clock, a scan made at 0 s serves a request at 100 s,
// whose cut-off is 100 s later; at 300 s a new scan is due. A reused list is not filtered again,
// so it may hold files slightly older than asked for.
QList<RecentCodexFile> recentCodexFiles(const QString &sessionsRoot, Date cutoffDate, Date now)
{
    CodexScanCache &cache = codexScanCache();
    {
        // Held for the lookup only and released before the walk, so a slow scan does not block
        // other callers. Two threads may then scan the same root, and the later result replaces
        // the earlier.
        QMutexLocker locker(&cache.lock);
        const auto it = cache.entriesByRoot.constFind(sessionsRoot);
        // A scan with an earlier cut-off covers the requested window.
        if (it != cache.entriesByRoot.cend() && now.secondsSince(it->scannedAt) < codexScanReuseSeconds
            && it->cutoffDate <= cutoffDate)
            return it->files;
    }

    QList<RecentCodexFile> files;
    int examined = 0;
    // Date-named folders walked newest first, so the entry bound keeps the newest files.
    const bool walked = walkDirectory(sessionsRoot, DirectoryWalkOrder::descending, maximumTreeDepth,
                                      [&](const DirectoryWalkEntry &entry) {
        ++examined;
        const QString path = QFile::decodeName(entry.path());
        if (!entry.isDirectory && hasJsonlExtension(path)) {
            const auto attributes = fileAttributes(path);
            if (attributes && attributes->isRegularFile) {
                const Date modifiedAt = attributes->modifiedAt.value_or(distantPast());
                if (modifiedAt >= cutoffDate)
                    files.append({path, modifiedAt});
            }
        }
        // Tested after the entry was handled, so the entry that reaches a cap is still included.
        return examined < codexScanMaximumEntries && files.size() < codexScanMaximumFiles;
    });
    // Nothing is cached in this case, so the next call tries the folder again.
    if (!walked)
        return {};
    // Folder names tell when a session began, not when it was last written: a session resumed
    // today may lie in an old folder, hence the sort by time.
    std::stable_sort(files.begin(), files.end(),
                     [](const RecentCodexFile &a, const RecentCodexFile &b) { return a.modifiedAt > b.modifiedAt; });

    QMutexLocker locker(&cache.lock);
    cache.entriesByRoot.insert(sessionsRoot, CodexRecentFilesCacheEntry{now, cutoffDate, files});
    // A fifth root empties the cache except for the scan just made. The entry is copied out first,
    // because clear() would destroy it.
    if (cache.entriesByRoot.size() > codexCacheMaximumRoots) {
        const CodexRecentFilesCacheEntry newest = cache.entriesByRoot.value(sessionsRoot);
        cache.entriesByRoot.clear();
        cache.entriesByRoot.insert(sessionsRoot, newest);
    }
    return files;
}

void invalidateCodexRecentFilesCache()
{
    CodexScanCache &cache = codexScanCache();
    QMutexLocker locker(&cache.lock);
    cache.entriesByRoot.clear();
}

QString claudeProjectsRoot()
{
    return QDir::homePath() + QStringLiteral("/.claude/projects");
}

QString codexSessionsRoot()
{
    return QDir::homePath() + QStringLiteral("/.codex/sessions");
}

// "/home/me/app/" becomes "-home-me-app": trailing slashes go first, or the name would end in an
// extra dash.
QString claudeProjectFolderName(const QString &projectPath)
{
    return normalizedPath(projectPath).replace(u'/', u'-');
}

// Tries two spellings and returns the first that exists. For "/home/me/my.app" these are
// "-home-me-my.app", with only the slashes replaced, and "-home-me-my-app", with everything but
// ASCII letters, digits and dashes replaced. A character made of two UTF-16 units becomes two
// dashes.
std::optional<QString> claudeProjectDirectory(const QString &projectPath)
{
    const QString plainName = claudeProjectFolderName(projectPath);
    QString sanitizedName = plainName;
    // Per UTF-16 unit, as the agent's own replacement works.
    for (QChar &c : sanitizedName) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!keep)
            c = u'-';
    }
    const QString root = claudeProjectsRoot() + u'/';
    for (const QString &name : {plainName, sanitizedName}) {
        const QString candidate = root + name;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Lists candidates without checking that they exist. OpenCode's paths come after the switch, so a
// new source without a case of its own would get them too.
QStringList cliConfigPaths(const QString &projectPath, AgentSessionSource source)
{
    const QString home = QDir::homePath();
    switch (source) {
    case AgentSessionSource::claudeCode:
        return {home + QStringLiteral("/.claude/settings.json"), home + QStringLiteral("/.claude/mcp_config.json"),
                projectPath + QStringLiteral("/.claude/settings.local.json")};
    case AgentSessionSource::codex:
        return {home + QStringLiteral("/.codex/config.toml"), projectPath + QStringLiteral("/.codex/config.toml")};
    case AgentSessionSource::openCode:
        break;
    }
    return OpenCodeConfigReader::globalConfigPaths(home) + OpenCodeConfigReader::projectConfigPaths(projectPath);
}

QStringList markdownTodoPaths(const QString &projectPath)
{
    return {projectPath + QStringLiteral("/.claude/todo.md"), projectPath + QStringLiteral("/todo.md"),
            projectPath + QStringLiteral("/TODO.md"), projectPath + QStringLiteral("/.codex/todo.md")};
}

SnapshotInputState computeSnapshotInputState(const QString &projectPath, DetectedBinary focusedBinary, Date now)
{
    FingerprintHasher all;
    FingerprintHasher markdown;
    FingerprintHasher config;
    FingerprintHasher skills;

    // The binary is part of the main fingerprint, so a switch to another agent changes its input
    // even when no file did.
    all.feed(projectPath);
    all.feed(rawValue(focusedBinary));
    const QString normalizedProject = normalizedPath(projectPath);
    markdown.feed(normalizedProject);
    config.feed(normalizedProject);

    // A pane with no known agent, or with some other program, is treated as if it could belong to
    // any of the three, and the inputs of all are read.
    const bool anyAgent = focusedBinary != DetectedBinary::claudeCode && focusedBinary != DetectedBinary::codex
        && focusedBinary != DetectedBinary::openCode;
    const bool readsClaude = anyAgent || focusedBinary == DetectedBinary::claudeCode;
    const bool readsCodex = anyAgent || focusedBinary == DetectedBinary::codex;
    const bool readsOpenCode = anyAgent || focusedBinary == DetectedBinary::openCode;

    if (readsClaude) {
        if (const auto folder = claudeProjectDirectory(projectPath)) {
            for (const QString &file : collectJSONLFiles({*folder}, fingerprintClaudeFiles, false))
                combineFileFingerprint(file, std::nullopt, all);
        }
    }
    if (readsCodex) {
        // Covers sessions of all projects, as the root is not split by project. A cached list can
        // miss a new session for up to 300 seconds, but the files it names are examined afresh
        // below, so writes to them show at once.
        const auto files = recentCodexFiles(codexSessionsRoot(), now.addingSeconds(-codexLookBackSeconds), now);
        for (qsizetype i = 0; i < files.size() && i < fingerprintCodexFiles; ++i)
            combineFileFingerprint(files[i].path, files[i].modifiedAt, all);
    }
    if (readsOpenCode) {
        const QString database = OpenCodeDatabase::defaultDatabaseURL();
        combineFileFingerprint(database, std::nullopt, all);
        // SQLite in write-ahead mode puts commits into the "-wal" file first. Watching only the
        // database file would miss them until a checkpoint.
        combineFileFingerprint(database + QStringLiteral("-wal"), std::nullopt, all);
    }

    // Only the skills folders' own times count; their contents are not listed.
    const QString home = QDir::homePath();
    for (const char *folder : {"/.agents/skills", "/.claude/skills", "/.codex/skills"}) {
        const QString path = home + QLatin1StringView(folder);
        const auto attributes = fileAttributes(path);
        // A folder's time moves when an entry directly inside it is added, removed or renamed. A
        // missing folder counts as 0.0.
        const double time = attributes && attributes->modifiedAt ? attributes->modifiedAt->secondsSince1970() : 0.0;
        for (FingerprintHasher *hasher : {&all, &skills}) {
            hasher->feed(path);
            hasher->feedTime(time);
        }
    }

    QList<AgentSessionSource> configSources;
    if (readsClaude)
        configSources.append(AgentSessionSource::claudeCode);
    if (readsCodex)
        configSources.append(AgentSessionSource::codex);
    if (readsOpenCode)
        configSources.append(AgentSessionSource::openCode);
    for (AgentSessionSource source : configSources) {
        for (const QString &path : cliConfigPaths(projectPath, source)) {
            combineFileFingerprint(path, std::nullopt, all);
            combineFileFingerprint(path, std::nullopt, config);
        }
    }

    for (const QString &path : markdownTodoPaths(projectPath)) {
        combineFileFingerprint(path, std::nullopt, all);
        combineFileFingerprint(path, std::nullopt, markdown);
    }

    // The values are matched to the fields by position, and all four come from finish(), so a
    // swapped pair would still compile.
    return SnapshotInputState{all.finish(), markdown.finish(), config.finish(), skills.finish()};
}

} // namespace qm::AgentContext
