#pragma once

// Pushes other applications' windows out of the panel's way when the user asks (the
// header's push buttons): the edge pass for a docked panel, the floating pass and its
// proposal for a free-floating one (rules in placement/window_nudging.h). Every call
// reads the desktop's windows afresh and works in the placement space, converting
// window frames at the screen provider. Nothing happens while the window manager
// cannot move windows, the sidebar is hidden, or an edge is tucked. Windows of this
// process and of applications without an ordinary window are never touched.

#include "models/sidebar_edge.h"
#include "placement/window_nudging.h"
#include "platform/desktop_windows.h"

#include <QtCore/QPointer>

#include <optional>

namespace qm {

class SidebarPanelController;

// One application's windows on the current desktop, from the top of the stack down.
struct DesktopApplication {
    qint64 processIdentifier = 0;
    QList<DesktopWindow> windows;
};

// The windows grouped by process, in the order their first window appears (windows
// without a process are each their own), leaving out `ownProcess` and every process
// without an ordinary window.
QList<DesktopApplication> regularApplications(const QList<DesktopWindow> &windows, qint64 ownProcess);

class ScreenSpaceReserver {
public:
    // `windows` may be null: then nothing can be moved.
    ScreenSpaceReserver(SidebarPanelController &controller, DesktopWindows *windows, qint64 ownProcess);

    // The edge pass over every regular application, for `targetEdges` or else the
    // controller's active edges (tucked ones left out unless floating).
    void nudgeAllVisibleWindows(const std::optional<QList<SidebarEdge>> &targetEdges = std::nullopt);
    // The edge pass over one application; absent arguments come from the controller.
    void nudgeWindows(const DesktopApplication &application, const std::optional<QRectF> &visibleFrame = std::nullopt,
                      std::optional<double> leadingReservedWidth = std::nullopt,
                      std::optional<double> trailingReservedWidth = std::nullopt);

    std::optional<FloatingWindowNudgeProposal> floatingNudgeProposal();
    // The floating pass in `direction`, or in the proposed one when absent.
    void nudgeFloatingWindowsOnce(std::optional<FloatingWindowNudgeDirection> direction);
    // Whether the window manager moves other windows on request: the trust the push
    // buttons read.
    bool canMoveWindows() const;

private:
    struct FloatingInputs {
        QRectF panel;
        QRectF visibleFrame;
        QList<DesktopApplication> applications;
        QList<FloatingWindowNudgeCandidate> candidates;
    };
    std::optional<FloatingInputs> floatingInputs();
    QList<DesktopApplication> applications() const;
    WindowNudging::ReservedWidths reservedWidths(const QList<SidebarEdge> &edges) const;
    QRectF placementFrame(const DesktopWindow &window) const;
    void move(const DesktopWindow &window, const QRectF &frame);

    QPointer<SidebarPanelController> m_controller;
    DesktopWindows *m_windows;
    qint64 m_ownProcess;
};

} // namespace qm
