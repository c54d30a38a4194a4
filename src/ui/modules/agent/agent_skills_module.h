#pragma once

// The Agent Skills card: the installed skills (the first 120), each with its source
// badge and whether it has a SKILL.md. A click opens SKILL.md in the viewer, or reveals
// a folder without one; the row's menu reveals the folder or copies its path, and
// closes when another project comes into focus.

#include "ui/modules/module_card_services.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QMenu;
QT_END_NAMESPACE

namespace qm {

class AgentSkillRowPainter;
class OpenFailureLine;
class ResizableSidebarModuleContent;
class RowContextMenus;
class SidebarRowListView;
class SingleLineLabel;
struct AgentSkillEntry;

class AgentSkillsBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 220;
    static constexpr double minHeight = 120;
    static constexpr double maxHeight = 520;

    AgentSkillsBody(SidebarRootState &root, ModuleCardServices services, const QString &heightKey,
                    QWidget *parent = nullptr);

    ResizableSidebarModuleContent *resizable() const { return m_resizable; }
    QLabel *emptyStatusLabel() const { return m_emptyStatus; }
    SidebarRowListView *list() const { return m_list; }
    SingleLineLabel *statusLine() const { return m_statusLine; }
    // What a click on the row does.
    void open(int row);
    // The row's menu: "Reveal in File Manager", "Copy Path".
    void fillMenu(QMenu &menu, int row);

private:
    void refresh();
    const AgentSkillEntry *skill(int row) const;

    SidebarRootState &m_root;
    ModuleCardServices m_services;
    ResizableSidebarModuleContent *m_resizable;
    QWidget *m_content;
    QLabel *m_emptyStatus;
    SidebarRowListView *m_list;
    AgentSkillRowPainter *m_painter;
    SingleLineLabel *m_statusLine;
    OpenFailureLine *m_openFailure;
    RowContextMenus *m_menus;
};

class AgentSkillsModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    AgentSkillsModuleView(const SidebarModuleContext &context, ModuleCardServices services);

    QWidget *buildBody() override;

private:
    ModuleCardServices m_services;
};

} // namespace qm
