#pragma once

// The Next Actions card: the current project's checklist. The header counts the open
// items ("3 open", also while collapsed); the body is NextActionsBody.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class NextActionsModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit NextActionsModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
