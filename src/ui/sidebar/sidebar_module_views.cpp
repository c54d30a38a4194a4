// Every module view of the sidebar, by module id: one line per module. An id that is
// not here draws its card with "Not available yet.".

#include "platform/gui/desktop_actions.h"
#include "ui/modules/project/activity_timeline_module.h"
#include "ui/modules/writable/agent_brief_module.h"
#include "ui/modules/writable/command_staging_module.h"
#include "ui/modules/agent/agent_config_module.h"
#include "ui/modules/agent/agent_skills_module.h"
#include "ui/modules/agent/agent_todo_module.h"
#include "ui/modules/project/dependencies_module.h"
#include "ui/modules/project/environment_module.h"
#include "ui/modules/project/file_tree_module.h"
#include "ui/modules/git_activity/git_activity_module.h"
#include "ui/modules/git_history/git_history_module.h"
#include "ui/modules/git_status/git_status_module.h"
#include "ui/modules/agent/goal_module.h"
#include "ui/modules/project/notes_module.h"
#include "ui/modules/project/processes_and_ports_module.h"
#include "ui/modules/project/recent_activity_module.h"
#include "ui/modules/sessions/sessions_module.h"
#include "ui/modules/project/sidebar_footer.h"
#include "ui/modules/since_last_focus/since_last_focus_module.h"
#include "ui/modules/project/status_module.h"
#include "ui/modules/project/tasks_module.h"
#include "ui/modules/agent/tool_call_timeline_module.h"
#include "ui/modules/agent/transcript_summary_module.h"
#include "ui/modules/writable/next_actions_module.h"
#include "ui/search/global_search_pane.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_state.h"

namespace qm {

// Fills the registry with factories only; no view is built here. The factories capture nothing, so
// one registry can serve several panels, and what a view needs from its panel comes in through the
// context when makeView runs the factory. The order of the calls has no effect on the list,
// because the entries are stored by id, but a repeated id would silently replace the earlier
// entry.
void registerSidebarModuleViews(SidebarModuleRegistry &registry)
{
    registry.registerModule(SidebarModuleID::gitStatus, [](const SidebarModuleContext &context) {
        // standard() is called inside the factory, so the services are fetched when a card's view
        // is made and not while the registry is being filled. The same holds for the other
        // factories below that pass services.
        return new GitStatusModuleView(context, GitStatusCardServices::standard());
    });
    using M = SidebarModuleID;
    using C = const SidebarModuleContext &;
    registry.registerModule(M::agentTodo, [](C c) { return new AgentTodoModuleView(c); });
    registry.registerModule(M::toolCallTimeline, [](C c) { return new ToolCallTimelineModuleView(c); });
    // This id and the next share one view class and differ only in the list of session sources
    // they pass, so a change to that class reaches both cards.
    registry.registerModule(M::claudeCode, [](C c) { return new TranscriptSummaryModuleView(c, {AgentSessionSource::claudeCode}); });
    registry.registerModule(M::codex, [](C c) { return new TranscriptSummaryModuleView(c, {AgentSessionSource::codex}); });
    registry.registerModule(M::agentSkills, [](C c) { return new AgentSkillsModuleView(c, ModuleCardServices::standard()); });
    registry.registerModule(M::agentCLISettings, [](C c) { return new AgentConfigModuleView(c, ModuleCardServices::standard()); });
    registry.registerModule(M::goal, [](C c) { return new GoalModuleView(c); });
    // The shared desktop actions are passed in here, as they are for command staging, so the view
    // gets them from its maker.
    registry.registerModule(M::agentEditableModule, [](C c) { return new AgentBriefModuleView(c, DesktopActions::shared()); });
    registry.registerModule(M::nextActions, [](C c) { return new NextActionsModuleView(c); });
    registry.registerModule(M::commandStaging, [](C c) { return new CommandStagingModuleView(c, DesktopActions::shared()); });
    // Run by the overlay host each time the search opens, not once per panel like the module
    // factories. The handlers arrive by value, so both callbacks can be moved out into the new
    // pane, which then holds them itself. The parent is the host's frame, which owns the pane
    // through the widget tree.
    registry.registerGlobalSearchPane([](SidebarStore &store, GlobalSearchPaneHandlers handlers, QWidget *parent) -> QWidget * {
        return new GlobalSearchPane(store, std::move(handlers.onSelect), std::move(handlers.onClose), parent);
    });
    registry.registerModule(M::sessions, [](C c) { return new SessionsModuleView(c); });
    registry.registerModule(M::globalGitActivity,
                            [](C c) { return new GitActivityModuleView(c, GitActivityCardServices::standard()); });
    // The viewer comes from a static of the view class itself, and is likewise asked for only when
    // the view is made.
    registry.registerModule(M::sinceLastFocus,
                            [](C c) { return new SinceLastFocusModuleView(c, SinceLastFocusModuleView::standardViewer()); });
    registry.registerModule(M::gitHistory, [](C c) { return new GitHistoryModuleView(c, ModuleCardServices::standard()); });
    registry.registerModule(M::fileTree, [](C c) { return new FileTreeModuleView(c, ModuleCardServices::standard()); });
    registry.registerModule(M::environment, [](C c) { return new EnvironmentModuleView(c); });
    registry.registerModule(M::dependencies, [](C c) { return new DependenciesModuleView(c); });
    registry.registerModule(M::processesAndPorts, [](C c) { return new ProcessesAndPortsModuleView(c); });
    registry.registerModule(M::activityTimeline, [](C c) { return new ActivityTimelineModuleView(c); });
    registry.registerModule(M::status, [](C c) { return new StatusModuleView(c); });
    registry.registerModule(M::tasks, [](C c) { return new TasksModuleView(c); });
    registry.registerModule(M::notes, [](C c) { return new NotesModuleView(c); });
    registry.registerModule(M::recentActivity, [](C c) { return new RecentActivityModuleView(c); });
    // There is a single footer slot, so registering another footer would replace this one.
    registry.registerFooter([](SidebarRootState &root) {
        // The click handler outlives this call. It captures the root state by reference, which
        // refers to the object itself and not to the parameter, so it holds for as long as the
        // root state does; the footer must not be used after that.
        return makeSidebarFooter(root.theme(), [&root] { root.showSettings(); });
    });
}

} // namespace qm
