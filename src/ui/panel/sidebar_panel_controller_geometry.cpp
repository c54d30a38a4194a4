// Screens, sizes and frames of the panel controller.

#include "ui/panel/sidebar_panel_controller.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/sidebar_panel.h"

namespace qm {

// --- Screens ---

std::optional<ScreenDescription> SidebarPanelController::pinnedScreen()
{
    const QList<ScreenDescription> screens = m_screens->screens();
    // With no screens the result is empty, and callers such as refreshFrame then leave everything
    // as it is. This test also makes screens.first() below valid.
    if (screens.isEmpty())
        return std::nullopt;
    // The preferred display is tried before the pinned one. An unconnected preferred id is passed
    // over but kept, so it wins again once its display returns, whereas an unconnected pin is
    // replaced by whatever the fallbacks below find. The braces copy both optionals, so
    // synchronizing can overwrite m_pinnedScreenID without changing the id in use.
    for (const std::optional<quint32> &id : {m_monitorPlacement.preferredScreenID, m_pinnedScreenID}) {
        if (!id)
            continue;
        if (auto screen = qm::screenMatching(screens, *id)) {
            // This can save the preferences, so even a plain lookup of the screen may write the
            // file.
            synchronizeResolvedScreen(*id);
            return screen;
        }
    }
    // Neither stored id is connected, so the screen is guessed from where a panel already is, then
    // from the pointer, then from the main screen. Panels come first so that they stay put when an
    // id goes stale.
    std::optional<ScreenDescription> screen = screenOfPanel(panel(m_sidebarEdge));
    if (!screen && !m_panels.empty())
        screen = screenOfPanel(m_panels.begin()->second.data());
    if (!screen)
        screen = screenUnderPoint(screens, m_screens->mouseLocation());
    if (!screen)
        screen = m_screens->mainScreen();
    if (!screen)
        screen = screens.first();
    // A screen without a number is still returned but cannot be recorded, so the next call works
    // through the fallbacks again.
    if (screen->displayID)
        synchronizeResolvedScreen(*screen->displayID);
    return screen;
}

std::optional<ScreenDescription> SidebarPanelController::screenOfPanel(const SidebarPanel *p) const
{
    if (!p)
        return std::nullopt;
    return screenOfWindowFrame(m_screens->screens(), p->frame());
}

std::optional<ScreenDescription> SidebarPanelController::screenUnderMouse() const
{
    return screenUnderPoint(m_screens->screens(), m_screens->mouseLocation());
}

std::optional<ScreenDescription> SidebarPanelController::screenMatching(quint32 displayID) const
{
    return qm::screenMatching(m_screens->screens(), displayID);
}

std::optional<ScreenDescription> SidebarPanelController::screenContaining(const QRectF &rect) const
{
    return screenContainingRect(m_screens->screens(), rect);
}

void SidebarPanelController::synchronizeResolvedScreen(quint32 displayID)
{
    // Compared before the pin is overwritten, since afterwards the two would always match. An
    // empty pin counts as different: with no pin and last screen 7, a call with 7 sets the pin and
    // saves, and a second call with 7 returns early.
    const bool pinChanged = m_pinnedScreenID != displayID;
    m_pinnedScreenID = displayID;
    if (m_monitorPlacement.lastScreenID == displayID && !pinChanged)
        return;
    m_monitorPlacement.lastScreenID = displayID;
    persistPanelPreferences();
}

QList<SidebarMonitorPreferenceOption> SidebarPanelController::monitorPreferenceOptions() const
{
    QList<SidebarMonitorPreferenceOption> options{
        {SidebarMonitorPreferenceOption::rememberLastUsedID, QStringLiteral("Remember Last Monitor")}};
    for (const ScreenDescription &screen : m_screens->screens()) {
        // A screen without a number has nothing to build an option id from, so it is not offered.
        if (screen.displayID)
            options.append({SidebarMonitorPreferenceOption::preferredID(*screen.displayID), screen.localizedName});
    }
    return options;
}

QString SidebarPanelController::selectedMonitorPreferenceID() const
{
    // This follows the stored preference, not the connected screens, so it can name a display that
    // monitorPreferenceOptions does not list at the moment.
    return m_monitorPlacement.preferredScreenID
        ? SidebarMonitorPreferenceOption::preferredID(*m_monitorPlacement.preferredScreenID)
        : SidebarMonitorPreferenceOption::rememberLastUsedID;
}

void SidebarPanelController::setMonitorPreference(const QString &optionID)
{
    if (optionID == selectedMonitorPreferenceID())
        return;
    m_monitorPlacement.preferredScreenID = SidebarMonitorPlacement::displayID(optionID);
    // A preferred display that is not connected stays recorded and takes over once it is.
    if (m_monitorPlacement.preferredScreenID && screenMatching(*m_monitorPlacement.preferredScreenID)) {
        // Pin and last screen move together before the save, so one write holds both, and the
        // pinnedScreen call inside refreshFrame finds nothing left to synchronize.
        m_pinnedScreenID = m_monitorPlacement.preferredScreenID;
        m_monitorPlacement.lastScreenID = m_monitorPlacement.preferredScreenID;
    }
    persistPanelPreferences();
    refreshFrame();
}

void SidebarPanelController::moveToScreen(const ScreenDescription &screen)
{
    // Placement is remembered by number alone, so a screen without one cannot be a target and
    // nothing changes.
    if (!screen.displayID)
        return;
    m_pinnedScreenID = screen.displayID;
    m_monitorPlacement.lastScreenID = screen.displayID;
    // "Remember Last Monitor" stays selected unless a monitor was chosen.
    if (m_monitorPlacement.preferredScreenID)
        m_monitorPlacement.preferredScreenID = screen.displayID;
    persistPanelPreferences();
    refreshFrame();
}

// --- Edges and sizes ---

QList<SidebarEdge> SidebarPanelController::activeEdges() const
{
    return qm::activeEdges(m_windowPlacement, m_sidebarEdge, m_showsBothEdges);
}

QList<SidebarEdge> SidebarPanelController::activeUntuckedEdges() const
{
    QList<SidebarEdge> edges = activeEdges();
    // m_tuckedEdges counts only while the panels are edge-anchored, the same rule as in isTucked.
    // In other placements each active edge is returned.
    if (m_windowPlacement == SidebarWindowPlacement::edgeAnchored)
        edges.removeIf([this](SidebarEdge edge) { return m_tuckedEdges.contains(edge); });
    return edges;
}

double SidebarPanelController::panelWidth(SidebarEdge edge) const
{
    // For the bottom edge the "width" is the panel's height, that is, its thickness measured away
    // from the edge. Callers that need a real width must not pass bottom.
    if (edge == SidebarEdge::bottom)
        return m_bottomPanelHeight;
    const auto it = m_sidebarWidths.find(edge);
    return it == m_sidebarWidths.end() ? defaultWidth : it->second;
}

EdgeInsets SidebarPanelController::edgeInsets(SidebarEdge edge) const
{
    return edge == SidebarEdge::bottom ? EdgeInsets{} : m_edgePaddings->insets(edge);
}

void SidebarPanelController::applySidebarWidth(double width, SidebarEdge edge)
{
    if (edge == SidebarEdge::bottom) {
        applyBottomPanelHeight(width);
        return;
    }
    // The old width is read before the map entry is replaced. Read later it would equal the new
    // one, and the refresh at the end would never run.
    const double applied = clampedSideWidth(width);
    const double old = panelWidth(edge);
    m_sidebarWidths[edge] = applied;
    if (m_store.sidebarWidth(edge) != applied)
        m_store.setSidebarWidth(applied, edge);
    // A floating panel takes its width from m_floatingFrame, not from m_sidebarWidths, so the
    // stored frame has to be rebuilt too. The base is that frame, else the frame of a live panel,
    // else the default for the screen.
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating) {
        std::optional<QRectF> base = m_floatingFrame;
        if (!base) {
            const QList<SidebarEdge> edges = activeEdges();
            if (const SidebarPanel *p = panel(edges.isEmpty() ? SidebarEdge::right : edges.first()))
                base = p->frame();
        }
        if (!base) {
            if (const auto screen = pinnedScreen())
                base = defaultFloatingFrame(*screen, m_sidebarEdge);
        }
        if (base) {
            // Only the width changes and the left edge stays: a base at x 100 with width 300 and
            // an applied width of 360 still starts at 100 and now ends at 460, before sanitizing.
            const QRectF candidate(base->x(), base->y(), applied, base->height());
            auto screen = screenContaining(candidate);
            if (!screen)
                screen = pinnedScreen();
            if (screen)
                m_floatingFrame = sanitizedFloatingFrame(candidate, *screen);
        }
    }
    if (old != applied)
        refreshFrame();
}

