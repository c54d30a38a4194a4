#pragma once

// The Environment card: the focused project's language runtimes in a grid of two
// columns, a hairline, and its environment facts (the first 35) in a list that scrolls
// past 10 rows. Read-only. The subtitle counts both and stays current while collapsed.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class EnvironmentModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit EnvironmentModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
