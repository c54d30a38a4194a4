#pragma once

// SidebarRootState: everything one panel's views share, handed to every module view.
// It holds the panel's view-local state (sidebar_root_values.h) and reaches the store,
// the panel controller, the theme manager and the process-wide collapse state; its
// operations are the root view's own (collapse, tabs, edit mode, heights, the
// cross-project activity refresh, the tmux integration check). The tmux integration's
// status is not its own: it reads the status shared with the Settings window.
//
// Reading: `values()` and the accessors. Writing: `set<SidebarRootField::X>(value)`,
// which announces `changed` with the field when the value differs. Views observe it
// with ViewObservation::fields(&state, &SidebarRootState::changed, {...}).
//
// It also runs the root view's reactions to the store and the theme: a store width
// that differs from the panel's by more than 0.5 resizes the panel; a change of this
// edge's paddings lays the panels out again; a new current project (also none) resets
// the full-path flag, closes the since-last-focus popover and asks for a fresh file
// tree; a new working folder of the focused pane resets the full-path flag; a new
// focus of the since-last-focus summary closes its popover; a new revision or choice
// of the writable module copies it into the drafts; demo mode switched on selects
// Overview and expands everything without saving. None runs for the first value seen.

#include "models/sidebar_edge.h"
#include "store/sidebar_store_field.h"
#include "tmux/tmux_integration_manager.h"
#include "ui/sidebar/sidebar_root_values.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <memory>

namespace qm {

class RelativeTimeTicker;
class Scheduler;
class SharedTmuxIntegrationStatus;
class SidebarCollapseState;
class TmuxIntegrationSetup;
enum class TmuxIntegrationAction;
class SidebarPanelController;
class SidebarPanelDragScope;
class SidebarStore;
class ThemeManager;

struct SidebarRootStateDependencies {
    // The process's collapse state when null.
    SidebarCollapseState *collapseState = nullptr;
    // The tmux integration check, install and removal, run off the main thread; the
    // manager's own when empty.
    std::function<TmuxIntegrationStatus()> detectTmuxStatus;
    std::function<TmuxIntegrationActionResult()> installTmuxIntegration;
    std::function<TmuxIntegrationActionResult()> uninstallTmuxIntegration;
    // The tmux integration status the Settings window draws too; one of the panel's own
    // when null.
    SharedTmuxIntegrationStatus *tmuxIntegrationStatus = nullptr;
    // The clock of the theme toast and of the relative times' beat; timers on the main
    // thread when null.
    Scheduler *scheduler = nullptr;
    // Opens the Settings window on its General page; the application's Settings window
    // when empty.
    std::function<void()> showSettings;
    // The time the date ranges are counted from; the clock when empty.
    std::function<QDateTime()> now;
    // Asks for the cross-project activity of a range (an explicit request); the store's
    // refresh when empty.
    std::function<void(const GlobalGitActivityDateRange &range, const QString &label, bool forceRefresh)>
        refreshGlobalGitActivity;
    // Whether the application was asked to quit (never when empty): a panel made during
    // the start then makes no more module cards, the longest part of that start.
    std::function<bool()> quitRequested;
};

class SidebarRootState : public QObject {
    Q_OBJECT
public:
    using Dependencies = SidebarRootStateDependencies;

    SidebarRootState(SidebarStore &store, SidebarPanelController &panelController, SidebarEdge edge,
                     ThemeManager &theme, Dependencies dependencies = {}, QObject *parent = nullptr);
    ~SidebarRootState() override;

    // The store fields the current project path is derived from.
    static const SidebarStoreFields &projectPathFields();
    // Whether the project in focus now is still the one in focus, asked later: for a menu
    // or a question that is about it.
    std::function<bool()> whileProjectInFocus() const;

    SidebarStore &store() const { return m_store; }
    SidebarPanelController &panelController() const { return m_panelController; }
    SidebarEdge edge() const { return m_edge; }
    ThemeManager &theme() const { return m_theme; }
    SidebarCollapseState &collapseState() const { return *m_collapse; }
    // The beat the panel's "… ago" texts are redrawn on.
    RelativeTimeTicker &relativeTimeTicker() const { return *m_relativeTimeTicker; }
    bool quitRequested() const { return m_dependencies.quitRequested && m_dependencies.quitRequested(); }

    // --- The view-local state ---

    const SidebarRootValues &values() const { return m_values; }
    template <SidebarRootField F>
    void set(typename SidebarRootFieldTraits<F>::Type value)
    {
        auto &slot = m_values.*SidebarRootFieldTraits<F>::member;
        if (slot == value)
            return;
        slot = std::move(value);
        emit changed(SidebarRootFields{F});
    }

    // --- Appearing ---

    // The panel came on screen: loads the collapse state once, re-reads the writable
    // modules, copies the drafts, starts the tmux integration check and refreshes the
    // floating push proposal.
    void didAppear();

    // --- Tabs ---

