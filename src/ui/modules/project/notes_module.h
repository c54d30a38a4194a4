#pragma once

// The Notes card: a multi-line editor of the store's quick note, at least 60 high and
// growing with its text; every edit goes straight into the store.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class NotesModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    using SidebarModuleView::SidebarModuleView;

    QWidget *buildBody() override;
};

} // namespace qm
