#pragma once

// The Dependencies card: the first 50 dependencies the probes found declared in the
// focused project's manifests, one line each (ecosystem badge, name, version), in a
// list that scrolls past 10 rows. Read-only. The subtitle counts the shown entries.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class DependenciesModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit DependenciesModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
