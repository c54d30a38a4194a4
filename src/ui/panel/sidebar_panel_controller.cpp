/*
 * Builds and tears down the panel owner, takes over the store's sizes, runs the reactions of the
 * published properties, and creates, shows and hides the panels. A setter stores the value and
 * emits its signal; those with dependent state then run a reaction. The reactions for edge, both
 * edges and placement call each other's setters to keep the combination valid, and end because
 * each returns when its value did not change. Panels are made on demand and looked up by edge, so
 * callers must expect none. A drag counter postpones proposals until the last drag ends.
 */
#include "ui/panel/sidebar_panel_controller.h"

#include "platform/application_workspace.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"

#include <QtCore/QCoreApplication>
#include <utility>
#include "ui/panel/panel_edge_paddings.h"
#include "ui/panel/screen_space_reserver.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_stand_in_root_view.h"

namespace qm {

SidebarPanelController::SidebarPanelController(SidebarStore &store, bool loadPersistedPreferences,
                                               Dependencies dependencies, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_screens(dependencies.screens),
      m_workspace(dependencies.workspace),
      m_edgePaddings(dependencies.edgePaddings),
      m_preferencesPath(std::move(dependencies.preferencesPath)),
      m_makeRootView(std::move(dependencies.makeRootView))
{
    Q_ASSERT(m_screens && m_workspace && m_edgePaddings);
    // First: applying the preferences may already ask it for a proposal.
    m_screenSpaceReserver = std::make_unique<ScreenSpaceReserver>(
        *this, dependencies.desktopWindows ? dependencies.desktopWindows : m_workspace->desktopWindows(),
        QCoreApplication::applicationPid());
    m_autoRetuck.setSingleShot(true);
    m_autoRetuck.setInterval(autoRetuckDelayMilliseconds);
    // The conditions are tested again when the timer fires, since the pointer may have entered the
    // panel during the delay. The last argument marks the tuck as not asked for by the user.
    connect(&m_autoRetuck, &QTimer::timeout, this, [this] {
        if (m_edgeRevealActive && !m_isPointerInsidePanel)
            setTucked(true, activeEdges(), false);
    });

    adoptStoreSizes();
    if (loadPersistedPreferences)
        loadPanelPreferences();
    installObservers();
}

SidebarPanelController::~SidebarPanelController()
{
    // A drag whose handle goes with its panel ends here without catching up.
    m_dragDepth = 0;
    // With the depth at 0, an endDrag() that arrives while the panels are being deleted returns at
    // its first test, so neither the save nor the proposal runs during destruction.
    m_saveAfterDrag = false;
    m_proposalAfterDrag = false;
    // The panels were given a reference to this controller, so they go while its members still
    // exist. One destroyed earlier reads as null here, and deleting null does nothing.
    for (auto &[edge, panel] : m_panels)
        delete panel.data();
}

// The store holds the sizes the views read; 0 means no width was ever set.
void SidebarPanelController::adoptStoreSizes()
{
    const ModuleLayoutState &state = m_store.moduleLayout();
    // The shared width seeds a side that has none of its own. With a shared width of 300, left 0
    // and right 420, left becomes 300 and right stays 420, provided both lie within the limits.
    const double base = state.sidebarWidth != 0 ? state.sidebarWidth : defaultWidth;
    if (state.leftSidebarWidth == 0)
        m_store.setSidebarWidth(base, SidebarEdge::left);
    if (state.rightSidebarWidth == 0)
        m_store.setSidebarWidth(base, SidebarEdge::right);
    for (SidebarEdge edge : {SidebarEdge::left, SidebarEdge::right}) {
        double width = m_store.sidebarWidth(edge);
        if (width == 0)
            width = base;
        if (width > maximumWidth)
            width = maximumWidth;
        if (width <= minimumWidth)
            width = minimumWidth;
        m_sidebarWidths[edge] = width;
        m_store.setSidebarWidth(width, edge);
    }
    // Relies on running before the preferences are loaded: the edge is then still the initial
    // right. The map has no entry for bottom, and operator[] would insert a 0 for it.
    m_store.set<SidebarStore::Field::SidebarWidth>(m_sidebarWidths[m_sidebarEdge]);

    // Unlike the widths, the height has no default to fall back on: a stored 0 ends up as
    // minimumBottomHeight.
    double height = state.bottomSidebarHeight;
    if (height > PanelMetrics::maximumBottomHeight)
        height = PanelMetrics::maximumBottomHeight;
    if (height <= minimumBottomHeight)
        height = minimumBottomHeight;
    m_bottomPanelHeight = height;
    m_store.setSidebarWidth(height, SidebarEdge::bottom);
}

// Each reaction runs on a later turn of the event loop than the event that caused it.
void SidebarPanelController::installObservers()
{
    connect(m_screens, &ScreenProvider::screenParametersChanged, this, &SidebarPanelController::refreshFrame,
            Qt::QueuedConnection);
    connect(m_workspace, &ApplicationWorkspace::activeSpaceDidChange, this,
            &SidebarPanelController::activeSpaceDidChange, Qt::QueuedConnection);
    connect(m_workspace, &ApplicationWorkspace::didActivateApplication, this,
            &SidebarPanelController::evaluateAppFilter, Qt::QueuedConnection);
}

void SidebarPanelController::activeSpaceDidChange()
{
    // Frames are brought up to date even while the sidebar is hidden; only the raising below
    // depends on visibility.
    refreshFrame();
    if (!m_isVisible)
        return;
    for (SidebarEdge edge : activeEdges()) {
        if (SidebarPanel *p = panel(edge))
            p->raisePanel();
    }
}

// --- Moving other windows aside ---

bool SidebarPanelController::isAccessibilityTrusted() const
{
    return m_screenSpaceReserver->canMoveWindows();
}

void SidebarPanelController::nudgeWindowsOnce(SidebarEdge edge)
{
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating) {
        nudgeFloatingWindowsOnce(std::nullopt);
        return;
    }
    m_screenSpaceReserver->nudgeAllVisibleWindows(QList<SidebarEdge>{edge});
}

void SidebarPanelController::nudgeFloatingWindowsOnce(std::optional<FloatingWindowNudgeDirection> direction)
{
    if (m_windowPlacement != SidebarWindowPlacement::freeFloating)
        return;
    m_screenSpaceReserver->nudgeFloatingWindowsOnce(direction);
    refreshFloatingNudgeProposal();
}

void SidebarPanelController::refreshFloatingNudgeProposal()
{
    if (m_dragDepth > 0) {
        m_proposalAfterDrag = true;
        return;
    }
    // Stays empty in docked placement, so a proposal left from free-floating placement is
    // withdrawn and its change announced.
    std::optional<FloatingWindowNudgeProposal> proposal;
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating)
        proposal = m_screenSpaceReserver->floatingNudgeProposal();
    if (proposal == m_floatingNudgeProposal)
        return;
    m_floatingNudgeProposal = proposal;
    emit floatingNudgeProposalChanged();
}

