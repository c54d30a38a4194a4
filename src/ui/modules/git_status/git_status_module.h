#pragma once

// The Git Status card: the focused repository's working tree. The header's subtitle
// names the branch and the line totals (kept current also while the card is
// collapsed); the body is GitStatusBody; a right click on the card offers the branch,
// the repository and the current worktree.

#include "store/sidebar_store_field.h"
#include "ui/modules/git_status/git_status_model.h"
#include "ui/modules/module_card_services.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QMenu;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class OpenFailureLine;
class RowContextMenus;
class SidebarRootState;
struct ViewerContent;

// Where the card's actions go: the desktop and the viewer window.
using GitStatusCardServices = ModuleCardServices;

// What the card derives its model from: the store's git fields and the panel's
// `gitStatusShowAll`; nothing of them while they belong to another project.
GitStatusInputs gitStatusInputs(const SidebarRootState &root);
// `fields` and those that decide whether the git fields belong to the current project.
SidebarStoreFields gitStatusFields(SidebarStoreFields fields);

// Adds one action per item to `menu`; each copies, reveals or opens its value. A reveal
// or an open that fails says so in `failures` when there is one.
void fillGitStatusMenu(QMenu &menu, const QList<GitStatusMenuItem> &items, DesktopActions &actions,
                       OpenFailureLine *failures = nullptr);

class GitStatusModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    GitStatusModuleView(const SidebarModuleContext &context, GitStatusCardServices services);

    QWidget *buildBody() override;
    // The card's own menu: the branch, the repository and the current worktree.
    QList<GitStatusMenuItem> cardMenuItems() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshSubtitle();

    GitStatusCardServices m_services;
    RowContextMenus *m_cardMenus;
};

} // namespace qm
