#pragma once

// The Processes & Ports card: the focused project's listening ports in a grid of two
// columns (the project's own only, until "Show all") and its development processes
// with their command lines and CPU and memory use. Read-only but for the port filter,
// the panel's `showAllPorts`. The subtitle counts every port and process.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class ProcessesAndPortsModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit ProcessesAndPortsModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
