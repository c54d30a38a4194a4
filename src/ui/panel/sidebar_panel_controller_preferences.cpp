// The panel controller's preferences file, ~/.quillmarsh/app-filter.json.

#include "ui/panel/sidebar_panel_controller.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/panel/sidebar_panel.h"

#include <algorithm>

namespace qm {

PersistedPanelPreferences SidebarPanelController::snapshotPanelPreferences() const
{
    // The record holds neither the tucked edges nor the hover mode nor whether the sidebar is
    // visible, so these do not survive through this file.
    PersistedPanelPreferences record;
    record.enabled = m_appFilterEnabled;
    record.bundleIDs = QStringList(m_appFilterBundleIDs.begin(), m_appFilterBundleIDs.end());
    // A QSet has no fixed order. Sorting makes equal settings give an equal list each time.
    std::sort(record.bundleIDs.begin(), record.bundleIDs.end());
    record.sidebarEdge = m_sidebarEdge;
    record.windowPlacement = m_windowPlacement;
    record.showsBothEdges = m_showsBothEdges;
    record.terminalAppInactiveBehavior = m_terminalAppInactiveBehavior;
    record.tuckTabVerticalFraction = m_tuckTabVerticalFraction;
    record.bottomPanelHeight = m_bottomPanelHeight;
    // A width that was never set stays absent from the record, and loading then leaves that side
    // at its current or default width.
    if (const auto it = m_sidebarWidths.find(SidebarEdge::left); it != m_sidebarWidths.end())
        record.leftSidebarWidth = it->second;
    if (const auto it = m_sidebarWidths.find(SidebarEdge::right); it != m_sidebarWidths.end())
        record.rightSidebarWidth = it->second;
    record.lastScreenID = m_monitorPlacement.lastScreenID;
    record.preferredScreenID = m_monitorPlacement.preferredScreenID;
    if (m_floatingFrame)
        record.floatingFrame = PersistedPanelFrame::fromRect(*m_floatingFrame);
    return record;
}

void SidebarPanelController::persistPanelPreferences()
{
    // Loading runs the setters' reactions, and these can ask for a save. Writing then would
    // replace the file with a mix of loaded and not yet loaded settings.
    if (m_isLoadingPanelPreferences)
        return;
    if (m_dragDepth > 0) {
        // Only the wish to save is noted. The snapshot is taken when the save really runs, so it
        // holds the values from the end of the drag.
        m_saveAfterDrag = true;
        return;
    }
    // A failure keeps the settings in memory and the old file; the panel says why, and
    // the next save tries again.
    std::optional<QString> error = PanelPreferencesFile::save(m_preferencesPath, snapshotPanelPreferences());
    // Two successes in a row, or the same error twice, emit nothing. The first success after an
    // error does emit, with an empty value, so the message can go away.
    if (error == m_preferencesWriteError)
        return;
    m_preferencesWriteError = std::move(error);
    emit preferencesWriteErrorChanged();
}

void SidebarPanelController::loadPanelPreferences()
{
    const auto preferences = PanelPreferencesFile::load(m_preferencesPath);
    if (!preferences)
        return;
    // The flag must cover the whole call, because even resolving a screen in there can ask for a
    // save.
    m_isLoadingPanelPreferences = true;
    applyPanelPreferences(*preferences);
    m_isLoadingPanelPreferences = false;
}

// The order matters: each assignment runs its reaction, which may already place,
// show, hide or tuck the panels.
void SidebarPanelController::applyPanelPreferences(const PersistedPanelPreferences &file)
{
    // The ids go in before the filter is switched on, so its first decision uses the loaded list
    // and not the previous one.
    setAppFilterBundleIDs(QSet<QString>(file.bundleIDs.begin(), file.bundleIDs.end()));
    setAppFilterEnabled(file.enabled);
    setTerminalAppInactiveBehavior(file.terminalAppInactiveBehavior.value_or(SidebarTerminalAppInactiveBehavior::tuck));
    const double fraction = file.tuckTabVerticalFraction.value_or(defaultTuckTabVerticalFraction);
    // Stored values outside the range are pulled to its ends: 1.4 becomes 1 and -0.2 becomes 0.
    assignTuckTabVerticalFraction(fraction <= 0 ? 0 : fraction > 1 ? 1 : fraction);
    setSidebarEdge(file.sidebarEdge.value_or(SidebarEdge::right));
    setWindowPlacement(file.windowPlacement.value_or(SidebarWindowPlacement::edgeAnchored));

    // The cap comes from the screen resolved before the stored screen numbers apply.
    const double raised = std::max(file.bottomPanelHeight.value_or(m_bottomPanelHeight), minimumBottomHeight);
    // The cap is applied after the minimum, so on a screen too low for both the cap wins.
    if (const auto screen = pinnedScreen())
        m_bottomPanelHeight = std::min(raised, bottomHeightCap(screen->visibleFrame.height()));
    else
        m_bottomPanelHeight = std::min(raised, PanelMetrics::maximumBottomHeight);
    if (m_store.moduleLayout().bottomSidebarHeight != m_bottomPanelHeight)
        m_store.setSidebarWidth(m_bottomPanelHeight, SidebarEdge::bottom);

    // Tested on the members and not on the file, so it needs the edge and the placement to be set
    // already. A stored "both" is dropped for a bottom or floating sidebar.
    const bool bothAllowed = m_sidebarEdge != SidebarEdge::bottom
        && m_windowPlacement != SidebarWindowPlacement::freeFloating;
    setShowsBothEdges(bothAllowed && file.showsBothEdges.value_or(false));

    m_monitorPlacement = {file.lastScreenID, file.preferredScreenID};
    // This replaces any pin set by the pinnedScreen call above. Without a stored screen the pin is
    // empty and the next lookup uses the fallbacks.
    m_pinnedScreenID = file.lastScreenID;
    // Set before the widths, because in free floating applySidebarWidth resizes this frame and
    // would otherwise start from another one.
    m_floatingFrame = file.floatingFrame ? std::optional<QRectF>(file.floatingFrame->toRect()) : std::nullopt;
    if (file.leftSidebarWidth)
        applySidebarWidth(*file.leftSidebarWidth, SidebarEdge::left);
    if (file.rightSidebarWidth)
        applySidebarWidth(*file.rightSidebarWidth, SidebarEdge::right);
}

void SidebarPanelController::panelFrameDidChange(SidebarPanel *window)
{
    if (m_windowPlacement != SidebarWindowPlacement::freeFloating || !window)
        return;
    // The window is looked up by pointer, so a change reported by a window that is not in m_panels
    // cannot overwrite the stored frame.
    const bool ours = std::any_of(m_panels.begin(), m_panels.end(),
                                  [window](const auto &entry) { return entry.second.data() == window; });
    if (!ours)
        return;
    const QRectF frame = window->frame();
    auto screen = screenOfPanel(window);
    if (!screen)
        screen = screenContaining(frame);
    if (!screen)
        screen = pinnedScreen();
    if (!screen)
        return;
    // The frame is stored without a refreshFrame call, so this handler does not itself move the
    // window it is hearing from. It is stored before the screen is synchronized, since that step
    // may save and should write the new frame.
    m_floatingFrame = sanitizedFloatingFrame(frame, *screen);
    if (screen->displayID)
        synchronizeResolvedScreen(*screen->displayID);
    persistPanelPreferences();
    refreshFloatingNudgeProposal();
}

} // namespace qm
