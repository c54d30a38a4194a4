#pragma once

// The Tasks card: the store's tasks, newest first, each a row that toggles it, and the
// add line: the field "Add a task" bound to the store's pending title and the "Add"
// button. Return in the field and "Add" both add the pending title (the store ignores
// one that is blank) and leave the keyboard focus in the field, through the panel's
// `taskFieldFocused`. The subtitle is the store's "<done>/<all> complete".

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class TasksModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit TasksModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
