#pragma once

// The bottom edge's landscape layout in numbers: the widths of the header, module and
// footer columns for a screen's visible width, how many cards a column holds, and how
// the visible modules fall into columns.

#include "models/sidebar_module_id.h"

#include <QtCore/QList>

namespace qm {

struct SidebarLandscapeColumnWidths {
    double header = 280;
    double module = 300;
    double footer = 260;

    // 0.22, 0.2 and 0.18 of the width, held within 280-380, 300-390 and 260-340.
    static SidebarLandscapeColumnWidths forWidth(double width);
    bool operator==(const SidebarLandscapeColumnWidths &) const = default;
};

struct SidebarLandscapeMetrics {
    static constexpr int headerSpacing = 10;
    static constexpr int columnSpacing = 10;
    static constexpr int rowInset = 8;
    static constexpr int columnInset = 2;
    static constexpr int footerTopInset = 6;
};

// Three cards a column on a bottom panel at least 560 high, else two.
int landscapeModulesPerColumn(double bottomPanelHeight);

// Consecutive runs of `modulesPerColumn` (at least 1) in their order; the last run
// holds the rest. No modules, no runs.
template <typename T>
QList<QList<T>> landscapeModuleGroups(const QList<T> &modules, int modulesPerColumn)
{
    const qsizetype size = modulesPerColumn < 1 ? 1 : modulesPerColumn;
    QList<QList<T>> groups;
    for (qsizetype start = 0; start < modules.size(); start += size)
        groups.append(modules.mid(start, size));
    return groups;
}

} // namespace qm
