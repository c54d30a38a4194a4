/*
 * Takes a snapshot of the desktop's windows, groups it by process and asks the WindowNudging rules
 * for a new frame for each window, moving those that get one. The edge pass works from the widths
 * the docked panels reserve, the floating pass from the panel's own frame and one direction. Both
 * public passes check the controller first, since its guarded pointer turns null when it is
 * destroyed; the private helpers rely on that check. Frames become placement space on the way in
 * and Qt geometry again just before a move.
 */
#include "ui/panel/screen_space_reserver.h"

#include "ui/panel/sidebar_panel_controller.h"

namespace qm {

QList<DesktopApplication> regularApplications(const QList<DesktopWindow> &windows, qint64 ownProcess)
{
    QList<DesktopApplication> applications;
    // Runs parallel to `applications`: entry i tells whether application i has shown a normal
    // window so far. Both lists must grow together.
    QList<bool> regular;
    for (const DesktopWindow &window : windows) {
        // Process 0 stands for a window without a known process, so it is not taken for our own
        // even if `ownProcess` is 0.
        if (window.processIdentifier != 0 && window.processIdentifier == ownProcess)
            continue;
        qsizetype index = -1;
        // Windows without a process skip the search and keep index -1, so each starts its own
        // entry. Processes 7, 0, 7, 0 give three entries: 7 with two windows, then two entries
        // with one window each.
        if (window.processIdentifier != 0) {
            for (qsizetype i = 0; i < applications.size(); ++i) {
                if (applications.at(i).processIdentifier == window.processIdentifier)
                    index = i;
            }
        }
        if (index < 0) {
            applications.append(DesktopApplication{window.processIdentifier, {}});
            regular.append(false);
            index = applications.size() - 1;
        }
        applications[index].windows.append(window);
        // One normal window is enough to keep the whole application, including its other windows,
        // whichever comes first in the stack.
        regular[index] = regular.at(index) || window.isNormal;
    }
    QList<DesktopApplication> result;
    for (qsizetype i = 0; i < applications.size(); ++i) {
        if (regular.at(i))
            result.append(applications.at(i));
    }
    return result;
}

ScreenSpaceReserver::ScreenSpaceReserver(SidebarPanelController &controller, DesktopWindows *windows,
                                         qint64 ownProcess)
    : m_controller(&controller), m_windows(windows), m_ownProcess(ownProcess)
{
}

bool ScreenSpaceReserver::canMoveWindows() const
{
    return m_windows && m_windows->canMoveWindows();
}

QList<DesktopApplication> ScreenSpaceReserver::applications() const
{
    // Uses m_windows unchecked, so callers must have passed canMoveWindows() first; it is false
    // for a null pointer.
    return regularApplications(m_windows->windowsOnCurrentDesktop(), m_ownProcess);
}

WindowNudging::ReservedWidths ScreenSpaceReserver::reservedWidths(const QList<SidebarEdge> &edges) const
{
    // A side whose edge is not listed keeps the struct's default width, and the bottom edge adds
    // nothing. The gap is added on top of the panel's width, so a 300 wide left panel reserves 300
    // plus sidebarGap.
    WindowNudging::ReservedWidths widths;
    if (edges.contains(SidebarEdge::left))
        widths.leading = m_controller->panelWidth(SidebarEdge::left) + WindowNudging::sidebarGap;
    if (edges.contains(SidebarEdge::right))
        widths.trailing = m_controller->panelWidth(SidebarEdge::right) + WindowNudging::sidebarGap;
    return widths;
}

QRectF ScreenSpaceReserver::placementFrame(const DesktopWindow &window) const
{
    return m_controller->screens().frameForQtGeometry(QRectF(window.frame));
}

void ScreenSpaceReserver::move(const DesktopWindow &window, const QRectF &frame)
{
    m_windows->setWindowFrame(window.id, m_controller->screens().qtGeometryForFrame(frame));
}

void ScreenSpaceReserver::nudgeAllVisibleWindows(const std::optional<QList<SidebarEdge>> &targetEdges)
{
    if (!m_controller || !m_controller->isVisible() || !canMoveWindows())
        return;
    const auto screen = m_controller->pinnedScreen();
    if (!screen)
        return;
    QList<SidebarEdge> edges;
    const bool floating = m_controller->windowPlacement() == SidebarWindowPlacement::freeFloating;
    // A free-floating panel keeps its edges here even when they are tucked; a docked one drops the
    // tucked edges, also those the caller named.
    for (SidebarEdge edge : targetEdges.value_or(m_controller->activeEdges())) {
        if (floating || !m_controller->tuckedEdges().contains(edge))
            edges.append(edge);
    }
    if (edges.isEmpty())
        return;
    const WindowNudging::ReservedWidths widths = reservedWidths(edges);
    // Both widths are passed on explicitly, so the edges chosen here decide them and not the
    // defaults that nudgeWindows would work out itself.
    for (const DesktopApplication &application : applications())
        nudgeWindows(application, screen->visibleFrame, widths.leading, widths.trailing);
}

void ScreenSpaceReserver::nudgeWindows(const DesktopApplication &application, const std::optional<QRectF> &visibleFrame,
                                       std::optional<double> leadingReservedWidth,
                                       std::optional<double> trailingReservedWidth)
{
    // The own process is checked again because this method is public and may get an application
    // that did not come from regularApplications.
    if (!m_controller || !m_controller->isVisible() || !m_windows
        || (application.processIdentifier != 0 && application.processIdentifier == m_ownProcess))
        return;
    const QList<SidebarEdge> edges = m_controller->activeUntuckedEdges();
    if (edges.isEmpty())
        return;
    const auto screen = m_controller->pinnedScreen();
    if (!screen)
        return;
    const WindowNudging::ReservedWidths defaults = reservedWidths(edges);
    // Each side falls back on its own: a caller may give the leading width and leave the trailing
    // one to the controller's untucked edges.
    const WindowNudging::ReservedWidths widths{leadingReservedWidth.value_or(defaults.leading),
                                               trailingReservedWidth.value_or(defaults.trailing)};
    const QRectF visible = visibleFrame.value_or(screen->visibleFrame);
    for (const DesktopWindow &window : application.windows) {
        // No frame back means the window stays where it is and no request is sent.
        if (const auto frame = WindowNudging::edgeNudgedFrame(placementFrame(window), screen->frame, visible, widths))
            move(window, *frame);
    }
}

// Gathers what the proposal and the pass share, from one reading of the desktop. Nothing is
// returned unless a visible, free-floating panel has both a frame and a screen and windows can be
// moved.
std::optional<ScreenSpaceReserver::FloatingInputs> ScreenSpaceReserver::floatingInputs()
{
    if (!m_controller || !m_controller->isVisible()
        || m_controller->windowPlacement() != SidebarWindowPlacement::freeFloating || !canMoveWindows())
        return std::nullopt;
    const auto panel = m_controller->currentFloatingPanelFrame();
    const auto screen = m_controller->pinnedScreen();
    if (!panel || !screen)
        return std::nullopt;
    FloatingInputs inputs{*panel, screen->visibleFrame, applications(), {}};
    QList<QRectF> frames;
    for (const DesktopApplication &application : inputs.applications) {
        for (const DesktopWindow &window : application.windows) {
            const QRectF frame = placementFrame(window);
            // Windows off the visible frame do not count as candidates, though they stay in
            // inputs.applications.
            if (WindowNudging::isOnScreen(frame, inputs.visibleFrame))
                frames.append(frame);
        }
    }
    inputs.candidates = WindowNudging::floatingWindowNudgeCandidates(inputs.panel, frames, inputs.visibleFrame);
    return inputs;
}

std::optional<FloatingWindowNudgeProposal> ScreenSpaceReserver::floatingNudgeProposal()
{
    const auto inputs = floatingInputs();
    if (!inputs)
        return std::nullopt;
    return WindowNudging::proposal(inputs->candidates);
}

void ScreenSpaceReserver::nudgeFloatingWindowsOnce(std::optional<FloatingWindowNudgeDirection> direction)
{
    const auto inputs = floatingInputs();
    if (!inputs)
        return;
    // Without a direction the first candidate decides, and with no candidates nothing moves. A
    // direction given by the caller is used even when the candidate list is empty.
    if (!direction) {
        if (inputs->candidates.isEmpty())
            return;
        direction = inputs->candidates.first().direction;
    }
    // Every window is measured against the panel frame and window frames read at the start, and
    // all move in the same direction, so an earlier move does not change the result for a later
    // window.
    for (const DesktopApplication &application : inputs->applications) {
        for (const DesktopWindow &window : application.windows) {
            if (const auto frame = WindowNudging::floatingNudgedFrame(placementFrame(window), inputs->panel,
                                                                      inputs->visibleFrame, *direction))
                move(window, *frame);
        }
    }
}

} // namespace qm
