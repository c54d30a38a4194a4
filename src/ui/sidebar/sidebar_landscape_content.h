#pragma once

// SidebarLandscapeContent: a bottom-edge panel's content. The header stands in a column
// of its own at the left (0.22 of the screen's visible width, within 280 to 380); 10 to
// its right the view tabs sit above the tmux setup screen or a sideways-scrolling row
// of module columns followed by the footer column (SidebarModuleList's landscape
// layout).

#include "ui/sidebar/sidebar_main_content.h"

namespace qm {

class SidebarLandscapeContent : public SidebarMainContent {
    Q_OBJECT
public:
    SidebarLandscapeContent(SidebarRootState &root, const SidebarModuleRegistry &registry,
                            DesktopActions *desktop = nullptr, QWidget *parent = nullptr);

    QWidget *headerColumn() const { return m_headerColumn; }

private:
    void refresh();

    QWidget *m_headerColumn;
};

} // namespace qm
