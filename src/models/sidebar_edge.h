#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The screen edge the sidebar is docked at.
enum class SidebarEdge { left, right, bottom };

QString rawValue(SidebarEdge edge);
std::optional<SidebarEdge> sidebarEdgeFromRawValue(QStringView raw);

inline size_t qHash(SidebarEdge edge, size_t seed = 0) noexcept
{
    return ::qHash(int(edge), seed);
}

} // namespace qm
