/*
 * Loads an agent's command-line configuration from its files and keeps the latest result per agent
 * and project in one process-wide cache. A load maps the focused binary to a session source, takes
 * or computes a fingerprint of the files, and asks the cache for an entry with that fingerprint.
 * On a miss it runs the reader for that source and replaces the entry. The mutex covers only the
 * cache lookups and inserts, so slow file reading in one thread does not hold up another.
 */
#include "agents/agent_config_loading.h"

#include "agents/agent_input_discovery.h"
#include "agents/claude/claude_config_reader.h"
#include "agents/codex/codex_config_reader.h"
#include "agents/fingerprint_hasher.h"
#include "agents/opencode/opencode_config_reader.h"
#include "base/regular_file_reading.h"
#include "base/utf8.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>

namespace qm::AgentContext {

namespace {

// A configuration with the fingerprint it was loaded under; it counts as current only while a
// caller presents the same value.
struct CachedCLIConfig {
    qint64 fingerprint = 0;
    AgentCLIConfig config;
};

struct CLIConfigCache {
    QMutex lock;
    // The keys come from cliConfigCacheKey and include the agent, so one project can have an entry
    // for each agent. Access it only with the lock held.
    QHash<QString, CachedCLIConfig> entriesByProject;
};

CLIConfigCache &cliConfigCache()
{
    static CLIConfigCache cache;
    return cache;
}

// Any binary not listed gives nullopt, which ends loadCLIConfig before it touches a file or the
// cache.
std::optional<AgentSessionSource> sourceFor(DetectedBinary binary)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return AgentSessionSource::claudeCode;
    case DetectedBinary::codex: return AgentSessionSource::codex;
    case DetectedBinary::openCode: return AgentSessionSource::openCode;
    default: return std::nullopt;
    }
}

// Only an object counts; a missing file, an array or broken JSON are all "no document".
std::optional<QJsonObject> readJsonObjectFile(const QString &path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> readTextFile(const QString &path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strict(*bytes);
}

// Reads the files afresh, without looking at the cache. The Claude Code case leaves the switch and
// is handled by the code below it.
AgentCLIConfig readCLIConfig(AgentSessionSource source, const QString &projectPath,
                             const std::optional<QString> &activePermissionMode)
{
    const QString home = QDir::homePath();
    switch (source) {
    case AgentSessionSource::openCode:
        return OpenCodeConfigReader{home}.load(projectPath, activePermissionMode);
    case AgentSessionSource::codex: {
        const QString globalPath = home + QStringLiteral("/.codex/config.toml");
        const QString projectConfigPath = projectPath + QStringLiteral("/.codex/config.toml");
        // A missing global file is passed as empty text, but a missing project file stays nullopt,
        // so the parser can tell an absent project file from an empty one.
        return parseCodexCLIConfig(readTextFile(globalPath).value_or(QString()), readTextFile(projectConfigPath),
                                   projectPath, globalPath, projectConfigPath, home, activePermissionMode);
    }
    case AgentSessionSource::claudeCode:
        break;
    }
    const QString settingsPath = home + QStringLiteral("/.claude/settings.json");
    const QString mcpPath = home + QStringLiteral("/.claude/mcp_config.json");
    const QString projectSettingsPath = projectPath + QStringLiteral("/.claude/settings.local.json");
    const auto settings = readJsonObjectFile(settingsPath);
    const auto mcp = readJsonObjectFile(mcpPath);
    const auto projectSettings = readJsonObjectFile(projectSettingsPath);
    // Each document is optional on its own: one missing or broken file does not keep the other two
    // from being used.
    return parseClaudeCLIConfig(settings, mcp, projectSettings, settingsPath, mcpPath, projectSettingsPath, home,
                                activePermissionMode);
}

} // namespace

// Normalising the path lets different spellings of one folder share an entry.
QString cliConfigCacheKey(AgentSessionSource source, const QString &projectPath)
{
    return rawValue(source) + u'|' + normalizedPath(projectPath);
}

// A different fingerprint is a miss, but the old entry stays until a load replaces it. The result
// is copied while the lock is still held. The permission mode in it is not refreshed here;
// loadCLIConfig does that.
std::optional<AgentCLIConfig> cachedCLIConfig(const QString &cacheKey, qint64 fingerprint)
{
    CLIConfigCache &cache = cliConfigCache();
    QMutexLocker locker(&cache.lock);
    const auto it = cache.entriesByProject.constFind(cacheKey);
    if (it == cache.entriesByProject.cend() || it->fingerprint != fingerprint)
        return std::nullopt;
    return it->config;
}

qint64 computeCLIConfigFingerprint(const QString &projectPath, AgentSessionSource source)
{
    FingerprintHasher hasher;
    hasher.feed(rawValue(source));
    hasher.feed(normalizedPath(projectPath));
    for (const QString &path : cliConfigPaths(projectPath, source))
        combineFileFingerprint(path, std::nullopt, hasher);
    return hasher.finish();
}

std::optional<AgentCLIConfig> loadCLIConfig(const QString &projectPath, DetectedBinary focusedBinary,
                                            const std::optional<QString> &activePermissionMode,
                                            const std::optional<qint64> &fingerprint)
{
    const auto source = sourceFor(focusedBinary);
    if (!source)
        return std::nullopt;
    const QString key = cliConfigCacheKey(*source, projectPath);
    // The fingerprint is settled before the files are read. If a file changes between a
    // fingerprint computed here and the read, the new content is stored under the old value, and
    // the next load sees a mismatch and reads again.
    const qint64 currentFingerprint = fingerprint ? *fingerprint : computeCLIConfigFingerprint(projectPath, *source);
    // This is the call's own copy, so setting the mode on it leaves the stored entry and other
    // callers' results unchanged.
    if (auto cached = cachedCLIConfig(key, currentFingerprint)) {
        // The mode belongs to the live session, not to the files.
        cached->activePermissionMode = activePermissionMode;
        return cached;
    }
    // Read outside the lock; two overlapping loads both read and the later store wins.
    AgentCLIConfig config = readCLIConfig(*source, projectPath, activePermissionMode);
    CLIConfigCache &cache = cliConfigCache();
    {
        QMutexLocker locker(&cache.lock);
        cache.entriesByProject.insert(key, CachedCLIConfig{currentFingerprint, config});
    }
    return config;
}

} // namespace qm::AgentContext
