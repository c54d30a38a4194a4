#pragma once

// SidebarPanelController: the one object that owns the sidebar's panel windows and
// every placement setting: the edge, both edges, docked or free-floating placement,
// tucking, the terminal-app filter and the screen. It keeps one frameless panel per
// active edge, places the panels on screen changes and desktop switches, follows the
// frontmost application when the filter is on, and remembers its settings in
// ~/.quillmarsh/app-filter.json.
//
// Published properties announce every assignment (also of an equal value) through
// their own change signal; assigning one through its setter runs its change reaction.
// All frames are in the placement space of placement/panel_geometry.h.
//
// The operations are spread over files by concern: sidebar_panel_controller.cpp
// (construction, reactions, panels, showing), _geometry.cpp (screens, sizes, frames),
// _tucking.cpp (tucking and the filter) and _preferences.cpp (the file).

#include "models/sidebar_edge.h"
#include "models/sidebar_placement.h"
#include "placement/panel_geometry.h"
#include "placement/panel_preferences.h"
#include "placement/window_nudging.h"
#include "platform/screen_provider.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace qm {

class ApplicationWorkspace;
class DesktopWindows;
class PanelEdgePaddings;
class ScreenSpaceReserver;
class SidebarPanel;
class SidebarStore;

class SidebarPanelController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ScreenProvider *screens = nullptr;
        ApplicationWorkspace *workspace = nullptr;
        PanelEdgePaddings *edgePaddings = nullptr;
        QString preferencesPath = PanelPreferencesFile::defaultPath();
        // The windows that the push buttons move aside; the workspace's when null.
        DesktopWindows *desktopWindows = nullptr;
        // The content of a new panel; the stand-in root view when empty.
        std::function<QWidget *(SidebarPanelController &controller, SidebarEdge edge)> makeRootView;
    };

    static constexpr double defaultWidth = PanelMetrics::defaultWidth;
    static constexpr double minimumWidth = PanelMetrics::minimumWidth;
    static constexpr double maximumWidth = PanelMetrics::maximumWidth;
    static constexpr double defaultBottomHeight = PanelMetrics::defaultBottomHeight;
    static constexpr double minimumBottomHeight = PanelMetrics::minimumBottomHeight;
    static constexpr double tuckTabWidth = PanelMetrics::tuckTabWidth;
    static constexpr double compactTuckHeight = PanelMetrics::compactTuckHeight;
    static constexpr double minimumPanelHeight = PanelMetrics::minimumPanelHeight;
    static constexpr double defaultTuckTabVerticalFraction = 0.46;
    // Seconds until a revealed panel tucks again in hover-tuck mode.
    static constexpr int autoRetuckDelayMilliseconds = 1100;

    // The filter presets: the usual terminal emulators' application ids.
    static const QStringList &terminalAppFilterPresets();

    // Takes the store's panel sizes (0 means unset), clamps them and writes them back;
    // with `loadPersistedPreferences` applies the preferences file. Nothing is saved.
    SidebarPanelController(SidebarStore &store, bool loadPersistedPreferences, Dependencies dependencies,
                           QObject *parent = nullptr);
    ~SidebarPanelController() override;

    SidebarStore &store() const { return m_store; }
    ScreenProvider &screens() const { return *m_screens; }
    // The desktop's applications the filter follows; may be null.
    ApplicationWorkspace *workspace() const { return m_workspace; }

    // --- Published properties ---

    const QSet<SidebarEdge> &tuckedEdges() const { return m_tuckedEdges; }
    void setTuckedEdges(const QSet<SidebarEdge> &edges);
    bool isVisible() const { return m_isVisible; }
    bool hoverTuckEnabled() const { return m_hoverTuckEnabled; }
    void setHoverTuckEnabled(bool enabled);
    SidebarEdge sidebarEdge() const { return m_sidebarEdge; }
    void setSidebarEdge(SidebarEdge edge);
    bool showsBothEdges() const { return m_showsBothEdges; }
    void setShowsBothEdges(bool shows);
    SidebarWindowPlacement windowPlacement() const { return m_windowPlacement; }
    void setWindowPlacement(SidebarWindowPlacement placement);
    bool appFilterEnabled() const { return m_appFilterEnabled; }
    void setAppFilterEnabled(bool enabled);
    SidebarTerminalAppInactiveBehavior terminalAppInactiveBehavior() const { return m_terminalAppInactiveBehavior; }
    void setTerminalAppInactiveBehavior(SidebarTerminalAppInactiveBehavior behavior);
    double tuckTabVerticalFraction() const { return m_tuckTabVerticalFraction; }
    const QSet<QString> &appFilterBundleIDs() const { return m_appFilterBundleIDs; }
    void setAppFilterBundleIDs(const QSet<QString> &bundleIDs);

    // --- Showing ---

    // Shows the sidebar whatever the filter would decide: a panel for each active
    // edge, brought to the front and placed.
    void showSidebar();
    // Orders every panel out, active or not; they are kept for the next show.
    void hideSidebar();

    SidebarPanel *panel(SidebarEdge edge) const;
    // A panel's window moved or was resized (the window system's or our own doing).
    void panelFrameDidChange(SidebarPanel *panel);

    // --- Screens ---

    // The screen the panels live on; none only when there is no screen at all.
    std::optional<ScreenDescription> pinnedScreen();
    std::optional<ScreenDescription> screenUnderMouse() const;
    std::optional<ScreenDescription> screenMatching(quint32 displayID) const;
    std::optional<ScreenDescription> screenContaining(const QRectF &rect) const;
    std::optional<quint32> pinnedScreenID() const { return m_pinnedScreenID; }
    const SidebarMonitorPlacement &monitorPlacement() const { return m_monitorPlacement; }
    QList<SidebarMonitorPreferenceOption> monitorPreferenceOptions() const;
    QString selectedMonitorPreferenceID() const;
    void setMonitorPreference(const QString &optionID);
    void moveToScreen(const ScreenDescription &screen);

    // --- Edges and sizes ---

    QList<SidebarEdge> activeEdges() const;
    QList<SidebarEdge> activeUntuckedEdges() const;
    // The width of a side panel; for the bottom edge the bottom bar's height.
    double panelWidth(SidebarEdge edge) const;
    double bottomPanelHeight() const { return m_bottomPanelHeight; }
    void applySidebarWidth(double width, SidebarEdge edge);
    void applyBottomPanelHeight(double height);
    EdgeInsets edgeInsets(SidebarEdge edge) const;

    // --- Frames ---

    QRectF anchoredFrame(const ScreenDescription &screen, bool tucked, SidebarEdge edge) const;
    QRectF sanitizedFrame(const QRectF &frame, const ScreenDescription &screen, SidebarEdge edge, bool tucked) const;
    void setTopEdgePadding(double value, SidebarEdge edge);
    void setBottomEdgePadding(double value, SidebarEdge edge);
    // Moves a side panel up (positive dy) or down without changing its height, from
    // the insets the drag began with.
    void slidePanelVertically(double deltaY, double fromTop, double fromBottom, SidebarEdge edge);

    std::optional<QRectF> floatingFrame() const { return m_floatingFrame; }
    std::optional<QRectF> currentFloatingPanelFrame() const;
    QRectF defaultFloatingFrame(const ScreenDescription &screen, SidebarEdge edge) const;
    QRectF sanitizedFloatingFrame(const QRectF &frame, const ScreenDescription &screen) const;
    void resetFloatingFrame();
    void moveFloatingPanel(double deltaX, double deltaY, const QRectF &from);
    void resizeFloatingPanelLeftEdge(double deltaX, const QRectF &from);
    void resizeFloatingPanelRightEdge(double deltaX, const QRectF &from);
    void resizeFloatingPanelBottomEdge(double deltaY, const QRectF &from);
    void resizeFloatingPanelBottomRightCorner(double deltaX, double deltaY, const QRectF &from);

    // Creates missing panels, gives every active panel its frame and orders the others
    // out. Nothing is sent to the window system for a panel whose frame and visibility
    // stay the same.
    void refreshFrame();

    // --- Tucking and the filter ---

    bool isTucked(SidebarEdge edge) const;
    void toggleTucked(SidebarEdge edge);
    void setPanelHovering(bool hovering, SidebarEdge edge);
    SidebarPanelMode panelMode() const;
    void setPanelMode(SidebarPanelMode mode);
    void cyclePanelMode();
    void addTerminalAppFilterPresets();
    // Clamped to 0...1; a change of 0.001 or less is ignored.
    void setTuckTabVerticalFraction(double fraction);

    // --- Moving other windows aside ---

    ScreenSpaceReserver *screenSpaceReserver() const { return m_screenSpaceReserver.get(); }
    // Whether other applications' windows can be moved (the window manager moves them on
    // request); asked afresh each time, without any prompt.
    bool isAccessibilityTrusted() const;
    // One push for the panel at `edge`; in free-floating placement the floating pass.
    void nudgeWindowsOnce(SidebarEdge edge);
    // Free-floating placement only: the floating pass, then a new proposal.
    void nudgeFloatingWindowsOnce(std::optional<FloatingWindowNudgeDirection> direction);
    // Published: what the floating push button would do; none outside free-floating placement.
    const std::optional<FloatingWindowNudgeProposal> &floatingNudgeProposal() const { return m_floatingNudgeProposal; }
    // Works the proposal out again; announces it only when it changed. During a drag,
    // once at its end.
    void refreshFloatingNudgeProposal();

    // --- Preferences file ---

    // Writes the whole file from the current state; nothing while the file is applied,
    // and once at the end of a drag that asked for it (SidebarPanelDragScope).
    void persistPanelPreferences();
    const QString &preferencesPath() const { return m_preferencesPath; }
    // Why the last save of the file failed (the file then holds what it held before);
    // nothing after a save that succeeded. Announced by preferencesWriteErrorChanged
    // when it changes.
    const std::optional<QString> &preferencesWriteError() const { return m_preferencesWriteError; }

