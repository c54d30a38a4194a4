/*
 * Builds one module's card in the constructor and from then on keeps it in step with the store and
 * the root state through a single observation. A change there reads the collapsed state again and
 * runs refresh, which ends in layoutOverlays. The grip bar and the text-size capsule are placed by
 * hand over the section, so layoutOverlays also runs on a resize and on layout requests from the
 * section or the capsule. The menus and the collapse toggle only call the root state or the store;
 * what is shown follows from the change they cause.
 */
#include "ui/sidebar/sidebar_module_card.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/module_grip_bar.h"
#include "ui/sidebar/scoped_module_font_size_controls.h"
#include "ui/sidebar/sidebar_module_card_info.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

const QString SidebarModuleCard::removeModuleTitle = QStringLiteral("Remove Module");

SidebarModuleCard::SidebarModuleCard(SidebarModuleID module, SidebarRootState &root,
                                     const SidebarModuleRegistry &registry, QWidget *parent)
    : QWidget(parent), m_module(module), m_root(root)
{
    setObjectName(QStringLiteral("moduleCard:") + rawValue(module));
    // A module without card info falls back to its own title here and to its raw id as collapse
    // key below. The tab is read once, which is enough: of the info, only the height key depends
    // on it, and the card does not use that.
    const auto card = sidebarModuleCardInfo(module, root.values().selectedSidebarView);
    const QString title = card ? card->title : qm::title(module);
    setAccessibleName(title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SidebarSection(title, root.theme(), this);
    layout->addWidget(m_section);

    SidebarEnvironment::setMonospaceScope(this, sidebarModuleMonospaceScope(module));
    SidebarEnvironment::setSectionHeaderMenu(this, [this](QMenu &menu) { fillHeaderEditMenu(menu); });

    const QString collapseKey = card ? card->collapseKey : rawValue(module);
    m_section->setCollapseToggle([this, collapseKey] { m_root.toggleModuleCollapse(m_module, collapseKey); });
    m_section->setCollapsed(root.isModuleCollapsed(module, collapseKey));
    // The view is handed the section by reference, so the section has to exist first, and the body
    // builder is set only once there is a view for it to call.
    m_view = registry.makeView({module, root, *m_section});
    m_view->setParent(this);
    m_section->setBodyBuilder([this] { return m_view->buildBody(); });

    // Neither overlay is added to the layout, so neither takes space from the section;
    // layoutOverlays gives them their geometry.
    m_gripBar = new ModuleGripBar(root, module, this);
    m_fontControls = new ScopedModuleFontSizeControls(root, module, this);
    m_fontControls->installEventFilter(this);
    m_section->installEventFilter(this);

    m_observation = new ViewObservation(this, [this, collapseKey] {
        m_section->setCollapsed(m_root.isModuleCollapsed(m_module, collapseKey));
        refresh();
    });
    // Project, per-project setting and both offset tables are watched together, since a change in
    // one of them can give the module another text-size offset.
    SidebarStoreFields storeFields = SidebarRootState::projectPathFields();
    storeFields |= SidebarStoreFields{SidebarStoreField::ModuleFontOffsetsByProjectPath,
                                      SidebarStoreField::GlobalModuleFontOffsetsByID,
                                      SidebarStoreField::UsePerProjectModules};
    m_observation->store(root.store(), storeFields)
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::CollapsedSections, SidebarRootField::IsModuleReorderMode,
                                  SidebarRootField::ModuleScopedEditModule, SidebarRootField::DraggingModule});
    // Nothing earlier in the constructor sets the overlays' visibility or the text-size offset, so
    // the first run must happen here.
    m_observation->refreshNow();
}

SidebarModuleCard::~SidebarModuleCard() = default;

void SidebarModuleCard::setPlacement(Placement placement)
{
    // The list sets the placement at each of its refreshes, mostly to the value it already has;
    // returning early spares the card a needless refresh.
    if (placement == m_placement)
        return;
    m_placement = placement;
    refresh();
}

