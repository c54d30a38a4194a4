#pragma once

// What the General page's "Panel Behavior" card shows for the panel controller's
// state: which rows are there (a control that does not apply is left out, never
// disabled), the size row's title and range, the texts, and the clamps of its writes.

#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct PanelBehaviorState {
    bool terminalAppMode = false;
    SidebarTerminalAppInactiveBehavior inactiveBehavior = SidebarTerminalAppInactiveBehavior::tuck;
    SidebarWindowPlacement placement = SidebarWindowPlacement::edgeAnchored;
    SidebarEdge edge = SidebarEdge::right;
    int screenCount = 1;
};

struct PanelBehaviorRows {
    bool whenInactive = false;
    // Free floating: the helper text and "Reset Floating Position" instead of the
    // placement picker.
    std::optional<QString> floatingHelperText;
    bool placement = false;
    bool oppositeSide = false;
    // The size row edits the side panel's width (else the bottom panel's height).
    bool sizeEditsWidth = true;
    bool monitor = false;
    // The "Terminal Apps" card below the tmux card.
    bool terminalAppsCard = false;

    bool operator==(const PanelBehaviorRows &) const = default;
};

namespace PanelBehaviorPresentation {

inline constexpr double minimumWidth = 240;
inline constexpr double maximumWidth = 520;
inline constexpr double minimumHeight = 240;
inline constexpr double maximumHeight = 720;

PanelBehaviorRows rows(const PanelBehaviorState &state);
// "Width" or "Height".
QString sizeTitle(bool sizeEditsWidth);
// "399 px" for 399.6: the fraction is dropped, not rounded.
QString pixelText(double value);
// The slider's writes: held within the slider's range (a NaN gives the minimum).
double clampedWidth(double width);
double clampedHeight(double height);

} // namespace PanelBehaviorPresentation

} // namespace qm