void SidebarPanelController::applyBottomPanelHeight(double height)
{
    // The limit depends on the screen's visible height, so without a screen the height is left
    // unchanged.
    const auto screen = pinnedScreen();
    if (!screen)
        return;
    const double old = m_bottomPanelHeight;
    const double applied = clampedBottomHeight(height, screen->visibleFrame.height());
    m_bottomPanelHeight = applied;
    // The store keeps its own copy of the height. It is compared separately from the old value
    // because the two can differ, and it is written only when it does.
    if (m_store.moduleLayout().bottomSidebarHeight != applied)
        m_store.setSidebarWidth(applied, SidebarEdge::bottom);
    if (old != applied)
        refreshFrame();
}

// --- Edge-anchored frames and insets ---

QRectF SidebarPanelController::anchoredFrame(const ScreenDescription &screen, bool tucked, SidebarEdge edge) const
{
    return qm::anchoredFrame(screen.visibleFrame, edge, tucked,
                             {panelWidth(edge), m_bottomPanelHeight, edgeInsets(edge)});
}

QRectF SidebarPanelController::sanitizedFrame(const QRectF &frame, const ScreenDescription &screen, SidebarEdge edge,
                                              bool tucked) const
{
    // These are the same three measures that anchoredFrame passes, so a frame is checked against
    // the sizes it was built from.
    return qm::sanitizedFrame(frame, screen.visibleFrame, edge, tucked,
                              {panelWidth(edge), m_bottomPanelHeight, edgeInsets(edge)});
}

