#pragma once

#include "desktop/claudedesktop/claude_desktop_local_storage_scan.h"
#include "base/date.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// What Claude Desktop's local storage as a whole says: the sessions it mentions, the
// one(s) it names as current and the folders selected in it.
struct ActiveLocalStorageHints {
    QSet<QString> localSessionIDs;
    QSet<QString> cliSessionIDs;
    // Named by the most recently modified file that names any, with those of files of
    // the very same time.
    QSet<QString> currentSessionIDs;
    std::optional<Date> currentSessionModifiedAt;
    // Resolved against the disk; each once, in order of discovery.
    QStringList selectedFolders;
    std::optional<Date> latestModifiedAt;

    // Adds one file's scan, in listing order.
    void add(const ClaudeDesktopLocalStorageScan &scan, Date modifiedAt);
    void addCurrentSessionID(const QString &id, std::optional<Date> modifiedAt);

    bool operator==(const ActiveLocalStorageHints &) const = default;
};

} // namespace qm