void SidebarModuleCard::refresh()
{
    SidebarEnvironment::setModuleFontOffset(this, double(m_root.store().moduleFontOffset(rawValue(m_module))));

    const SidebarRootValues &values = m_root.values();
    m_gripBar->setVisible(m_placement == Placement::list && values.isModuleReorderMode);
    // The capsule's rule does not look at the placement, so unlike the grip bar it is not ruled
    // out among the grouped git cards.
    m_fontControls->setVisible(m_root.shouldShowModuleFontControls(m_module));

    // Lifted while dragged.
    const bool dragged = m_placement == Placement::list && values.draggingModule == m_module;
    // The present effect is checked first, so repeated refreshes during a drag keep the same one.
    // The widget owns its effect, and setting null deletes it.
    if (dragged && !graphicsEffect()) {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(draggedOpacity);
        setGraphicsEffect(effect);
    } else if (!dragged && graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
    // Comes after the visibility changes, because the reserved strip depends on whether the
    // capsule is hidden.
    layoutOverlays();
}

void SidebarModuleCard::layoutOverlays()
{
    m_gripBar->setGeometry(0, 0, width(), gripBarHeight);
    m_fontControls->adjustSize();
    const QSize controls = m_fontControls->sizeHint();
    // The controls sit below the grip bar in a strip the card keeps free under its
    // header, so they never cover the card's own content.
    const int stripTop = m_section->y() + m_section->reservedStripTop();
    // With a strip top of 24 and a capsule 22 high, top is 30 and the strip is 30 - 24 + 22 = 28;
    // with a strip top of 40, top is 40 and the strip is just 22. The grip bar ends at 28, so the
    // two overlays do not overlap.
    const int top = std::max(stripTop, fontControlsTopInset);
    // isHidden tells the capsule's own state; isVisible would also be false while the card or the
    // list is not on screen, and the strip would be lost.
    const bool shown = !m_fontControls->isHidden();
    m_section->setReservedStripHeight(shown ? top - stripTop + controls.height() : 0);
    m_fontControls->setGeometry(width() - fontControlsTrailingInset - controls.width(), top, controls.width(),
                                controls.height());
    m_gripBar->raise();
    m_fontControls->raise();
}

bool SidebarModuleCard::eventFilter(QObject *watched, QEvent *event)
{
    // The capsule grows and shrinks with its badge and Done button, the header with the
    // theme's header size.
    if ((watched == m_fontControls || watched == m_section) && event->type() == QEvent::LayoutRequest)
        layoutOverlays();
    // The event is only watched, not consumed, so the section and the capsule still handle the
    // request themselves.
    return QWidget::eventFilter(watched, event);
}

void SidebarModuleCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

bool SidebarModuleCard::offersRemoval() const
{
    const SidebarViewMode tab = m_root.values().selectedSidebarView;
    return m_placement == Placement::list && (tab == SidebarViewMode::overview || tab == SidebarViewMode::agent)
        && includes(tab, m_module);
}

void SidebarModuleCard::fillContextMenu(QMenu &menu)
{
    if (!offersRemoval())
        return;
    QAction *remove = menu.addAction(removeModuleTitle);
    remove->setObjectName(QStringLiteral("removeModule"));
    // Only the store changes here; the list observes it and hides the card, which stays alive for
    // when the module comes back.
    connect(remove, &QAction::triggered, this, [this] { m_root.store().setModule(m_module, false); });
}

void SidebarModuleCard::fillHeaderEditMenu(QMenu &menu)
{
    // The wording is chosen each time the menu is filled, and both wordings lead to the same
    // toggle. While another module is being edited, this one still offers "Edit This Module".
    const bool editing = m_root.values().moduleScopedEditModule == m_module;
    QAction *edit = menu.addAction(editing ? QStringLiteral("Done Editing This Module")
                                           : QStringLiteral("Edit This Module"));
    edit->setObjectName(QStringLiteral("editThisModule"));
    connect(edit, &QAction::triggered, this, [this] { m_root.toggleModuleScopedEdit(m_module); });
}

void SidebarModuleCard::contextMenuEvent(QContextMenuEvent *event)
{
    const QMenu *shown = showContextMenu(*this, event->globalPos(), [this](QMenu &menu) {
        menu.setObjectName(QStringLiteral("moduleCardMenu"));
        fillContextMenu(menu);
    });
    // An ignored context menu event goes on to the parent widget, which can then offer a menu of
    // its own.
    if (!shown)
        event->ignore();
}

} // namespace qm
