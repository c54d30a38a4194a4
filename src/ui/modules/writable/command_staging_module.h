#pragma once

// The Command Staging card: the current project's staged commands, patches, SQL and
// notes. The header counts them ("9 items", also while collapsed); the body is
// CommandStagingBody, whose "Copy" goes to the desktop's clipboard.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class DesktopActions;

class CommandStagingModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    CommandStagingModuleView(const SidebarModuleContext &context, DesktopActions &actions);

    QWidget *buildBody() override;

private:
    DesktopActions &m_actions;
};

} // namespace qm
