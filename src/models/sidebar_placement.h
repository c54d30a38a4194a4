#pragma once

// The small value types that say where and how the sidebar panels are placed. The
// raw values are their JSON form in app-filter.json and match exactly.

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// Panels docked to screen edges, or one panel the user moves and sizes freely.
enum class SidebarWindowPlacement { edgeAnchored, freeFloating };

// What the terminal-app filter does while an unlisted application is frontmost.
enum class SidebarTerminalAppInactiveBehavior { tuck, hide };

// Derived from the filter switch, never stored: `terminalApp` while it is on.
enum class SidebarPanelMode { terminalApp, global };

QString rawValue(SidebarWindowPlacement placement);
std::optional<SidebarWindowPlacement> sidebarWindowPlacementFromRawValue(QStringView raw);
QString rawValue(SidebarTerminalAppInactiveBehavior behavior);
std::optional<SidebarTerminalAppInactiveBehavior> sidebarTerminalAppInactiveBehaviorFromRawValue(QStringView raw);
QString rawValue(SidebarPanelMode mode);
std::optional<SidebarPanelMode> sidebarPanelModeFromRawValue(QStringView raw);

// The panels' monitor memory: the screen last used and the one the user pinned them
// to through the monitor menu (none: follow the last one).
struct SidebarMonitorPlacement {
    std::optional<quint32> lastScreenID;
    std::optional<quint32> preferredScreenID;

    bool operator==(const SidebarMonitorPlacement &) const = default;

    // The display number of a monitor option id ("preferred-2" gives 2); none for
    // "remember-last-used" and any id whose rest is not a decimal 32-bit number.
    static std::optional<quint32> displayID(QStringView optionID);
};

// One choice of the monitor menu.
struct SidebarMonitorPreferenceOption {
    static inline const QString rememberLastUsedID = QStringLiteral("remember-last-used");

    QString id;
    QString title;

    bool operator==(const SidebarMonitorPreferenceOption &) const = default;

    static QString preferredID(quint32 displayID);
};

} // namespace qm
