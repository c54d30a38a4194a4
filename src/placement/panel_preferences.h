#pragma once

// ~/.quillmarsh/app-filter.json: the panel controller's placement and terminal-app
// filter settings across launches. One compact JSON object; frames and sizes in the
// placement space (origin bottom-left, y up), display numbers as integers.

#include "base/date.h"
#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct PersistedPanelFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const PersistedPanelFrame &) const = default;

    static PersistedPanelFrame fromRect(const QRectF &rect);
    QRectF toRect() const;
    QJsonObject toJson() const;
    static std::optional<PersistedPanelFrame> fromJson(const QJsonObject &object);
};

struct PersistedPanelPreferences {
    bool enabled = false;
    // Written sorted ascending by plain text comparison.
    QStringList bundleIDs;
    std::optional<SidebarEdge> sidebarEdge;
    std::optional<SidebarWindowPlacement> windowPlacement;
    std::optional<bool> showsBothEdges;
    std::optional<SidebarTerminalAppInactiveBehavior> terminalAppInactiveBehavior;
    std::optional<double> tuckTabVerticalFraction;
    std::optional<double> bottomPanelHeight;
    std::optional<double> leftSidebarWidth;
    std::optional<double> rightSidebarWidth;
    std::optional<quint32> lastScreenID;
    std::optional<quint32> preferredScreenID;
    std::optional<PersistedPanelFrame> floatingFrame;

    bool operator==(const PersistedPanelPreferences &) const = default;

    QJsonObject toJson() const;
    // Fails as a whole on a missing "enabled" or "bundleIDs", any present key of the
    // wrong type, an unknown enumeration text or a display number outside 32 bits.
    static std::optional<PersistedPanelPreferences> fromJson(const QJsonObject &object);
    static std::optional<PersistedPanelPreferences> decode(const QByteArray &bytes);
};

namespace PanelPreferencesFile {

// ~/.quillmarsh/app-filter.json under the current user's home folder.
QString defaultPath();

// None when the file is missing, unreadable or not such a record.
std::optional<PersistedPanelPreferences> load(const QString &path);

// Writes the whole file atomically. A file there that we could not read or decode is
// moved aside first as "app-filter.unreadable-<UTC time>.json", so a user's only copy
// is never overwritten; when that move fails nothing is written. Nothing on success,
// else the reason, with the old file as it was.
std::optional<QString> save(const QString &path, const PersistedPanelPreferences &preferences, Date now = Date::now());

} // namespace PanelPreferencesFile

} // namespace qm
