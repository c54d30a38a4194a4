/*
 * Turns the text of a JSON file into a hash of worktree leases, walking from the root object to
 * "worktrees" and through its entries, whose own keys are not kept.
 */
#include "desktop/claudedesktop/git_worktree_lease.h"

#include "desktop/claudedesktop/claude_desktop_session_file.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace qm {

QHash<QString, GitWorktreeLease> parseGitWorktreeLeases(const QByteArray &bytes)
{
    QHash<QString, GitWorktreeLease> leases;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue worktrees = document.object().value(QLatin1StringView("worktrees"));
    if (!document.isObject() || !worktrees.isObject())
        return leases;
    const QJsonObject entries = worktrees.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const std::optional<QString> holder = claudeDesktopTextValue(entry.value(QLatin1StringView("leasedBy")));
        if (!it.value().isObject() || !holder)
            continue;
        // Qt keeps the keys of a JSON object sorted and insert() replaces, so of entries "a" and
        // "b" with the same holder the lease of "b" stays.
        leases.insert(*holder, GitWorktreeLease{claudeDesktopTextValue(entry.value(QLatin1StringView("name"))),
                                                claudeDesktopTextValue(entry.value(QLatin1StringView("path"))),
                                                claudeDesktopTextValue(entry.value(QLatin1StringView("baseRepo")))});
    }
    return leases;
}

} // namespace qm