void SidebarPanelController::setTopEdgePadding(double value, SidebarEdge edge)
{
    const auto screen = pinnedScreen();
    if (!screen)
        return;
    const EdgeInsets current = edgeInsets(edge);
    // The clamp gets the opposite inset along with the visible height. Comparing the clamped
    // result, not the raw value, means that pushing further against a limit stores and refreshes
    // nothing.
    const double applied = clampedEdgePadding(value, screen->visibleFrame.height(), current.bottom);
    if (applied == current.top)
        return;
    m_edgePaddings->setTopEdgePadding(applied, edge);
    refreshFrame();
}

void SidebarPanelController::setBottomEdgePadding(double value, SidebarEdge edge)
{
    const auto screen = pinnedScreen();
    if (!screen)
        return;
    const EdgeInsets current = edgeInsets(edge);
    const double applied = clampedEdgePadding(value, screen->visibleFrame.height(), current.top);
    if (applied == current.bottom)
        return;
    m_edgePaddings->setBottomEdgePadding(applied, edge);
    refreshFrame();
}

void SidebarPanelController::slidePanelVertically(double deltaY, double fromTop, double fromBottom, SidebarEdge edge)
{
    // The bottom panel has no insets and a floating frame ignores them, so there is nothing to
    // slide in either case.
    if (edge == SidebarEdge::bottom || m_windowPlacement == SidebarWindowPlacement::freeFloating)
        return;
    const auto slid = slidEdgeInsets(deltaY, {fromTop, fromBottom}, edgeInsets(edge));
    if (!slid)
        return;
    // Both insets are stored before the refresh, so it places the panel from the new pair and not
    // from one new and one old value.
    m_edgePaddings->setTopEdgePadding(slid->top, edge);
    m_edgePaddings->setBottomEdgePadding(slid->bottom, edge);
    refreshFrame();
}

// --- Free floating ---

std::optional<QRectF> SidebarPanelController::currentFloatingPanelFrame() const
{
    if (m_windowPlacement != SidebarWindowPlacement::freeFloating)
        return std::nullopt;
    // The stored frame wins over the window's own. It is empty after a reset until refreshFrame
    // fills it, and then the panel's actual frame answers.
    if (m_floatingFrame)
        return m_floatingFrame;
    const QList<SidebarEdge> edges = activeEdges();
    if (const SidebarPanel *p = panel(edges.isEmpty() ? SidebarEdge::right : edges.first()))
        return p->frame();
    return std::nullopt;
}

QRectF SidebarPanelController::defaultFloatingFrame(const ScreenDescription &screen, SidebarEdge edge) const
{
    return qm::defaultFloatingFrame(screen.visibleFrame, edge, panelWidth(edge));
}

QRectF SidebarPanelController::sanitizedFloatingFrame(const QRectF &frame, const ScreenDescription &screen) const
{
    // panelWidth gives a height for the bottom edge, which would become the width of the default
    // frame, so the right edge stands in for it.
    const SidebarEdge edge = m_sidebarEdge == SidebarEdge::bottom ? SidebarEdge::right : m_sidebarEdge;
    return qm::sanitizedFloatingFrame(frame, screen.visibleFrame, defaultFloatingFrame(screen, edge));
}

