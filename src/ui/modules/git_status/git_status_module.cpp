/*
 * Turns the store's git fields into what the Git Status card shows outside its body: a subtitle
 * and a right-click menu. Both start from the same gathered inputs and go through the git status
 * model, so they agree on when the data belongs to the current project. One observation keeps the
 * subtitle current, and a separate set of fields decides when an open card menu is out of date.
 * The body is created on request and receives the same services as the menu.
 */
#include "ui/modules/git_status/git_status_module.h"

#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_status/git_status_body.h"
#include "ui/modules/open_failure_line.h"
#include "ui/modules/project_data_fields.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/viewer/viewer_window_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

namespace qm {

GitStatusInputs gitStatusInputs(const SidebarRootState &root)
{
    const TmuxProjectState &project = root.store().tmuxProject();
    GitStatusInputs inputs;
    inputs.showAll = root.values().gitStatusShowAll;
    // Another project's status never shows under the current header.
    if (root.store().gitDataReadiness() != ProjectDataReadiness::ready) {
        // Returning here leaves the entries, stats, branch and snapshot at their defaults; only
        // showAll, which belongs to the panel and not to a project, is already set.
        inputs.awaitingProjectData = true;
        return inputs;
    }
    inputs.entries = project.tmuxGitStatusEntries;
    inputs.diffStats = project.tmuxGitDiffStats;
    inputs.branch = project.tmuxGitBranch;
    inputs.worktreeSnapshot = project.tmuxGitWorktreeSnapshot;
    return inputs;
}

SidebarStoreFields gitStatusFields(SidebarStoreFields fields)
{
    // The owner path has to be watched beside the data: when only the owner changes, readiness can
    // change although no git field did.
    return withProjectDataOwner(fields, SidebarStoreField::TmuxGitDataProjectPath);
}

void fillGitStatusMenu(QMenu &menu, const QList<GitStatusMenuItem> &items, DesktopActions &actions,
                       OpenFailureLine *failures)
{
    for (const GitStatusMenuItem &item : items) {
        QAction *action = menu.addAction(item.title);
        // The item is copied because the caller's list may be gone when the action fires. The
        // desktop actions are held by reference and must outlive the menu. The failure line is
        // held weakly: if its card goes first, the action still runs, only without a report.
        QObject::connect(action, &QAction::triggered, &menu, [&actions, item, failures = QPointer(failures)] {
            switch (item.action) {
            case GitStatusMenuItem::Action::copy: actions.copyText(item.value); break;
            case GitStatusMenuItem::Action::reveal:
                if (failures)
                    failures->reveal(actions, item.value);
                else
                    actions.reveal(item.value);
                break;
            case GitStatusMenuItem::Action::open:
                if (failures)
                    failures->open(actions, item.value);
                else
                    actions.openWithDefaultApplication(item.value);
                break;
            }
        });
    }
}

GitStatusModuleView::GitStatusModuleView(const SidebarModuleContext &context, GitStatusCardServices services)
    : SidebarModuleView(context), m_services(std::move(services))
{
    // The subtitle stays current while the card is collapsed too.
    auto *observation = new ViewObservation(this, [this] { refreshSubtitle(); });
    observation->store(store(), gitStatusFields({SidebarStoreField::TmuxGitStatusEntries,
                                                 SidebarStoreField::TmuxGitDiffStats, SidebarStoreField::TmuxGitBranch}));
    observation->refreshNow();
    // Qt hands the card's events to eventFilter() before the card itself sees them.
    card().installEventFilter(this);

    // The card's menu names one repository, branch and worktree: it goes when the card
    // would offer other items.
    m_cardMenus = new RowContextMenus(card());
    // This set is wider than the subtitle's: the menu also depends on the worktree snapshot and
    // the root path, but not on the line totals.
    SidebarStoreFields menuFields = SidebarRootState::projectPathFields();
    menuFields |= gitStatusFields({SidebarStoreField::TmuxGitStatusEntries, SidebarStoreField::TmuxGitBranch,
                                   SidebarStoreField::TmuxGitWorktreeSnapshot, SidebarStoreField::TmuxGitRootPath});
    m_cardMenus->changes().store(store(), menuFields);
}

QWidget *GitStatusModuleView::buildBody()
{
    return new GitStatusBody(root(), heightKey().value_or(rawValue(module())), m_services);
}

void GitStatusModuleView::refreshSubtitle()
{
    GitStatusInputs inputs = gitStatusInputs(root());
    // Only the subtitle is wanted: the worktrees play no part in it.
    inputs.worktreeSnapshot.reset();
    const GitStatusModel model = gitStatusModel(inputs);
    card().setSubtitle(model.awaitingProjectData ? std::nullopt : std::optional(model.subtitle));
}

QList<GitStatusMenuItem> GitStatusModuleView::cardMenuItems() const
{
    const GitStatusModel model = gitStatusModel(gitStatusInputs(root()));
    // The root path comes straight from the store, past the readiness check in gitStatusInputs(),
    // so it needs its own guard against another project's path.
    return gitStatusCardMenu(model, model.awaitingProjectData ? std::nullopt : store().tmuxProject().tmuxGitRootPath);
}

bool GitStatusModuleView::eventFilter(QObject *watched, QEvent *event)
{
    // A right click anywhere on the card that no row took: the card's menu. With nothing
    // to offer, the module list's own menu shows instead.
    if (watched != &card() || event->type() != QEvent::ContextMenu)
        return false;
    const QList<GitStatusMenuItem> items = cardMenuItems();
    if (items.isEmpty())
        return false;
    DesktopActions &actions = *m_services.actions;
    // The menu is compared by content, not by event: if the branch changes, the recomputed items
    // differ from the copied list and the menu no longer counts as offered. A store change that
    // leaves the items equal keeps it valid.
    const auto stillOffered = [this, items] { return cardMenuItems() == items; };
    m_cardMenus->show(static_cast<QContextMenuEvent *>(event)->globalPos(), stillOffered, [&](QMenu &menu) {
        menu.setObjectName(QStringLiteral("gitStatusCardMenu"));
        fillGitStatusMenu(menu, items, actions);
    });
    // Returning true ends the event here, so the module list's menu does not open as well.
    return true;
}

} // namespace qm
