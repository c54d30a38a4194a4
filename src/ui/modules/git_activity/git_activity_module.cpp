/*
 * Connects the Git Activity card to the panel's state, the application's windows and the clock.
 * The constructor sets up an observer that recomputes the header's subtitle from the store and the
 * panel's filter, while buildBody() makes the body from the same root state. Window buttons and
 * time reach the body as callbacks in GitActivityCardServices.
 */
#include "ui/modules/git_activity/git_activity_module.h"

#include "history/global_project_list.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "ui/history/history_window_controller.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_activity/git_activity_body.h"
#include "ui/modules/git_activity/project_visibility_editor.h"
#include "ui/sharecard/share_card_window_controller.h"
#include "ui/sidebar/sidebar_root_state.h"

namespace qm {

// The callbacks look up the shared controller on each call, not when the services are made, so a
// card built before the controllers exist still opens the windows once they do.
GitActivityCardServices GitActivityCardServices::standard()
{
    GitActivityCardServices services;
    services.showHistory = [] {
        if (HistoryWindowController *controller = HistoryWindowController::shared())
            controller->showHistory();
    };
    services.showShareCard = [] {
        if (ShareCardWindowController *controller = ShareCardWindowController::shared())
            controller->showShareCard();
    };
    services.now = [] { return Date::now(); };
    return services;
}

std::optional<QString> gitActivitySubtitle(const SidebarRootState &root)
{
    const GlobalActivityState &state = root.store().globalActivity();
    const QList<GlobalProjectActivitySummary> &projects = state.globalProjectActivities;
    const GlobalProjectRows visible = visibleGlobalProjectActivities(
        projects, state.hiddenGlobalProjectActivityPaths, root.values().globalProjectFilterMode);
    // Only hiding counts here, not the filter: with 4 projects, none hidden and 3 passing the
    // filter, the subtitle gets 4, 3 and false.
    const bool anyHidden = nonHiddenGlobalProjectActivities(projects, state.hiddenGlobalProjectActivityPaths).size()
                           != projects.size();
    return globalProjectActivitySubtitle(projects.size(), visible.size(), anyHidden);
}

GitActivityModuleView::GitActivityModuleView(const SidebarModuleContext &context, GitActivityCardServices services)
    : SidebarModuleView(context), m_services(std::move(services))
{
    // The subtitle stays current while the card is collapsed too.
    auto *observation = new ViewObservation(this, [this] { card().setSubtitle(gitActivitySubtitle(root())); });
    // The inputs named here must cover what gitActivitySubtitle() reads, or the subtitle goes
    // stale.
    observation
        ->store(store(), {SidebarStoreField::GlobalProjectActivities, SidebarStoreField::HiddenGlobalProjectActivityPaths})
        .fields(&root(), &SidebarRootState::changed, SidebarRootFields{SidebarRootField::GlobalProjectFilterMode});
    observation->refreshNow();
    ProjectVisibilityEditorPresenter::ensure(root(), &card());
}

QWidget *GitActivityModuleView::buildBody()
{
    return new GitActivityBody(root(), heightKey().value_or(rawValue(module())), m_services);
}

} // namespace qm
