#pragma once

// The Recent Activity card: the store's short activity entries (tasks added and
// completed), newest first, each with its symbol, title and a subtitle of at most two
// lines, in a resizable body (180 by default, 120 to 420). An empty list leaves the
// body blank.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class RecentActivityModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    using SidebarModuleView::SidebarModuleView;

    QWidget *buildBody() override;
};

} // namespace qm
