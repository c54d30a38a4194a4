/*
 * Maps a configured plugin name to folders on disk by listing the cache level by level:
 * marketplace folders, matching plugin folders in each, then the newest child of each match.
 * pluginDirectoryCandidates() drives this, with directoryChildren() for the listings and
 * latestDirectoryChild() for the last step. findReadmePath() is a separate search in a folder the
 * caller picks. No listing is kept between calls.
 */
#include "agents/plugin_discovery.h"

#include "agents/agent_input_discovery.h"
#include "base/localized_case_insensitive_order.h"
#include "base/localized_compare.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <algorithm>

namespace qm::AgentContext {

namespace {

QString folderName(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, so the whole text is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QStringList directoryChildren(const QString &folder)
{
    QDir dir(folder);
    QStringList children;
    // Hidden entries are left out unless asked for.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        children.append(dir.filePath(name));
    return children;
}

std::optional<Date> modificationDate(const QString &path)
{
    const auto attributes = fileAttributes(path);
    // Absent both when the attributes cannot be read and when they carry no time.
    return attributes ? attributes->modifiedAt : std::nullopt;
}

std::optional<QString> latestDirectoryChild(const QString &folder)
{
    struct Child {
        QString path;
        QString name;
        Date modifiedAt;
    };
    QList<Child> children;
    // A child without a known time counts as distantPast(): it sorts behind dated ones, yet is
    // still found when it is the only one.
    for (const QString &path : directoryChildren(folder))
        children.append({path, folderName(path), modificationDate(path).value_or(distantPast())});
    if (children.isEmpty())
        return std::nullopt;
    std::stable_sort(children.begin(), children.end(), [](const Child &a, const Child &b) {
        if (a.modifiedAt != b.modifiedAt)
            return a.modifiedAt > b.modifiedAt;
        return localizedStandardCompare(a.name, b.name) > 0;
    });
    return children.first().path;
}

QStringList pluginDirectoryCandidates(const QString &pluginName, const QString &cacheRoot)
{
    const QString trimmed = pluginName.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Splits at the first "@": "fmt@tools" gives plugin "fmt" and marketplace "tools". Empty
    // halves are dropped, so "@tools" is plugin "tools" with no marketplace, and a lone "@" stands
    // for itself.
    const qsizetype at = trimmed.indexOf(u'@');
    QStringList pieces;
    if (at < 0) {
        pieces.append(trimmed);
    } else {
        for (const QString &piece : {trimmed.left(at), trimmed.mid(at + 1)}) {
            if (!piece.isEmpty())
                pieces.append(piece);
        }
    }
    const QString plugin = pieces.isEmpty() ? trimmed : pieces.first();
    const std::optional<QString> marketplace = pieces.size() > 1 ? std::optional(pieces[1]) : std::nullopt;

    QStringList marketplaces = directoryChildren(cacheRoot);
    std::stable_sort(marketplaces.begin(), marketplaces.end(), [&marketplace](const QString &a, const QString &b) {
        if (marketplace) {
            const bool aMatches = folderName(a) == *marketplace;
            const bool bMatches = folderName(b) == *marketplace;
            // When both or neither match, the name order below decides, which keeps the comparison
            // consistent for the sort.
            if (aMatches != bMatches)
                return aMatches;
        }
        return localizedCaseInsensitiveCompare(folderName(a), folderName(b)) < 0;
    });

    // The full text is tried as well, in case a folder is literally named "fmt@tools".
    QStringList names{trimmed};
    if (plugin != trimmed)
        names.append(plugin);

    QStringList candidates;
    for (const QString &marketplaceFolder : marketplaces) {
        for (const QString &name : names) {
            const QString candidate = marketplaceFolder + u'/' + name;
            if (QFileInfo(candidate).isDir())
                candidates.append(candidate);
        }
        // An exact match usually turns up here again; the check on `resolved` drops the repeat and
        // keeps the earlier, better place.
        for (const QString &child : directoryChildren(marketplaceFolder)) {
            const QString name = folderName(child);
            if (name.compare(plugin, Qt::CaseInsensitive) == 0 || name.compare(trimmed, Qt::CaseInsensitive) == 0)
                candidates.append(child);
        }
    }

    QStringList resolved;
    for (const QString &candidate : candidates) {
        // A plugin folder without visible subfolders stands for itself.
        const QString folder = latestDirectoryChild(candidate).value_or(candidate);
        if (!resolved.contains(folder))
            resolved.append(folder);
    }
    return resolved;
}

std::optional<QString> findReadmePath(const QString &folder, int maxDepth)
{
    for (const char *name : {"README.md", "Readme.md", "readme.md", "README.markdown", "README"}) {
        const QString path = folder + u'/' + QLatin1StringView(name);
        if (QFileInfo::exists(path))
            return path;
    }
    // Each level passes one less, which bounds the recursion: with 1, the folder and its direct
    // subfolders are searched, nothing deeper.
    if (maxDepth < 1)
        return std::nullopt;
    for (const QString &child : directoryChildren(folder)) {
        if (auto found = findReadmePath(child, maxDepth - 1))
            return found;
    }
    return std::nullopt;
}

} // namespace qm::AgentContext
