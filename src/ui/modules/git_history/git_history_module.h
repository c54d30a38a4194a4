#pragma once

// The Git History card: the first 30 lines of the focused repository's git log graph,
// drawn as a graph when a branch shows in them and else grouped under day headers. The
// pointer resting on a commit for half a second opens its commit popover beside the
// row (CommitHoverController loads the summary off the main thread); a click on any row
// opens the line's commit in the viewer. The subtitle names the repository's folder.

#include "base/date.h"
#include "ui/modules/git_history/commit_hover_controller.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtCore/QPointer>

#include <functional>

namespace qm {

class GitHistoryBody;
class SidebarPopover;

class GitHistoryModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    // `now` is the clock the dates are told against (the real one when empty).
    GitHistoryModuleView(const SidebarModuleContext &context, ModuleCardServices services,
                         CommitHoverController::Loader loader = {}, std::function<Date()> now = {});
    ~GitHistoryModuleView() override;

    QWidget *buildBody() override;

    CommitHoverController &hover() const { return *m_hover; }
    SidebarPopover &popover() const { return *m_popover; }

private:
    // Shows the popover at its row with the held summary, or hides it.
    void refreshPopover();

    std::function<Date()> m_now;
    CommitHoverController *m_hover;
    SidebarPopover *m_popover;
    QPointer<GitHistoryBody> m_body;
    // The summary the popover's content was built from.
    std::optional<std::optional<CommitSummary>> m_shownSummary;
};

} // namespace qm