signals:
    void tuckedEdgesChanged();
    void isVisibleChanged();
    void hoverTuckEnabledChanged();
    void sidebarEdgeChanged();
    void showsBothEdgesChanged();
    void windowPlacementChanged();
    void appFilterEnabledChanged();
    void terminalAppInactiveBehaviorChanged();
    void tuckTabVerticalFractionChanged();
    void appFilterBundleIDsChanged();
    void floatingNudgeProposalChanged();
    void preferencesWriteErrorChanged();

private:
    friend class SidebarPanelDragScope;

    // Drags (SidebarPanelDragScope).
    void beginDrag();
    void endDrag();

    // Construction.
    void adoptStoreSizes();
    void installObservers();

    // Reactions of the published properties.
    void sidebarEdgeDidChange(SidebarEdge old);
    void showsBothEdgesDidChange(bool old);
    void windowPlacementDidChange(SidebarWindowPlacement old);
    void setIsVisible(bool visible);
    void assignTuckTabVerticalFraction(double fraction);

    // Panels.
    void ensurePanel(SidebarEdge edge);
    void updatePanelAppearance();
    QWidget *makeRootView(SidebarEdge edge);
    void activeSpaceDidChange();

    // Screens.
    std::optional<ScreenDescription> screenOfPanel(const SidebarPanel *panel) const;
    void synchronizeResolvedScreen(quint32 displayID);
    void applyFloatingCandidate(const QRectF &candidate);

    // Tucking and the filter.
    void setTucked(bool tucked, const QList<SidebarEdge> &edges, bool userInitiated);
    void evaluateAppFilter();
    void handleAppFilterChanged();
    void handleHoverModeChanged();
    void scheduleRetuckIfNeeded();
    void cancelRetuck();

    // Preferences file.
    void loadPanelPreferences();
    void applyPanelPreferences(const PersistedPanelPreferences &preferences);
    PersistedPanelPreferences snapshotPanelPreferences() const;

    SidebarStore &m_store;
    ScreenProvider *m_screens;
    ApplicationWorkspace *m_workspace;
    PanelEdgePaddings *m_edgePaddings;
    QString m_preferencesPath;
    std::function<QWidget *(SidebarPanelController &, SidebarEdge)> m_makeRootView;

    // Published.
    QSet<SidebarEdge> m_tuckedEdges;
    bool m_isVisible = true;
    bool m_hoverTuckEnabled = false;
    SidebarEdge m_sidebarEdge = SidebarEdge::right;
    bool m_showsBothEdges = false;
    SidebarWindowPlacement m_windowPlacement = SidebarWindowPlacement::edgeAnchored;
    bool m_appFilterEnabled = false;
    SidebarTerminalAppInactiveBehavior m_terminalAppInactiveBehavior = SidebarTerminalAppInactiveBehavior::tuck;
    double m_tuckTabVerticalFraction = defaultTuckTabVerticalFraction;
    QSet<QString> m_appFilterBundleIDs;

    // Panels, in edge order (left, right, bottom); never removed once made.
    std::map<SidebarEdge, QPointer<SidebarPanel>> m_panels;
    std::optional<quint32> m_pinnedScreenID;
    SidebarMonitorPlacement m_monitorPlacement;
    bool m_edgeRevealActive = false;
    QSet<SidebarEdge> m_hoveredEdges;
    bool m_isPointerInsidePanel = false;
    QTimer m_autoRetuck;
    std::map<SidebarEdge, double> m_sidebarWidths;
    double m_bottomPanelHeight = defaultBottomHeight;
    std::optional<QRectF> m_floatingFrame;
    bool m_isLoadingPanelPreferences = false;
    std::optional<QString> m_preferencesWriteError;
    // Drags under way, and what their end owes.
    int m_dragDepth = 0;
    bool m_saveAfterDrag = false;
    bool m_proposalAfterDrag = false;
    std::optional<FloatingWindowNudgeProposal> m_floatingNudgeProposal;
    std::unique_ptr<ScreenSpaceReserver> m_screenSpaceReserver;
};

} // namespace qm