void SidebarPanelController::resetFloatingFrame()
{
    // Cleared first so that refreshFrame falls back to the default frame. If a panel is showing,
    // refreshFrame also stores that frame, which is why the save comes after it.
    m_floatingFrame.reset();
    refreshFrame();
    persistPanelPreferences();
    refreshFloatingNudgeProposal();
}

void SidebarPanelController::applyFloatingCandidate(const QRectF &candidate)
{
    if (m_windowPlacement != SidebarWindowPlacement::freeFloating)
        return;
    // The candidate's own screen is asked first, which lets a panel move to another display. The
    // pinned screen serves when no screen contains the candidate.
    auto screen = screenContaining(candidate);
    if (!screen)
        screen = pinnedScreen();
    if (!screen)
        return;
    const QRectF sanitized = sanitizedFloatingFrame(candidate, *screen);
    // Compared after sanitizing, so a drag that keeps pushing past a limit gives the same frame
    // and causes no refresh or save.
    if (m_floatingFrame && *m_floatingFrame == sanitized)
        return;
    m_floatingFrame = sanitized;
    refreshFrame();
    persistPanelPreferences();
    refreshFloatingNudgeProposal();
}

void SidebarPanelController::moveFloatingPanel(double deltaX, double deltaY, const QRectF &from)
{
    // The distance is added to the given frame, not to m_floatingFrame. A caller that passes the
    // starting frame and the whole distance so far therefore builds up no error from earlier
    // clamping.
    applyFloatingCandidate(floatingFrameMoved(from, deltaX, deltaY));
}

void SidebarPanelController::resizeFloatingPanelLeftEdge(double deltaX, const QRectF &from)
{
    applyFloatingCandidate(floatingFrameWithLeftEdgeDragged(from, deltaX));
}

void SidebarPanelController::resizeFloatingPanelRightEdge(double deltaX, const QRectF &from)
{
    applyFloatingCandidate(floatingFrameWithRightEdgeDragged(from, deltaX));
}

void SidebarPanelController::resizeFloatingPanelBottomEdge(double deltaY, const QRectF &from)
{
    applyFloatingCandidate(floatingFrameWithBottomEdgeDragged(from, deltaY));
}

void SidebarPanelController::resizeFloatingPanelBottomRightCorner(double deltaX, double deltaY, const QRectF &from)
{
    applyFloatingCandidate(floatingFrameWithBottomRightCornerDragged(from, deltaX, deltaY));
}

// --- Applying ---

void SidebarPanelController::refreshFrame()
{
    const auto screen = pinnedScreen();
    if (!screen)
        return;
    const QList<SidebarEdge> active = activeEdges();
    // Panels are created before the loop over m_panels, so that loop places the new ones in the
    // same pass.
    for (SidebarEdge edge : active)
        ensurePanel(edge);
    updatePanelAppearance();
    const bool floating = m_windowPlacement == SidebarWindowPlacement::freeFloating;
    for (auto &[edge, p] : m_panels) {
        if (!p)
            continue;
        // A panel on an edge no longer in use is only taken off the screen. It stays in m_panels
        // and can be shown again without being rebuilt.
        if (!active.contains(edge) || !m_isVisible) {
            p->orderOut();
            continue;
        }
        QRectF frame;
        if (floating) {
            // The stored frame is checked against the screen that contains it, or the resolved
            // screen if none does, and the corrected frame is stored back. After a screen change
            // the stored frame is thus brought in line with what is shown.
            const QRectF wanted = m_floatingFrame.value_or(defaultFloatingFrame(*screen, edge));
            const auto home = screenContaining(wanted);
            frame = sanitizedFloatingFrame(wanted, home ? *home : *screen);
            m_floatingFrame = frame;
        } else {
            const bool tucked = isTucked(edge);
            frame = sanitizedFrame(anchoredFrame(*screen, tucked, edge), *screen, edge, tucked);
        }
        // The frame is set before the panel is brought forward, so it appears in its new place.
        p->setFrame(frame);
        p->orderFront();
    }
    // Docked panels have nothing to propose pushing aside.
    if (!floating && m_floatingNudgeProposal) {
        // Cleared before the signal, so a receiver that reads the proposal finds it empty.
        m_floatingNudgeProposal.reset();
        emit floatingNudgeProposalChanged();
    }
}

} // namespace qm