// --- Drags ---

void SidebarPanelController::beginDrag()
{
    ++m_dragDepth;
}

void SidebarPanelController::endDrag()
{
    // Testing for 0 first keeps a surplus call from taking the count negative. With two drags
    // under way, the first end goes from 2 to 1 and returns; the second reaches 0 and catches up.
    if (m_dragDepth == 0 || --m_dragDepth > 0)
        return;
    // The flag is cleared before the call, so a request made during it is not wiped afterwards.
    // The depth is already 0, so the work is not postponed again.
    if (std::exchange(m_saveAfterDrag, false))
        persistPanelPreferences();
    if (std::exchange(m_proposalAfterDrag, false))
        refreshFloatingNudgeProposal();
}

// --- Published properties ---

void SidebarPanelController::setTuckedEdges(const QSet<SidebarEdge> &edges)
{
    m_tuckedEdges = edges;
    emit tuckedEdgesChanged();
}

void SidebarPanelController::setIsVisible(bool visible)
{
    m_isVisible = visible;
    emit isVisibleChanged();
}

void SidebarPanelController::setHoverTuckEnabled(bool enabled)
{
    m_hoverTuckEnabled = enabled;
    emit hoverTuckEnabledChanged();
    handleHoverModeChanged();
}

void SidebarPanelController::setSidebarEdge(SidebarEdge edge)
{
    // The old edge is kept because the reaction acts only on a real change. The signal goes out
    // before that reaction, so directly connected listeners run before the panels are refreshed.
    const SidebarEdge old = m_sidebarEdge;
    m_sidebarEdge = edge;
    emit sidebarEdgeChanged();
    sidebarEdgeDidChange(old);
}

void SidebarPanelController::setShowsBothEdges(bool shows)
{
    const bool old = m_showsBothEdges;
    m_showsBothEdges = shows;
    emit showsBothEdgesChanged();
    showsBothEdgesDidChange(old);
}

void SidebarPanelController::setWindowPlacement(SidebarWindowPlacement placement)
{
    const SidebarWindowPlacement old = m_windowPlacement;
    m_windowPlacement = placement;
    emit windowPlacementChanged();
    windowPlacementDidChange(old);
}

void SidebarPanelController::setAppFilterEnabled(bool enabled)
{
    m_appFilterEnabled = enabled;
    emit appFilterEnabledChanged();
    // Runs without comparing to the old value, so assigning the same value again repeats both the
    // reaction and the save.
    handleAppFilterChanged();
    persistPanelPreferences();
}

void SidebarPanelController::setTerminalAppInactiveBehavior(SidebarTerminalAppInactiveBehavior behavior)
{
    m_terminalAppInactiveBehavior = behavior;
    emit terminalAppInactiveBehaviorChanged();
    persistPanelPreferences();
    if (m_appFilterEnabled)
        evaluateAppFilter();
}

void SidebarPanelController::assignTuckTabVerticalFraction(double fraction)
{
    // Stores the fraction as given; the caller must already have brought it into 0...1.
    m_tuckTabVerticalFraction = fraction;
    emit tuckTabVerticalFractionChanged();
}

void SidebarPanelController::setAppFilterBundleIDs(const QSet<QString> &bundleIDs)
{
    m_appFilterBundleIDs = bundleIDs;
    emit appFilterBundleIDsChanged();
    persistPanelPreferences();
    if (m_appFilterEnabled)
        evaluateAppFilter();
}

