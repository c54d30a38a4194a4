#pragma once

// The General page's terminal application list and running-app picker as data: the
// order of the listed ids, their names, which running applications the picker offers
// (and in which order) and the picker's height.

#include "platform/application_workspace.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace qm {

class DesktopApplicationDirectory;

// One application the picker offers.
struct RunningAppEntry {
    QString name;
    QString bundleID;
    // The .desktop file's icon (theme name or path); empty when it names none.
    QString desktopIcon;
    // Where its own icon can be read when the desktop names none.
    quint32 windowID = 0;

    bool operator==(const RunningAppEntry &) const = default;
};

namespace TerminalAppPresentation {

inline constexpr int pickerWidth = 300;
inline constexpr int pickerRowHeight = 38;
inline constexpr int pickerChromeHeight = 50;
inline constexpr int pickerMaximumHeight = 350;

// The listed ids by code point, capitals before small letters.
QStringList sortedIDs(const QSet<QString> &ids);
// The name of a listed id: the desktop entry's (by id, else by the class the id stands
// for), else the text after the id's last "." (all of it without one).
QString appName(const QString &applicationID, const DesktopApplicationDirectory &directory);
// The desktop entry's icon for a listed id; empty when none is known.
QString appIconName(const QString &applicationID, const DesktopApplicationDirectory &directory);
// What the picker offers: the regular applications with an id, without ours and the
// ones already listed, named as the desktop names them (else by window class), sorted
// by name case-insensitively and stably (the workspace's order among equal names).
QList<RunningAppEntry> runningApps(const QList<RunningApplicationWindow> &windows, const QSet<QString> &selected,
                                   const QString &ownID, const DesktopApplicationDirectory &directory);
// min(38 n + 50, 350).
int pickerHeight(qsizetype entryCount);

} // namespace TerminalAppPresentation

} // namespace qm
