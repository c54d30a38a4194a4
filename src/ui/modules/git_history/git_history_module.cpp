/*
 * Turns the root state's commit popover index and summary into one popover window beside the
 * matching row. A change of either field, of the body's rows or of the theme leads to
 * refreshPopover, which looks the row up afresh and then withdraws the window or presents it at
 * the row's place. The hover controller is made in the constructor because buildBody hands it to
 * the body, and the popover reports its dismissal back to it.
 */
#include "ui/modules/git_history/git_history_module.h"

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/sidebar_popover.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_history/commit_popover.h"
#include "ui/modules/git_history/git_history_body.h"
#include "ui/modules/git_history/git_history_model.h"
#include "ui/modules/git_history/git_history_rows.h"
#include "ui/modules/project_data_fields.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

namespace qm {

namespace {

// What an open popover without a summary shows: nothing, in a small frame.
QWidget *makeEmptyPopoverContent()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("commitPopoverEmpty"));
    empty->setFixedSize(2 * CommitPopover::inset, 2 * CommitPopover::inset);
    return empty;
}

} // namespace

GitHistoryModuleView::GitHistoryModuleView(const SidebarModuleContext &context, ModuleCardServices services,
                                           CommitHoverController::Loader loader, std::function<Date()> now)
    : SidebarModuleView(context), m_now(std::move(now))
{
    m_hover = new CommitHoverController(root(), std::move(services), std::move(loader), this);
    // A window of its own, beside the panel; this view deletes it.
    m_popover = new SidebarPopover(root().theme());
    m_popover->setObjectName(QStringLiteral("commitPopoverWindow"));
    connect(m_popover, &SidebarPopover::dismissed, m_hover, &CommitHoverController::popoverDismissed);

    // The repository's name, never the one of a project left behind.
    auto *subtitle = new ViewObservation(this, [this] {
        const bool ready = store().gitDataReadiness() == ProjectDataReadiness::ready;
        card().setSubtitle(gitHistorySubtitle(ready ? store().tmuxProject().tmuxGitRootPath : std::nullopt));
    });
    subtitle->store(store(), withProjectDataOwner({SidebarStoreField::TmuxGitRootPath},
                                                  SidebarStoreField::TmuxGitDataProjectPath));
    subtitle->refreshNow();

    auto *popover = new ViewObservation(this, [this] { refreshPopover(); });
    popover->fields(&root(), &SidebarRootState::changed,
                    SidebarRootFields{SidebarRootField::CommitPopoverIndex, SidebarRootField::CommitSummary});
    // The popover's colours and fonts are read when it is built: a new theme builds it again.
    auto *theme = new ViewObservation(this, [this] {
        // With a summary held, forgetting the built one makes the comparison in refreshPopover
        // fail, so the same commit gets new content.
        m_shownSummary.reset();
        refreshPopover();
    });
    theme->theme(root().theme());
}

GitHistoryModuleView::~GitHistoryModuleView()
{
    delete m_popover;
}

QWidget *GitHistoryModuleView::buildBody()
{
    auto *body = new GitHistoryBody(root(), heightKey().value_or(rawValue(module())), *m_hover, m_now);
    // Held in a QPointer, so a refresh before the body is built or after it is deleted finds null.
    m_body = body;
    // New rows need not touch either observed root field, yet the popover's row may have moved or
    // gone.
    connect(body, &GitHistoryBody::rowsChanged, this, [this] { refreshPopover(); });
    return body;
}

void GitHistoryModuleView::refreshPopover()
{
    const std::optional<qint64> index = root().values().commitPopoverIndex;
    // No index, no body and no row all come to null here and close the popover, as does a row that
    // is hidden itself or through a parent.
    GitHistoryCommitRow *row = index && m_body ? m_body->row(*index) : nullptr;
    if (!row || !row->isVisible()) {
        m_popover->withdraw();
        return;
    }
    const std::optional<CommitSummary> &summary = root().values().commitSummary;
    // While the same commit stays shown, its content is kept and only the position is renewed.
    if (m_shownSummary != summary || !m_popover->content()) {
        m_popover->setContent(summary ? new CommitPopover(*summary, m_hover->services().actions, root().theme())
                                      : makeEmptyPopoverContent());
        m_shownSummary = summary;
    }
    // The popover is a window of its own, so it needs the row's rectangle in screen coordinates,
    // mapped anew at each refresh.
    m_popover->present(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()));
}

} // namespace qm
