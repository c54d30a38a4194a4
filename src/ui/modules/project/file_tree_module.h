#pragma once

// The Files card: the focused project's file tree as one indented list whose
// directories expand and collapse in place (the store keeps the expanded set). A click
// on a file of a readable type opens it in the viewer; a right click offers "Reveal in
// File Manager", "Copy Path" and, for files, "Open in default application". "Refresh"
// asks the tmux monitor for a fresh tree. The body keeps a height of its own in the
// Files tab ("fileTree.files") and elsewhere ("fileTree.overview"). The subtitle counts
// the whole tree. A tree read for another project than the current one is not shown:
// the card has no subtitle and an empty body until the current project's arrives.

#include "ui/modules/module_card_services.h"
#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class FileTreeModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    FileTreeModuleView(const SidebarModuleContext &context, ModuleCardServices services);

    QWidget *buildBody() override;

private:
    ModuleCardServices m_services;
};

} // namespace qm
