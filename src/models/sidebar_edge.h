#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The screen edge the sidebar is docked at.
enum class SidebarEdge { left, right, bottom };

QString rawValue(SidebarEdge edge);
std::optional<SidebarEdge> sidebarEdgeFromRawValue(QStringView raw);

} // namespace qm
