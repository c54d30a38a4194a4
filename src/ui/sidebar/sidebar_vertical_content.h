#pragma once

// SidebarVerticalContent: the panel's column: the header, the view tabs, then the tmux
// setup screen while the integration needs attention, else the scrolling module list.
// The module scroller keeps its vertical scroller on the panel's inner side: on the
// left for a panel at the left edge; its content always reads left to right.
//
// The header and the setup screen come with their own views: until then the header's
// place is empty and the setup screen's is a card saying so.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarModuleList;
class SidebarModuleRegistry;
class SidebarRootState;
class SidebarViewTabs;

class SidebarVerticalContent : public QWidget {
    Q_OBJECT
public:
    SidebarVerticalContent(SidebarRootState &root, const SidebarModuleRegistry &registry, QWidget *parent = nullptr);

    QWidget *headerSlot() const { return m_header; }
    SidebarViewTabs *tabs() const { return m_tabs; }
    QWidget *setupScreen() const { return m_setupScreen; }
    QScrollArea *moduleScroller() const { return m_scroller; }
    SidebarModuleList *moduleList() const { return m_list; }
    bool showsSetupScreen() const;

private:
    void refresh();

    SidebarRootState &m_root;
    QWidget *m_header;
    SidebarViewTabs *m_tabs;
    QStackedWidget *m_stack;
    QWidget *m_setupScreen;
    QScrollArea *m_scroller;
    SidebarModuleList *m_list;
};

} // namespace qm
