/*
 * Builds the row of panel buttons and drag handles and keeps it in step with the panel controller.
 * The constructor creates each widget once; arrange() puts the same widgets back into the layout
 * in the order sidebarHeaderControlOrder() gives, while refresh() sets symbols, help texts and
 * enabled states. A ViewObservation runs refresh() when the placement, the tucked edges, the nudge
 * proposal or the theme changes. Clicks go straight to the controller and leave the row's own
 * widgets untouched.
 */
#include "ui/sidebar/sidebar_header_controls.h"

#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_header_layout.h"
#include "ui/sidebar/sidebar_header_toolbar.h"
#include "ui/sidebar/sidebar_move_handle.h"
#include "ui/sidebar/sidebar_panel_controls_model.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QHBoxLayout>

namespace qm {

namespace {

using Role = ThemeColorRole;
namespace Controls = SidebarPanelControls;

} // namespace

SidebarHeaderControls::SidebarHeaderControls(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("headerControlRow"));
    setAccessibleName(QStringLiteral("Panel controls"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    SidebarPanelController &controller = root.panelController();

    m_poke = new SidebarSymbolButton(root.theme(), QSize(24, 23), 13, this);
    m_poke->setObjectName(QStringLiteral("headerPokeButton"));
    m_poke->setDisabledColor(ThemeColor{Role::text3, 0.55});
    connect(m_poke, &QAbstractButton::clicked, this, &SidebarHeaderControls::poke);
    // Connected before the observation's slot on the same signal below. Qt calls slots in the
    // order of connection, so a floating panel asks for its new proposal before the row's refresh
    // is scheduled.
    connect(m_poke, &SidebarSymbolButton::hovered, this, [this] {
        if (m_root.panelController().windowPlacement() == SidebarWindowPlacement::freeFloating)
            m_root.panelController().refreshFloatingNudgeProposal();
    });

    m_dragSpacer = new SidebarMoveHandle(controller, root.theme(), this);
    m_dragSpacer->setObjectName(QStringLiteral("titleBarDragSpacer"));
    m_dragSpacer->setFixedHeight(23);
    m_dragSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_dragSpacer->setToolTip(Controls::dragToMoveHelp());
    m_dragSpacer->setAccessibleName(Controls::dragToMoveHelp());

    m_moveHandle = new SidebarMoveHandle(controller, root.theme(), this);
    m_moveHandle->setObjectName(QStringLiteral("panelMoveHandle"));
    m_moveHandle->setFixedSize(24, 23);

    m_toolbar = new SidebarHeaderToolbar(root, this);

    m_tuck = new SidebarSymbolButton(root.theme(), QSize(23, 23), 12.5, this);
    m_tuck->setObjectName(QStringLiteral("tuckButton"));
    connect(m_tuck, &QAbstractButton::clicked, this,
            [this] { m_root.panelController().toggleTucked(m_root.edge()); });

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->signal(&controller, &SidebarPanelController::windowPlacementChanged)
        .signal(&controller, &SidebarPanelController::tuckedEdgesChanged)
        .signal(&controller, &SidebarPanelController::floatingNudgeProposalChanged)
        .theme(root.theme());
    // The trust may have come since: the pointer on the push button reads it again.
    connect(m_poke, &SidebarSymbolButton::hovered, observation, &ViewObservation::schedule);
    // Runs the first refresh at once, so the row has its layout and texts when the constructor
    // returns. It must stay last, since refresh() and arrange() use every widget made above.
    observation->refreshNow();
}

// Reads the layout rather than the members, so the result follows the edge's order. Docked on the
// right edge it gives push button, move handle, toolbar, tuck button.
QList<QWidget *> SidebarHeaderControls::shownControls() const
{
    QList<QWidget *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        // widget() is null for a stretch. isHidden() reports an explicit hide, where isVisible()
        // would also be false for every control while the window itself is not yet shown.
        QWidget *widget = m_layout->itemAt(i)->widget();
        if (widget && !widget->isHidden())
            shown.append(widget);
    }
    return shown;
}

void SidebarHeaderControls::refresh()
{
    SidebarPanelController &controller = m_root.panelController();
    const SidebarWindowPlacement placement = controller.windowPlacement();
    const bool floating = placement == SidebarWindowPlacement::freeFloating;
    // The row is laid out again just for a new placement; the other refreshes leave the layout
    // alone. The member's -1 stands for a row not arranged yet.
    if (m_arrangedPlacement != int(placement))
        arrange();

    m_moveHandle->setKind(floating ? SidebarResizeHandleKind::of(SidebarResizeHandleKind::Job::floatingMove)
                                   : SidebarResizeHandleKind::verticalRail(m_root.edge()));
    m_moveHandle->setSymbol(Controls::moveHandleSymbol(placement), floating ? 11 : 10);
    m_moveHandle->setToolTip(Controls::moveHandleHelp(placement));
    m_moveHandle->setAccessibleName(Controls::moveHandleHelp(placement));

    const bool tucked = controller.isTucked(m_root.edge());
    m_tuck->setSymbol(Controls::tuckChevronName(m_root.edge(), tucked));
    m_tuck->setToolTip(Controls::tuckButtonHelp(tucked));
    m_tuck->setAccessibleName(Controls::tuckButtonHelp(tucked));

    refreshPokeButton(floating);
}

// Lays the row out in the edge's order; the drag spacer is plain room unless floating.
void SidebarHeaderControls::arrange()
{
    const SidebarWindowPlacement placement = m_root.panelController().windowPlacement();
    m_arrangedPlacement = int(placement);
    // takeAt() hands over the layout item, which must be deleted here. The widgets are children of
    // this row, so they outlive their items and can be added again.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item; // widgets stay; spacers go
    const bool floating = placement == SidebarWindowPlacement::freeFloating;
    // Leaving the tuck button out of the floating order is not enough: it would stay a visible
    // child at its last position, so it is hidden as well.
    m_tuck->setVisible(!floating);
    m_dragSpacer->setVisible(floating);
    for (SidebarHeaderControl control : sidebarHeaderControlOrder(m_root.edge(), placement)) {
        switch (control) {
        case SidebarHeaderControl::pokeButton: m_layout->addWidget(m_poke); break;
        case SidebarHeaderControl::titleBarDragSpacer:
            m_layout->addWidget(m_dragSpacer, 1);
            // A box layout gives a hidden widget no room, so while docked a stretch beside the
            // hidden spacer takes up the width and keeps the controls at the two ends.
            if (!floating)
                m_layout->addStretch(1);
            break;
        case SidebarHeaderControl::panelMoveHandle: m_layout->addWidget(m_moveHandle); break;
        case SidebarHeaderControl::toolbarShelf: m_layout->addWidget(m_toolbar); break;
        case SidebarHeaderControl::tuckButton: m_layout->addWidget(m_tuck); break;
        }
    }
}

void SidebarHeaderControls::refreshPokeButton(bool floating)
{
    SidebarPanelController &controller = m_root.panelController();
    const bool trusted = controller.isAccessibilityTrusted();
    if (floating) {
        const auto &proposal = controller.floatingNudgeProposal();
        // A floating push needs a direction as well as the trust: trusted but without a proposal,
        // the button is still disabled. A docked panel pushes from its own edge and needs the
        // trust alone.
        m_poke->setEnabled(trusted && proposal);
        m_poke->setSymbol(Controls::floatingPokeSymbol(proposal));
        m_poke->setDisabledOpacity(0.72);
        m_poke->setToolTip(Controls::floatingPokeButtonHelpText(trusted, proposal));
        m_poke->setAccessibleName(QStringLiteral("Push nearby windows"));
        m_poke->setAccessibleDescription(m_poke->toolTip());
    } else {
        m_poke->setEnabled(trusted);
        m_poke->setSymbol(Controls::pokeSymbol(m_root.edge()));
        m_poke->setDisabledOpacity(1);
        m_poke->setToolTip(Controls::pokeHelp(trusted));
        m_poke->setAccessibleName(QStringLiteral("Push overlapping windows"));
        m_poke->setAccessibleDescription(m_poke->toolTip());
    }
}

// Reads the placement at the click instead of relying on the last refresh. While floating, a
// missing proposal is handed on as nullopt, so it is the controller that decides what a push
// without a direction does.
void SidebarHeaderControls::poke()
{
    SidebarPanelController &controller = m_root.panelController();
    if (controller.windowPlacement() == SidebarWindowPlacement::freeFloating) {
        const auto proposal = controller.floatingNudgeProposal();
        controller.nudgeFloatingWindowsOnce(proposal ? std::optional(proposal->direction) : std::nullopt);
    } else {
        controller.nudgeWindowsOnce(m_root.edge());
    }
}

} // namespace qm
