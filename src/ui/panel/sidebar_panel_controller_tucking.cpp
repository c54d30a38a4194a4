// Tucking, hover-tuck mode and the terminal-app filter of the panel controller.

#include "ui/panel/sidebar_panel_controller.h"

#include "platform/application_aliases.h"
#include "platform/application_workspace.h"

#include <cmath>

namespace qm {

const QStringList &SidebarPanelController::terminalAppFilterPresets()
{
    // The usual terminals' ids, then the window classes of the common Linux terminals
    // that have no id of their own.
    static const QStringList presets{
        QStringLiteral("com.apple.Terminal"),     QStringLiteral("com.googlecode.iterm2"),
        QStringLiteral("com.mitchellh.ghostty"),  QStringLiteral("dev.warp.Warp"),
        QStringLiteral("dev.warp.Warp-Stable"),   QStringLiteral("org.alacritty"),
        QStringLiteral("com.github.wez.wezterm"), QStringLiteral("net.kovidgoyal.kitty"),
        QStringLiteral("co.zeit.hyper"),          QStringLiteral("XTerm"),
        QStringLiteral("URxvt"),                  QStringLiteral("Gnome-terminal"),
        QStringLiteral("konsole"),                QStringLiteral("Xfce4-terminal"),
        QStringLiteral("Tilix"),                  QStringLiteral("foot"),
    };
    return presets;
}

bool SidebarPanelController::isTucked(SidebarEdge edge) const
{
    // The set may still hold edges when the placement is not edge-anchored, so membership alone
    // does not mean tucked.
    return m_windowPlacement == SidebarWindowPlacement::edgeAnchored && m_tuckedEdges.contains(edge);
}

void SidebarPanelController::setTucked(bool tucked, const QList<SidebarEdge> &edges, bool userInitiated)
{
    // The change is made on a copy, so setTuckedEdges gets the result for all the edges in one
    // call.
    QSet<SidebarEdge> result = m_tuckedEdges;
    // Free floating only ever removes edges, even when asked to tuck: with left and right in the
    // set, tucking left leaves just right.
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating) {
        for (SidebarEdge edge : edges)
            result.remove(edge);
        setTuckedEdges(result);
        return;
    }
    if (tucked) {
        for (SidebarEdge edge : edges)
            result.insert(edge);
        setTuckedEdges(result);
        // Tucking ends a reveal, so a waiting retuck has nothing left to do.
        m_edgeRevealActive = false;
        cancelRetuck();
    } else {
        for (SidebarEdge edge : edges)
            result.remove(edge);
        setTuckedEdges(result);
        // Only an untuck by the user ends the reveal. After any other untuck the flag stays as it
        // was, and scheduleRetuckIfNeeded may still start the timer.
        if (userInitiated)
            m_edgeRevealActive = false;
    }
    updatePanelAppearance();
    refreshFrame();
}

void SidebarPanelController::toggleTucked(SidebarEdge edge)
{
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating)
        return;
    if (!m_isVisible)
        showSidebar();
    // Read after the sidebar is shown, so toggling a hidden, tucked edge shows it and untucks it
    // in one step.
    setTucked(!isTucked(edge), {edge}, true);
}

void SidebarPanelController::setPanelHovering(bool hovering, SidebarEdge edge)
{
    if (!m_hoverTuckEnabled)
        return;
    if (hovering)
        m_hoveredEdges.insert(edge);
    else
        m_hoveredEdges.remove(edge);
    // Worked out from the whole set, because the pointer can enter one panel before leaving
    // another: removing left while right remains still counts as inside. It must be set before
    // scheduleRetuckIfNeeded reads it.
    m_isPointerInsidePanel = !m_hoveredEdges.isEmpty();
    if (hovering)
        cancelRetuck();
    else
        scheduleRetuckIfNeeded();
}

void SidebarPanelController::scheduleRetuckIfNeeded()
{
    if (!m_hoverTuckEnabled || !m_edgeRevealActive || m_isPointerInsidePanel)
        return;
    m_autoRetuck.start();
}

void SidebarPanelController::cancelRetuck()
{
    m_autoRetuck.stop();
}