    // A click on a tab: selects it; the Git and Global tabs refresh the cross-project
    // activity (once, also when the tab was selected already).
    void selectView(SidebarViewMode mode);
    QList<SidebarModuleID> visibleModulesForSelectedView() const;
    bool shouldShowTmuxSetupScreen() const;

    // --- Collapse ---

    bool isModuleCollapsed(SidebarModuleID module, const QString &key) const;
    // Expanding "globalGitActivity" refreshes the cross-project activity.
    void toggleModuleCollapse(SidebarModuleID module, const QString &key);
    bool isSubheadingCollapsed(const QString &key) const;
    void toggleSubheading(const QString &key);

    // --- Edit modes and text sizes ---

    // The header's edit button: reorder mode on or off; off also ends a drag. Either way
    // no module stays in its own edit mode.
    void toggleModuleReorderMode();

    // Every module but Since Last Focus, in reorder mode or its own edit mode.
    bool shouldShowModuleFontControls(SidebarModuleID module) const;
    bool isEditingModuleFontControls(SidebarModuleID module) const;
    // "Edit This Module": enters the module's own edit mode, or leaves it.
    void toggleModuleScopedEdit(SidebarModuleID module);

    // --- Sizes ---

    // The panel's width; for the bottom edge the width of the screen's visible frame.
    double currentSidebarWidth() const;
    // Below 360 wide, except on the bottom edge.
    bool isCompactWidth() const;
    // The visible height of the panels' screen less this edge's top and bottom insets.
    double usableScreenHeight() const;
    double maxTallModuleHeight() const;
    double defaultFileTreeHeight() const;
    double defaultOverviewFileTreeHeight() const;

    // --- Background refreshes ---

    // The store's cross-project activity for the chosen date range, as an explicit
    // request.
    void refreshGlobalGitActivityForSelectedRange(bool forceRefresh);
    // The shared status, announced as TmuxIntegrationStatus and
    // HasLoadedTmuxIntegrationStatus. Each applied status that needs attention also
    // empties the store's tmux context, whichever view's detection found it.
    const TmuxIntegrationStatus &tmuxIntegrationStatus() const;
    bool hasLoadedTmuxIntegrationStatus() const;
    SharedTmuxIntegrationStatus &sharedTmuxIntegrationStatus() const { return *m_tmuxStatus; }
    // Starts a detection and returns; only the latest started one applies its result.
    void refreshTmuxIntegrationStatus();
    // The setup screen's buttons: install or repair, uninstall, and verify.
    void runTmuxIntegrationAction(TmuxIntegrationAction action);
    void verifyTmuxIntegration();
    TmuxIntegrationSetup &tmuxIntegrationSetup() const { return *m_tmuxSetup; }

    // --- Toolbar ---

    // The theme button: the next theme of the cycle, confirmed by the toast.
    void cycleToolbarTheme();
    // A theme chosen from the theme button's menu, also the one already selected.
    void selectToolbarTheme(const QString &themeID);
    // Shows "Theme Changed To: <name>" for 1.4 s after the latest change; a newer toast
    // replaces an older one, whose pending hide then does nothing.
    void showThemeChangedToast(const QString &themeName);
    // The Settings window on its General page.
    void showSettings() const;

    // --- Tuck tab ---

    // Whether other applications' windows can be moved: the push buttons need it.
    bool isAccessibilityTrusted() const;
    // The height the tab travels over on its edge: the visible height less the edge's
    // paddings and the tab (at least 1).
    double currentTuckDragAvailableHeight() const;
    // A change of the tab's drag, `translation` points down from where it began; the
    // bottom edge's tab does not move. The new place is saved once, when the drag ends.
    void dragTuckTab(double translation);
    void endTuckTabDrag();
    // Copies the selected writable module's content and name into the drafts.
    void syncAgentEditableModuleDraft();

signals:
    void changed(qm::SidebarRootFields fields);

private:
    void installReactions();
    void storeDidChange(const SidebarStoreFields &fields);

    SidebarStore &m_store;
    SidebarPanelController &m_panelController;
    const SidebarEdge m_edge;
    ThemeManager &m_theme;
    SidebarCollapseState *m_collapse;
    Dependencies m_dependencies;
    SidebarRootValues m_values;
    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler *m_scheduler;
    std::unique_ptr<RelativeTimeTicker> m_relativeTimeTicker;
    std::unique_ptr<SharedTmuxIntegrationStatus> m_ownTmuxStatus;
    SharedTmuxIntegrationStatus *m_tmuxStatus;
    std::unique_ptr<TmuxIntegrationSetup> m_tmuxSetup;
    std::unique_ptr<SidebarPanelDragScope> m_tuckDragScope;

    // Last values seen by the reactions.
    double m_lastSidebarWidth;
    std::optional<QString> m_lastProjectPath;
    std::optional<QString> m_lastPanePath;
    std::optional<QString> m_lastSummaryFocus;
    std::optional<qint64> m_lastEditableRevision;
    std::optional<QUuid> m_lastEditableSelection;
    bool m_lastDemoMode;
    double m_lastTopPadding;
    double m_lastBottomPadding;
};

} // namespace qm
