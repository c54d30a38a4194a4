/*
 * Merges the scans of single storage files into one set of hints. All mentioned sessions
 * accumulate, but the current ones follow the newest file that names any.
 */
#include "desktop/claudedesktop/active_local_storage_hints.h"

namespace qm {

void ActiveLocalStorageHints::add(const ClaudeDesktopLocalStorageScan &scan, Date modifiedAt)
{
    if (!latestModifiedAt || *latestModifiedAt < modifiedAt)
        latestModifiedAt = modifiedAt;
    for (const QString &id : scan.cliSessionIDs) {
        cliSessionIDs.insert(id);
        localSessionIDs.insert(id);
    }
    for (const QString &id : scan.currentSessionIDs)
        addCurrentSessionID(id, modifiedAt);
    for (const QString &id : scan.localSessionIDs)
        localSessionIDs.insert(id);
    for (const QString &folder : scan.selectedFolders) {
        // Resolving comes before the duplicate check, so a cut-off path and its full form count as
        // one folder.
        const QString resolved = resolveExistingPathOrUniquePrefix(folder);
        if (!selectedFolders.contains(resolved))
            selectedFolders.append(resolved);
    }
}

void ActiveLocalStorageHints::addCurrentSessionID(const QString &id, std::optional<Date> modifiedAt)
{
    // A newer time replaces the set, an equal one joins it, an older one leaves it alone. With
    // times 10, 20, 20, 15 the two ids from 20 remain.
    if (modifiedAt && (!currentSessionModifiedAt || *currentSessionModifiedAt < *modifiedAt)) {
        currentSessionIDs = {id};
        currentSessionModifiedAt = modifiedAt;
    } else if (modifiedAt == currentSessionModifiedAt || !currentSessionModifiedAt) {
        currentSessionIDs.insert(id);
    }
    localSessionIDs.insert(id);
}

} // namespace qm
