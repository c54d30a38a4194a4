#pragma once

// SidebarModuleCard: one module's card as a module list shows it. It holds the module's
// SidebarSection (title, collapse key and height key from the dispatcher's table) and
// the SidebarModuleView that fills it, and adds what makes the list editable:
// - the module's text-size offset, monospace scope and header edit menu, handed to the
//   card's subtree through the sidebar environment;
// - "Remove Module" in the card's context menu on the Overview and Agent tabs;
// - in reorder mode a grip bar over its top that drags the card and takes drops, and
//   the text-size capsule (also in the module's own edit mode), except on Since Last
//   Focus, which draws its own; the capsule lies in a strip that the card keeps free
//   under its header while it shows, at least 30 from the card's top;
// - a lifted look while it is being dragged.
// On the Git tab the card is placed as one of the grouped git cards: no removal, no
// grip bar, the rest as in a list.

#include "models/sidebar_module_id.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QMenu;
QT_END_NAMESPACE

namespace qm {

class ModuleGripBar;
class ScopedModuleFontSizeControls;
class SidebarModuleRegistry;
class SidebarModuleView;
class SidebarRootState;
class SidebarSection;
class ViewObservation;

class SidebarModuleCard : public QWidget {
    Q_OBJECT
public:
    enum class Placement { list, gitGroup };

    static constexpr int gripBarHeight = 28;
    static constexpr int fontControlsTopInset = 30;
    static constexpr int fontControlsTrailingInset = 8;
    static constexpr double draggedOpacity = 0.72;
    static const QString removeModuleTitle;

    SidebarModuleCard(SidebarModuleID module, SidebarRootState &root, const SidebarModuleRegistry &registry,
                      QWidget *parent = nullptr);
    ~SidebarModuleCard() override;

    SidebarModuleID module() const { return m_module; }
    SidebarSection *section() const { return m_section; }
    SidebarModuleView *view() const { return m_view; }
    ModuleGripBar *gripBar() const { return m_gripBar; }
    ScopedModuleFontSizeControls *fontControls() const { return m_fontControls; }

    Placement placement() const { return m_placement; }
    void setPlacement(Placement placement);
    // Whether the context menu offers "Remove Module" now.
    bool offersRemoval() const;
    // The items of the card's context menu.
    void fillContextMenu(QMenu &menu);
    // The header's edit menu: "Edit This Module" or "Done Editing This Module".
    void fillHeaderEditMenu(QMenu &menu);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layoutOverlays();

    const SidebarModuleID m_module;
    SidebarRootState &m_root;
    Placement m_placement = Placement::list;
    SidebarSection *m_section;
    SidebarModuleView *m_view = nullptr;
    ModuleGripBar *m_gripBar;
    ScopedModuleFontSizeControls *m_fontControls;
    ViewObservation *m_observation;
};

} // namespace qm
