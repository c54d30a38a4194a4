#pragma once

// The height rules of module bodies: the caps and defaults that depend on the usable
// screen height, the height a body starts at, and how its content and a drag of its
// handle limit the height it shows. Heights in points (device-independent pixels).

#include <optional>

namespace qm::ModuleHeightRules {

// 420 below 360 usable; else 0.8 of it within 420 and 920.
double maxTallModuleHeight(double usableHeight);
// 360 below 220 usable; else 0.75 of it within 360 and 760.
double defaultFileTreeHeight(double usableHeight);
// 220 below 220 usable; else 0.3 of it within 220 and 420.
double defaultOverviewFileTreeHeight(double usableHeight);

// The stored height, else the default; with `enforceDefaultMinimumHeight` never below
// the default; never above `cap`. Neither the minimum nor the maximum applies here.
double startHeight(double defaultHeight, std::optional<double> stored, bool enforceDefaultMinimumHeight,
                   std::optional<double> cap);
// A measured content's height plus the buffer, rounded up, never below the minimum;
// `maxHeight` while the content is unmeasured (0), which a scrolling body always is.
double contentLimit(double minHeight, double contentHeight, double contentHeightBuffer, double maxHeight);
// The height the body shows: the live drag height, else its height, within the limit
// (the one frozen when the drag began, else the content limit).
double shownHeight(double height, double contentLimit, std::optional<double> liveHeight,
                   std::optional<double> dragMaxHeight);
// The height a drag of `deltaY` (down is positive) makes of `startHeight`: within the
// minimum and the frozen limit, rounded half away from zero.
double draggedHeight(double startHeight, double deltaY, double minHeight, double dragMaxHeight);

} // namespace qm::ModuleHeightRules
