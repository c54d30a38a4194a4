/*
 * Derives the lists, names and sizes shown for terminal applications from ids, open windows and
 * desktop entries. Names and icons come from a directory lookup that may find nothing, and each
 * caller has its own fallback for that. The functions keep no state, so callers ask again after a
 * change.
 */
#include "ui/settings/terminal_app_presentation.h"

#include "base/localized_case_insensitive_order.h"
#include "base/text_order.h"
#include "platform/application_aliases.h"
#include "platform/desktop_application_directory.h"

#include <algorithm>

namespace qm::TerminalAppPresentation {

namespace {

// Null when the directory has no match. A bare id comes without a window to take a class from, so
// the class is worked out from the id.
const DesktopApplicationEntry *entryFor(const QString &applicationID, const DesktopApplicationDirectory &directory)
{
    return directory.find(applicationID, windowClassForApplicationID(applicationID));
}

} // namespace

QStringList sortedIDs(const QSet<QString> &ids)
{
    // A QSet has no dependable order, so sorting keeps the rows in place between rebuilds.
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return AgentContext::unicodeScalarLess(a, b);
    });
    return sorted;
}

QString appName(const QString &applicationID, const DesktopApplicationDirectory &directory)
{
    if (const DesktopApplicationEntry *entry = entryFor(applicationID, directory))
        return entry->name;
    // "org.kde.konsole" has its last dot at index 7, which gives "konsole".
    const qsizetype dot = applicationID.lastIndexOf(u'.');
    return dot < 0 ? applicationID : applicationID.mid(dot + 1);
}

QString appIconName(const QString &applicationID, const DesktopApplicationDirectory &directory)
{
    const DesktopApplicationEntry *entry = entryFor(applicationID, directory);
    return entry ? entry->icon : QString();
}

QList<RunningAppEntry> runningApps(const QList<RunningApplicationWindow> &windows, const QSet<QString> &selected,
                                   const QString &ownID, const DesktopApplicationDirectory &directory)
{
    QList<RunningAppEntry> entries;
    for (const RunningApplicationWindow &window : windows) {
        const QString &id = window.application.bundleIdentifier;
        if (!window.regular || id.isEmpty() || id == ownID || selected.contains(id))
            continue;
        const DesktopApplicationEntry *desktop = directory.find(id, window.windowClass);
        RunningAppEntry entry;
        entry.bundleID = id;
        entry.name = desktop ? desktop->name : window.windowClass.isEmpty() ? id : window.windowClass;
        entry.desktopIcon = desktop ? desktop->icon : QString();
        entry.windowID = window.windowID;
        entries.append(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const RunningAppEntry &a, const RunningAppEntry &b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return entries;
}

int pickerHeight(qsizetype entryCount)
{
    // Seven entries give 316 and eight give 354, cut to 350; none still gives 50. The 64-bit
    // product keeps a large count from overflowing before the cut.
    const qint64 height = qint64(pickerRowHeight) * entryCount + pickerChromeHeight;
    return int(std::min<qint64>(height, pickerMaximumHeight));
}

} // namespace qm::TerminalAppPresentation