void SidebarPanelController::evaluateAppFilter()
{
    if (!m_appFilterEnabled)
        return;
    const auto frontmost = m_workspace->frontmostApplication();
    // Without a known front application there is nothing to decide on, so the panels keep their
    // present state.
    if (!frontmost || frontmost->bundleIdentifier.isEmpty())
        return;
    const QString &id = frontmost->bundleIdentifier;
    // A click into a panel activates us: show, but leave tucked edges as they are.
    if (id == quillmarshApplicationID) {
        if (!m_isVisible)
            showSidebar();
        return;
    }
    if (m_appFilterBundleIDs.contains(id)) {
        if (!m_isVisible)
            showSidebar();
        // With nothing tucked the call is skipped, which saves a refresh each time a listed
        // application comes to the front.
        if (!m_tuckedEdges.isEmpty())
            setTucked(false, activeEdges(), false);
        return;
    }
    if (m_terminalAppInactiveBehavior == SidebarTerminalAppInactiveBehavior::hide
        || m_windowPlacement == SidebarWindowPlacement::freeFloating) {
        // Free floating has no tucked state: it hides instead.
        if (m_isVisible)
            hideSidebar();
        return;
    }
    // Shown before tucking, because refreshFrame takes each panel of a hidden sidebar off the
    // screen, tucked or not.
    if (!m_isVisible)
        showSidebar();
    setTucked(true, activeEdges(), false);
}

void SidebarPanelController::handleAppFilterChanged()
{
    if (m_appFilterEnabled) {
        // Hover mode goes off before the filter decides. Its reaction untucks the edges, which
        // would undo a tuck the filter had just made.
        setHoverTuckEnabled(false);
        evaluateAppFilter();
        return;
    }
    // The filter may have left the sidebar hidden or tucked, and once it is off nothing here would
    // bring it back, so both are undone.
    if (!m_isVisible)
        showSidebar();
    if (!m_tuckedEdges.isEmpty())
        setTucked(false, activeEdges(), false);
}

void SidebarPanelController::handleHoverModeChanged()
{
    // Switching hover mode on changes nothing here. Only switching it off has a reveal and tucked
    // edges to clear up.
    if (m_hoverTuckEnabled)
        return;
    m_edgeRevealActive = false;
    cancelRetuck();
    if (!m_tuckedEdges.isEmpty())
        setTucked(false, activeEdges(), false);
}

SidebarPanelMode SidebarPanelController::panelMode() const
{
    return m_appFilterEnabled ? SidebarPanelMode::terminalApp : SidebarPanelMode::global;
}

void SidebarPanelController::setPanelMode(SidebarPanelMode mode)
{
    if (mode == SidebarPanelMode::global) {
        // Both automatic modes go off before the panels are shown and untucked, so neither is
        // still on to tuck or hide them again.
        setAppFilterEnabled(false);
        setHoverTuckEnabled(false);
        if (!m_isVisible)
            showSidebar();
        setTucked(false, activeEdges(), false);
        return;
    }
    setHoverTuckEnabled(false);
    setAppFilterEnabled(true);
}

void SidebarPanelController::cyclePanelMode()
{
    setPanelMode(m_appFilterEnabled ? SidebarPanelMode::global : SidebarPanelMode::terminalApp);
}

void SidebarPanelController::addTerminalAppFilterPresets()
{
    // Starting from the current set keeps ids the user added, and adding the presets twice changes
    // nothing.
    QSet<QString> ids = m_appFilterBundleIDs;
    for (const QString &preset : terminalAppFilterPresets())
        ids.insert(preset);
    // The assignment's reaction saves and, with the filter on, decides again.
    setAppFilterBundleIDs(ids);
}

void SidebarPanelController::setTuckTabVerticalFraction(double fraction)
{
    // Each comparison with NaN is false, so it would pass through the clamp below unchanged.
    if (std::isnan(fraction))
        return;
    const double clamped = fraction <= 0 ? 0 : fraction > 1 ? 1 : fraction;
    // Steps of up to 0.001 are ignored: from 0.5, a move to 0.5008 does nothing and a move to
    // 0.502 is stored and saved.
    if (std::abs(clamped - m_tuckTabVerticalFraction) <= 0.001)
        return;
    assignTuckTabVerticalFraction(clamped);
    persistPanelPreferences();
    // The fraction matters to the frames only while an edge is tucked.
    if (!m_tuckedEdges.isEmpty())
        refreshFrame();
}

} // namespace qm
