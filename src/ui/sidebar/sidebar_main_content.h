#pragma once

// SidebarMainContent: what an untucked panel shows: the header, the view tabs, and under
// them the tmux setup screen while the integration needs attention, else the module
// list in its scroller. SidebarVerticalContent stacks them in one column (side edges
// and floating); SidebarLandscapeContent puts the header in a column of its own beside
// the tabs and a row of module columns (bottom edge). Under the header, while one of
// the panel's files could not be written (its edge and sizes, its theme and text sizes,
// its module heights and list), a line says why: "Not saved: No space left on device".

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QStackedWidget;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class NotSavedLine;
class SidebarHeader;
class SidebarModuleList;
class SidebarModuleRegistry;
class SidebarRootState;
class SidebarViewTabs;
class TmuxSetupScreen;

class SidebarMainContent : public QWidget {
    Q_OBJECT
public:
    SidebarHeader *header() const { return m_header; }
    SidebarViewTabs *tabs() const { return m_tabs; }
    TmuxSetupScreen *setupScreen() const { return m_setupScreen; }
    QScrollArea *moduleScroller() const { return m_scroller; }
    SidebarModuleList *moduleList() const { return m_list; }
    NotSavedLine *notSavedLine() const { return m_notSaved; }
    bool showsSetupScreen() const;

protected:
    // Makes the parts; the subclass lays them out (the stack holds the setup screen and
    // the scroller).
    SidebarMainContent(SidebarRootState &root, const SidebarModuleRegistry &registry, bool landscape,
                       DesktopActions *desktop, QWidget *parent);
    QStackedWidget *stack() const { return m_stack; }
    SidebarRootState &root() const { return m_root; }

private:
    void refresh();
    void refreshNotSaved();

    SidebarRootState &m_root;
    SidebarHeader *m_header;
    SidebarViewTabs *m_tabs;
    QStackedWidget *m_stack;
    TmuxSetupScreen *m_setupScreen;
    QScrollArea *m_scroller;
    SidebarModuleList *m_list;
    NotSavedLine *m_notSaved;
};

} // namespace qm
