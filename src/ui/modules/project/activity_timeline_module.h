#pragma once

// The Activity Timeline card: the store's 20 newest timeline events, newest first, each
// with its symbol, title, time of day and detail, in a resizable body (220 by default,
// 120 to 520). Read-only. The subtitle counts the shown events.

#include "ui/sidebar/sidebar_module_view.h"

namespace qm {

class ActivityTimelineModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit ActivityTimelineModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
