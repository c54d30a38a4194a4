/*
 * Scans three folders under the home directory into one sorted, shortened list and remembers the
 * last result. cachedOrLoadSkillEntries() compares the caller's fingerprint and time with the
 * remembered ones and calls loadSkillEntries() when they no longer fit. A single cache entry,
 * guarded by a mutex, serves the whole process.
 */
#include "agents/skills_discovery.h"

#include "base/localized_case_insensitive_order.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <algorithm>

namespace qm::AgentContext {

namespace {

constexpr double skillsCacheSeconds = 600;

struct CachedSkillEntries {
    qint64 fingerprint = 0;
    Date loadedAt;
    SkillEntriesResult result;
};

// `value` is empty until a first scan has finished, and is read and written only while `lock` is
// held.
struct SkillEntriesCache {
    QMutex lock;
    std::optional<CachedSkillEntries> value;
};

SkillEntriesCache &skillEntriesCache()
{
    // Built on the first call; C++ guarantees that threads arriving together build it once.
    static SkillEntriesCache cache;
    return cache;
}

} // namespace

SkillEntriesResult loadSkillEntries()
{
    const QString home = QDir::homePath();
    QList<AgentSkillEntry> entries;
    for (const auto &[label, folder] : {std::pair{"agents", "/.agents/skills"}, std::pair{"claude", "/.claude/skills"},
                                        std::pair{"codex", "/.codex/skills"}}) {
        const QDir skills(home + QLatin1StringView(folder));
        // Hidden entries are left out unless asked for; a missing folder lists nothing.
        for (const QString &name : skills.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString path = skills.filePath(name);
            // A folder without SKILL.md is listed too, with the last field false.
            entries.append({QString::fromLatin1(label), name, path,
                            QFileInfo::exists(path + QStringLiteral("/SKILL.md"))});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const AgentSkillEntry &a, const AgentSkillEntry &b) {
        if (const int bySource = localizedCaseInsensitiveCompare(a.source, b.source))
            return bySource < 0;
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });

    SkillEntriesResult result;
    // Worded before the cut: 300 folders read "300 skills available." though 220 entries remain.
    result.statusText = entries.isEmpty() ? QStringLiteral("No skills found.")
                                          : QString::number(entries.size()) + QStringLiteral(" skills available.");
    if (entries.size() > skillEntryLimit)
        entries.resize(skillEntryLimit);
    result.entries = entries;
    return result;
}

SkillEntriesResult cachedOrLoadSkillEntries(qint64 fingerprint, Date now)
{
    SkillEntriesCache &cache = skillEntriesCache();
    {
        // This block ends before the scan, so a slow listing does not hold the lock. Two threads
        // that both miss will both scan, and the later one to finish sets the cache.
        QMutexLocker locker(&cache.lock);
        // Skills added inside a skill folder do not change the folders' fingerprint, so even
        // an unchanged fingerprint rescans now and then.
        if (cache.value && cache.value->fingerprint == fingerprint
            && now.secondsSince(cache.value->loadedAt) < skillsCacheSeconds)
            return cache.value->result;
    }
    SkillEntriesResult result = loadSkillEntries();
    QMutexLocker locker(&cache.lock);
    cache.value = CachedSkillEntries{fingerprint, now, result};
    return result;
}

} // namespace qm::AgentContext