void SidebarPanelController::sidebarEdgeDidChange(SidebarEdge old)
{
    if (m_sidebarEdge == old)
        return;
    // Bottom excludes showing both edges. Going from right with both edges to bottom, the nested
    // reaction sees the flag now false, leaves the edge alone, saves and refreshes; then this one
    // does the same for the edge. A side edge instead publishes its own width as the store's
    // shared one.
    if (m_sidebarEdge == SidebarEdge::bottom)
        setShowsBothEdges(false);
    else
        m_store.set<SidebarStore::Field::SidebarWidth>(m_store.sidebarWidth(m_sidebarEdge));
    persistPanelPreferences();
    refreshFrame();
    refreshFloatingNudgeProposal();
}

void SidebarPanelController::showsBothEdgesDidChange(bool old)
{
    if (m_showsBothEdges == old)
        return;
    // The counterpart of the rule above: asking for both edges at the bottom moves the sidebar to
    // the right. That nested change does not reset the flag, because the new edge is not bottom.
    if (m_showsBothEdges && m_sidebarEdge == SidebarEdge::bottom)
        setSidebarEdge(SidebarEdge::right);
    persistPanelPreferences();
    refreshFrame();
}

void SidebarPanelController::windowPlacementDidChange(SidebarWindowPlacement old)
{
    if (m_windowPlacement == old)
        return;
    // A floating panel is single, never at the bottom and untucked. The edge and the flag are
    // settled first because activeEdges() is asked afterwards. Leaving free-floating placement
    // undoes none of this.
    if (m_windowPlacement == SidebarWindowPlacement::freeFloating) {
        if (m_sidebarEdge == SidebarEdge::bottom)
            setSidebarEdge(SidebarEdge::right);
        setShowsBothEdges(false);
        setTucked(false, activeEdges(), false);
    }
    persistPanelPreferences();
    refreshFrame();
}

// --- Showing ---

void SidebarPanelController::showSidebar()
{
    setIsVisible(true);
    const QList<SidebarEdge> edges = activeEdges();
    for (SidebarEdge edge : edges)
        ensurePanel(edge);
    // In front of the other windows of its layer, also when it is shown already.
    for (SidebarEdge edge : edges) {
        // There may still be no panel here, as ensurePanel() makes none without a screen.
        if (SidebarPanel *p = panel(edge))
            p->isVisible() ? p->raisePanel() : p->orderFront();
    }
    refreshFrame();
}

void SidebarPanelController::hideSidebar()
{
    for (auto &[edge, p] : m_panels) {
        if (p)
            p->orderOut();
    }
    setIsVisible(false);
}

SidebarPanel *SidebarPanelController::panel(SidebarEdge edge) const
{
    // A lookup that inserts nothing. Null means either that no panel was made for the edge or that
    // it has since been destroyed; ensurePanel() makes a new one in both cases.
    const auto it = m_panels.find(edge);
    return it == m_panels.end() ? nullptr : it->second.data();
}

QWidget *SidebarPanelController::makeRootView(SidebarEdge edge)
{
    if (m_makeRootView)
        return m_makeRootView(*this, edge);
    return new SidebarStandInRootView(*this, edge);
}

void SidebarPanelController::ensurePanel(SidebarEdge edge)
{
    if (panel(edge))
        return;
    const auto screen = pinnedScreen();
    if (!screen)
        return;
    const bool floating = m_windowPlacement == SidebarWindowPlacement::freeFloating;
    // A remembered floating frame is fitted to the current screen before use, and the default one
    // takes its place when none is remembered. A docked frame is worked out from the screen, the
    // edge and its tucked state.
    const QRectF frame = floating
        ? sanitizedFloatingFrame(m_floatingFrame.value_or(defaultFloatingFrame(*screen, edge)), *screen)
        : anchoredFrame(*screen, isTucked(edge), edge);
    auto *created = new SidebarPanel(*this, edge, frame);
    created->setHasShadow(!isTucked(edge));
    created->setMovable(floating);
    created->setCornerRadii(panelCornerRadii(m_windowPlacement, edge));
    created->setContent(makeRootView(edge));
    // Registered only after its content is built, so panel(edge) still returns null while the root
    // view is being constructed.
    m_panels[edge] = created;
    // Remembers the fitted frame, which may differ from the one held before.
    if (floating)
        m_floatingFrame = frame;
    if (screen->displayID)
        synchronizeResolvedScreen(*screen->displayID);
}

void SidebarPanelController::updatePanelAppearance()
{
    const bool floating = m_windowPlacement == SidebarWindowPlacement::freeFloating;
    for (auto &[edge, p] : m_panels) {
        if (!p)
            continue;
        // Floating panels keep their shadow whatever the tucked set holds. When docked with left
        // tucked and right not, only the right panel has one.
        p->setHasShadow(floating || !m_tuckedEdges.contains(edge));
        p->setMovable(floating);
        p->setCornerRadii(panelCornerRadii(m_windowPlacement, edge));
    }
}

} // namespace qm
