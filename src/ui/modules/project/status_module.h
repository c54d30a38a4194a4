#pragma once

// The Status card: the store's status tiles in a grid of two columns, filled row by
// row, in a resizable body (180 by default, 120 to 360).

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class StatusModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    using SidebarModuleView::SidebarModuleView;

    QWidget *buildBody() override;
};

} // namespace qm
