/*
 * Keeps one panel's shared view state in step with the store, the theme, the collapse state and
 * the tmux status. Signals from those objects arrive in the connections made by installReactions,
 * where derived values are compared with the last ones seen, and the differences are passed on to
 * the panel controller or to set(), which announces them to the views. User actions take the
 * opposite path, through the public methods to the store, theme or controller. The constructor
 * records the starting values before it connects anything, so a reaction needs a real difference
 * to run.
 */
#include "ui/sidebar/sidebar_root_state.h"

#include "base/timer_scheduler.h"
#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/focus_tracking_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "tmux/shared_tmux_integration_status.h"
#include "ui/kit/module_height_rules.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/sidebar_panel_drag_scope.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/sidebar/sidebar_collapse_state.h"
#include "ui/sidebar/sidebar_panel_controls_model.h"
#include "ui/sidebar/tmux_integration_setup.h"
#include "ui/sidebar/tmux_setup_screen_rule.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"
#include "writable/agent_editable_module_store.h"

#include <cmath>

namespace qm {

namespace {

using Field = SidebarStoreField;

// The fields the current project path is derived from.
const SidebarStoreFields kProjectPathFields{
    Field::IsCodexFrontmost,         Field::CodexFocusedWindow,  Field::IsClaudeDesktopFrontmost,
    Field::ClaudeDesktopFocusedWindow, Field::IsT3CodeFrontmost, Field::T3CodeFocusedWindow,
    Field::TmuxProjectRootPath,      Field::TmuxGitRootPath,     Field::TmuxFocusedPane,
};

// Empty when no pane has the focus, which differs from a pane whose path is an empty string.
std::optional<QString> panePath(const SidebarStore &store)
{
    const auto &pane = store.tmuxProject().tmuxFocusedPane;
    return pane ? std::optional(pane->currentPath) : std::nullopt;
}

// No summary and a summary without an identifier both give an empty result, so going from one to
// the other does not count as a new focus.
std::optional<QString> summaryFocus(const SidebarStore &store)
{
    const auto &summary = store.focusTracking().sinceLastFocusSummary;
    return summary ? summary->focusIdentifier : std::nullopt;
}

std::optional<qint64> editableRevision(const SidebarStore &store)
{
    const auto &record = store.agentEditableModuleRecord();
    return record ? std::optional(record->revision) : std::nullopt;
}

// The bottom edge has no paddings of its own. Its result stays 0, so theme changes do not lay the
// panel out again on its account.
double topPadding(const ThemeManager &theme, SidebarEdge edge)
{
    switch (edge) {
    case SidebarEdge::left: return theme.settings().leftTopEdgePadding;
    case SidebarEdge::right: return theme.settings().rightTopEdgePadding;
    case SidebarEdge::bottom: return 0;
    }
    return 0;
}

double bottomPadding(const ThemeManager &theme, SidebarEdge edge)
{
    switch (edge) {
    case SidebarEdge::left: return theme.settings().leftBottomEdgePadding;
    case SidebarEdge::right: return theme.settings().rightBottomEdgePadding;
    case SidebarEdge::bottom: return 0;
    }
    return 0;
}

} // namespace

const SidebarStoreFields &SidebarRootState::projectPathFields()
{
    return kProjectPathFields;
}

std::function<bool()> SidebarRootState::whileProjectInFocus() const
{
    // The project is copied now, while the store is held by reference and must outlive the
    // returned function. With no project at either time the two empty paths are equal, and the
    // answer is true.
    return [&store = m_store, project = m_store.currentProjectPath()] { return store.currentProjectPath() == project; };
}

// Members are initialised in the order the header declares them, so that order matters. m_collapse
// comes before m_dependencies and reads the parameter before it is moved from; the later members
// read m_dependencies instead. The scheduler must be settled before the ticker that takes a
// reference to it. Objects passed in stay owned by the caller, while missing ones are created here
// or, for the collapse state, taken from the shared instance.
SidebarRootState::SidebarRootState(SidebarStore &store, SidebarPanelController &panelController, SidebarEdge edge,
                                   ThemeManager &theme, Dependencies dependencies, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_panelController(panelController),
      m_edge(edge),
      m_theme(theme),
      m_collapse(dependencies.collapseState ? dependencies.collapseState : &SidebarCollapseState::shared()),
      m_dependencies(std::move(dependencies)),
      m_ownScheduler(m_dependencies.scheduler ? nullptr : std::make_unique<TimerScheduler>()),
      m_scheduler(m_dependencies.scheduler ? m_dependencies.scheduler : m_ownScheduler.get()),
      m_relativeTimeTicker(std::make_unique<RelativeTimeTicker>(*m_scheduler)),
      m_ownTmuxStatus(m_dependencies.tmuxIntegrationStatus ? nullptr : std::make_unique<SharedTmuxIntegrationStatus>()),
      m_tmuxStatus(m_dependencies.tmuxIntegrationStatus ? m_dependencies.tmuxIntegrationStatus : m_ownTmuxStatus.get()),
      m_lastSidebarWidth(store.sidebarWidth(edge)),
      m_lastProjectPath(store.currentProjectPath()),
      m_lastPanePath(panePath(store)),
      m_lastSummaryFocus(summaryFocus(store)),
      m_lastEditableRevision(editableRevision(store)),
      m_lastEditableSelection(store.selectedAgentEditableModuleID()),
      m_lastDemoMode(store.dashboard().isDemoModeEnabled),
      m_lastTopPadding(topPadding(theme, edge)),
      m_lastBottomPadding(bottomPadding(theme, edge))
{
    m_tmuxSetup = std::make_unique<TmuxIntegrationSetup>(
        *this, *m_tmuxStatus, TmuxIntegrationSetup::Operations{m_dependencies.detectTmuxStatus, m_dependencies.installTmuxIntegration,
                                                m_dependencies.uninstallTmuxIntegration});
    // Filling in the default once lets the refresh method call the function without testing it.
    // The lambda holds this object's pointer, which is sound because the function is stored in the
    // object itself.
    if (!m_dependencies.refreshGlobalGitActivity) {
        m_dependencies.refreshGlobalGitActivity = [this](const GlobalGitActivityDateRange &range, const QString &label,
                                                         bool forceRefresh) {
            m_store.refreshGlobalGitActivity(range, label, forceRefresh, GlobalGitActivityRefreshSource::manual);
        };
    }
    installReactions();
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
SidebarRootState::~SidebarRootState() = default;

// The connections use this object as their context, so Qt drops them when it is destroyed.
void SidebarRootState::installReactions()
{
    connect(&m_store, &SidebarStore::changed, this, &SidebarRootState::storeDidChange);
    // Listening to its own signal covers a tab change from whatever caller. Since set() is silent
    // for an equal value, a click on the tab already selected does not come through here;
    // selectView handles that case.
    connect(this, &SidebarRootState::changed, this, [this](SidebarRootFields fields) {
        const SidebarViewMode tab = m_values.selectedSidebarView;
        if (fields.contains(SidebarRootField::SelectedSidebarView)
            && (tab == SidebarViewMode::git || tab == SidebarViewMode::global))
            refreshGlobalGitActivityForSelectedRange(true);
    });
    connect(m_collapse, &SidebarCollapseState::sectionsChanged, this,
            [this] { emit changed({SidebarRootField::CollapsedSections}); });
    connect(m_collapse, &SidebarCollapseState::subheadingsChanged, this,
            [this] { emit changed({SidebarRootField::CollapsedSubheadings}); });
    // Both fields are announced together because this handler does not work out which of the two
    // changed.
    connect(m_tmuxStatus, &SharedTmuxIntegrationStatus::changed, this, [this] {
        emit changed({SidebarRootField::TmuxIntegrationStatus, SidebarRootField::HasLoadedTmuxIntegrationStatus});
    });
    // Also for a status the Settings window found: the panel shows its setup screen for
    // it all the same.
    connect(m_tmuxStatus, &SharedTmuxIntegrationStatus::applied, this, [this](const TmuxIntegrationStatus &status) {
        if (tmuxIntegrationNeedsAttention(status))
            m_store.clearTmuxContextForSetupState();
    });
    connect(&m_theme, &ThemeManager::changed, this, [this] {
        const double top = topPadding(m_theme, m_edge);
        const double bottom = bottomPadding(m_theme, m_edge);
        // The theme's signal also arrives here when neither padding differs, and then no new
        // layout is needed. Exact comparison works because the numbers are copied from the
        // settings, not calculated.
        if (top == m_lastTopPadding && bottom == m_lastBottomPadding)
            return;
        // Stored before the layout, so a theme signal raised during refreshFrame would find equal
        // values and stop above.
        m_lastTopPadding = top;
        m_lastBottomPadding = bottom;
        m_panelController.refreshFrame();
    });
}

// The announced fields only choose which values to look at again; each block then compares with
// its last seen value and acts on a difference. The blocks are independent, so one announcement
// can run several of them. A new derived value needs its own last seen member, initialised in the
// constructor.
void SidebarRootState::storeDidChange(const SidebarStoreFields &fields)
{
    // The bottom panel takes its width from the screen, so the stored side widths do not concern
    // it.
    if (m_edge != SidebarEdge::bottom
        && fields.intersects({Field::LeftSidebarWidth, Field::RightSidebarWidth})) {
        const double width = m_store.sidebarWidth(m_edge);
        if (width != m_lastSidebarWidth) {
            m_lastSidebarWidth = width;
            // Leaves a panel alone that already has about this width. With the panel at 360, a
            // stored 360.4 is remembered but not applied, while 361 resizes it.
            if (std::abs(m_panelController.panelWidth(m_edge) - width) > 0.5)
                m_panelController.applySidebarWidth(width, m_edge);
        }
    }

    // Several of these fields can change while the path stays the same, for instance on a move to
    // another pane of the same project, so the path itself decides.
    if (fields.intersects(kProjectPathFields)) {
        const std::optional<QString> path = m_store.currentProjectPath();
        if (path != m_lastProjectPath) {
            // Stored before the steps below: if one of them makes the store announce a change in
            // turn, the path compares equal and the block does not run again.
            m_lastProjectPath = path;
            // The store re-reads the writable modules itself when the focus moves.
            syncAgentEditableModuleDraft();
            set<SidebarRootField::HeaderShowsFullPath>(false);
            set<SidebarRootField::SelectedSinceLastFocusPopover>(std::nullopt);
            // Raising the counter gives a new value on each project change, so the field differs
            // from before even on a return to an earlier project.
            m_store.update<Field::TmuxFileTreeRefreshToken>([](qint64 &token) { ++token; });
        }
    }

    // A move from a project's root to a folder inside it can leave the project path as it is, so
    // the pane's folder is tracked separately. When both change at once, the second reset finds
    // the flag already false and announces nothing.
    if (fields.contains(Field::TmuxFocusedPane)) {
        const std::optional<QString> path = panePath(m_store);
        if (path != m_lastPanePath) {
            m_lastPanePath = path;
            set<SidebarRootField::HeaderShowsFullPath>(false);
        }
    }

    if (fields.contains(Field::SinceLastFocusSummary)) {
        // Only the identifier counts: other content of the summary may be renewed while its
        // popover stays open.
        const std::optional<QString> focus = summaryFocus(m_store);
        if (focus != m_lastSummaryFocus) {
            m_lastSummaryFocus = focus;
            set<SidebarRootField::SelectedSinceLastFocusPopover>(std::nullopt);
        }
    }

    if (fields.intersects({Field::AgentEditableModuleRecord, Field::SelectedAgentEditableModuleID})) {
        const std::optional<qint64> revision = editableRevision(m_store);
        const std::optional<QUuid> selection = m_store.selectedAgentEditableModuleID();
        // Both parts are needed. Two modules may each be at revision 3, and then only the
        // selection shows the switch. An announcement with neither changed must not copy the
        // record again, as that would replace text being edited in the drafts.
        if (revision != m_lastEditableRevision || selection != m_lastEditableSelection) {
            m_lastEditableRevision = revision;
            m_lastEditableSelection = selection;
            syncAgentEditableModuleDraft();
        }
    }

    if (fields.contains(Field::IsDemoModeEnabled)) {
        const bool demo = m_store.dashboard().isDemoModeEnabled;
        if (demo != m_lastDemoMode) {
            m_lastDemoMode = demo;
            // Switching demo mode off is only remembered; the selected tab and the expanded
            // sections stay as they are.
            if (demo) {
                set<SidebarRootField::SelectedSidebarView>(SidebarViewMode::overview);
                m_collapse->expandAllWithoutSaving();
            }
        }
    }
}

void SidebarRootState::didAppear()
{
    m_collapse->loadIfNeeded();
    // Comes before the copy into the drafts, so that the drafts start from the record as it stands
    // after the re-read.
    m_store.agentEditableModules().refreshAgentEditableModuleCurrentProjectFromDiskIfNeeded();
    syncAgentEditableModuleDraft();
    refreshTmuxIntegrationStatus();
    m_panelController.refreshFloatingNudgeProposal();
}

// --- Tabs ---

void SidebarRootState::selectView(SidebarViewMode mode)
{
    // A newly selected Git or Global tab refreshes through the change's reaction; the
    // one already selected through the click alone.
    if (mode == m_values.selectedSidebarView && (mode == SidebarViewMode::git || mode == SidebarViewMode::global))
        refreshGlobalGitActivityForSelectedRange(true);
    // Does nothing when the tab is unchanged, so the refresh above and the one in the signal's
    // reaction cannot both run for one click.
    set<SidebarRootField::SelectedSidebarView>(mode);
}

QList<SidebarModuleID> SidebarRootState::visibleModulesForSelectedView() const
{
    return visibleModules(m_values.selectedSidebarView, m_store.enabledModulesForCurrentProject(),
                          m_store.dashboard().isDemoModeEnabled);
}

bool SidebarRootState::shouldShowTmuxSetupScreen() const
{
    // The qm:: is required: inside the class the plain name finds this method, which hides the
    // free function holding the rule.
    return qm::shouldShowTmuxSetupScreen(m_store.dashboard().isDemoModeEnabled, m_values.selectedSidebarView,
                                         m_store.desktopFocus().isCodexFrontmost,
                                         m_tmuxStatus->hasLoaded(), m_tmuxStatus->status());
}

// --- Collapse ---

bool SidebarRootState::isModuleCollapsed(SidebarModuleID, const QString &key) const
{
    // The key alone identifies a section; the module argument plays no part here or in
    // toggleModuleCollapse.
    return m_collapse->isSectionCollapsed(key);
}

void SidebarRootState::toggleModuleCollapse(SidebarModuleID, const QString &key)
{
    // The result is the state before the toggle, so true means the section has just been expanded.
    // Collapsing it asks for no refresh.
    const bool wasCollapsed = m_collapse->toggleSection(key);
    if (wasCollapsed && key == QStringLiteral("globalGitActivity"))
        refreshGlobalGitActivityForSelectedRange(true);
}

bool SidebarRootState::isSubheadingCollapsed(const QString &key) const
{
    return m_collapse->isSubheadingCollapsed(key);
}

void SidebarRootState::toggleSubheading(const QString &key)
{
    m_collapse->toggleSubheading(key);
}

// --- Edit modes ---

bool SidebarRootState::shouldShowModuleFontControls(SidebarModuleID module) const
{
    // Since Last Focus can still be in edit mode by the test below; it is just not given font
    // controls.
    return module != SidebarModuleID::sinceLastFocus && isEditingModuleFontControls(module);
}

bool SidebarRootState::isEditingModuleFontControls(SidebarModuleID module) const
{
    // An empty moduleScopedEditModule is unequal to every module, so outside both modes this is
    // false.
    return m_values.isModuleReorderMode || m_values.moduleScopedEditModule == module;
}

void SidebarRootState::toggleModuleReorderMode()
{
    const bool reordering = !m_values.isModuleReorderMode;
    set<SidebarRootField::IsModuleReorderMode>(reordering);
    // Without this, a module that was being dragged when the mode ended would remain marked as
    // dragged.
    if (!reordering)
        set<SidebarRootField::DraggingModule>(std::nullopt);
    set<SidebarRootField::ModuleScopedEditModule>(std::nullopt);
}

void SidebarRootState::toggleModuleScopedEdit(SidebarModuleID module)
{
    // One optional holds the module, so entering this mode for a second module takes the first one
    // out of it. Reorder mode is left untouched.
    if (m_values.moduleScopedEditModule == module)
        set<SidebarRootField::ModuleScopedEditModule>(std::nullopt);
    else
        set<SidebarRootField::ModuleScopedEditModule>(module);
}

// --- Sizes ---

double SidebarRootState::currentSidebarWidth() const
{
    if (m_edge == SidebarEdge::bottom) {
        const auto screen = m_panelController.pinnedScreen();
        // Without a pinned screen the width is 0, and callers must be ready for that.
        return screen ? screen->visibleFrame.width() : 0;
    }
    return m_store.sidebarWidth(m_edge);
}

bool SidebarRootState::isCompactWidth() const
{
    // 359 is compact and 360 is not. The bottom edge is ruled out first, so a narrow or absent
    // screen does not make it compact.
    return m_edge != SidebarEdge::bottom && currentSidebarWidth() < 360;
}

double SidebarRootState::usableScreenHeight() const
{
    const auto screen = m_panelController.pinnedScreen();
    const double visible = screen ? screen->visibleFrame.height() : 0;
    if (m_edge == SidebarEdge::bottom)
        return visible;
    // For example, 900 visible with paddings of 20 and 10 gives 870. The three module heights
    // below are worked out from this value on each call, so they follow the current screen and
    // theme.
    return visible - topPadding(m_theme, m_edge) - bottomPadding(m_theme, m_edge);
}

double SidebarRootState::maxTallModuleHeight() const
{
    return ModuleHeightRules::maxTallModuleHeight(usableScreenHeight());
}

double SidebarRootState::defaultFileTreeHeight() const
{
    return ModuleHeightRules::defaultFileTreeHeight(usableScreenHeight());
}

double SidebarRootState::defaultOverviewFileTreeHeight() const
{
    return ModuleHeightRules::defaultOverviewFileTreeHeight(usableScreenHeight());
}

// --- Background refreshes ---

void SidebarRootState::refreshGlobalGitActivityForSelectedRange(bool forceRefresh)
{
    const GlobalProjectDateRange range = m_values.globalProjectDateRange;
    // The time is read on each call and the range is turned into dates from it, so a refresh made
    // the next day does not reuse yesterday's dates.
    const QDateTime now = m_dependencies.now ? m_dependencies.now() : QDateTime::currentDateTime();
    m_dependencies.refreshGlobalGitActivity(gitDateRange(range, now), dateRangeLabel(range), forceRefresh);
}

const TmuxIntegrationStatus &SidebarRootState::tmuxIntegrationStatus() const
{
    return m_tmuxStatus->status();
}

bool SidebarRootState::hasLoadedTmuxIntegrationStatus() const
{
    return m_tmuxStatus->hasLoaded();
}

void SidebarRootState::refreshTmuxIntegrationStatus()
{
    m_tmuxSetup->refresh();
}

void SidebarRootState::runTmuxIntegrationAction(TmuxIntegrationAction action)
{
    m_tmuxSetup->run(action);
}

void SidebarRootState::verifyTmuxIntegration()
{
    m_tmuxSetup->verify();
}

// --- Toolbar ---

void SidebarRootState::cycleToolbarTheme()
{
    showThemeChangedToast(m_theme.cycleToolbarTheme());
}

void SidebarRootState::selectToolbarTheme(const QString &themeID)
{
    m_theme.setSelectedThemeID(themeID);
    // An ID that is not in the catalog gives null, and the toast then shows the ID itself.
    const ThemeDefinition *theme = ThemeCatalog::find(themeID);
    showThemeChangedToast(theme ? theme->name : themeID);
}

void SidebarRootState::showThemeChangedToast(const QString &themeName)
{
    // Marks this toast as the current one. With toasts at 0 and 1000 ms, the first hide at 1400 ms
    // finds the second token and leaves the text; the second hide clears it at 2400 ms.
    const QUuid token = QUuid::createUuid();
    set<SidebarRootField::ThemeChangeMessageID>(token);
    set<SidebarRootField::ThemeChangeMessage>(QStringLiteral("Theme Changed To: ") + themeName);
    // Every toast schedules its own hide; only the latest toast's hide finds its token.
    m_scheduler->callAfter(std::chrono::milliseconds(1400), [self = QPointer(this), token] {
        // A scheduler passed in by the caller may outlive this object, so the guarded pointer is
        // tested before the token is read.
        if (self && self->m_values.themeChangeMessageID == token)
            self->set<SidebarRootField::ThemeChangeMessage>(std::nullopt);
    });
}

void SidebarRootState::showSettings() const
{
    if (m_dependencies.showSettings) {
        m_dependencies.showSettings();
        return;
    }
    // Nothing before the application made its controller.
    if (SettingsWindowController *settings = SettingsWindowController::shared())
        settings->showSettings(SettingsPage::general);
}

// --- Tuck tab ---

bool SidebarRootState::isAccessibilityTrusted() const
{
    return m_panelController.isAccessibilityTrusted();
}

double SidebarRootState::currentTuckDragAvailableHeight() const
{
    const auto screen = m_panelController.pinnedScreen();
    // With no pinned screen this is 0, and the calculation below then returns its minimum of 1.
    const double visible = screen ? screen->visibleFrame.height() : 0;
    return SidebarPanelControls::tuckDragAvailableHeight(visible, topPadding(m_theme, m_edge),
                                                         bottomPadding(m_theme, m_edge));
}

void SidebarRootState::dragTuckTab(double translation)
{
    if (m_edge == SidebarEdge::bottom)
        return;
    // The translation counts from the start of the drag, so the starting fraction is fixed on the
    // first call and reused. From 0.5 over a height of 400, translations of 40 and then 100 give
    // 0.6 and 0.75; adding to the current fraction each time would give 0.85.
    const double start = m_values.tuckDragStartFraction.value_or(m_panelController.tuckTabVerticalFraction());
    set<SidebarRootField::TuckDragStartFraction>(start);
    // One scope is made per drag, before the first new fraction is set, and kept until
    // endTuckTabDrag. Making one per movement would split the drag into many.
    if (!m_tuckDragScope)
        m_tuckDragScope = std::make_unique<SidebarPanelDragScope>(m_panelController);
    m_panelController.setTuckTabVerticalFraction(
        SidebarPanelControls::draggedTuckFraction(start, translation, currentTuckDragAvailableHeight()));
}

void SidebarRootState::endTuckTabDrag()
{
    // Clearing the start makes the next drag begin from the controller's fraction at that time.
    // Both steps do nothing when no drag is under way, so a call at the bottom edge is harmless.
    set<SidebarRootField::TuckDragStartFraction>(std::nullopt);
    m_tuckDragScope.reset();
}

void SidebarRootState::syncAgentEditableModuleDraft()
{
    // Without a selected record both drafts become empty. Whatever the drafts held is replaced,
    // which is why storeDidChange calls this only after a real difference.
    const auto &record = m_store.agentEditableModuleRecord();
    set<SidebarRootField::AgentEditableModuleDraft>(record ? record->content : QString());
    set<SidebarRootField::AgentEditableModuleNameDraft>(record ? record->name : QString());
}

} // namespace qm
