#pragma once

// SidebarVerticalContent: the panel's column on the side edges and while floating: the
// header, the view tabs, then the tmux setup screen or the scrolling module list. The
// module scroller keeps its vertical scroller on the panel's inner side: on the left
// for a panel at the left edge; its content always reads left to right.

#include "ui/sidebar/sidebar_main_content.h"

namespace qm {

class SidebarVerticalContent : public SidebarMainContent {
    Q_OBJECT
public:
    SidebarVerticalContent(SidebarRootState &root, const SidebarModuleRegistry &registry,
                           DesktopActions *desktop = nullptr, QWidget *parent = nullptr);
};

} // namespace qm
