/*
 * Builds the header's toolbar shelf once, then keeps it in step with the root state. The toggle,
 * search and edit buttons do not change their own look when clicked: they ask the root state to
 * change, and a ViewObservation answers that change by calling refresh(). refresh() reads the
 * current values afresh and restates icons, colours, texts and the cluster's visibility, so it can
 * run at any time. The button map has to be filled before the first refresh, which looks its
 * buttons up there.
 */
#include "ui/sidebar/sidebar_header_toolbar.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace qm {

namespace {

using Role = ThemeColorRole;

// The parent passed in owns the button. The symbol may be empty when refresh() chooses it, as it
// does for the lock.
SidebarSymbolButton *symbolButton(SidebarRootState &root, const QString &name, QSize frame, double size,
                                  const QString &symbol, QWidget *parent)
{
    auto *button = new SidebarSymbolButton(root.theme(), frame, size, parent);
    button->setObjectName(name);
    button->setSymbol(symbol);
    return button;
}

// The tooltip doubles as the accessible name, since an icon alone gives a screen reader nothing to
// read.
void setHelp(QWidget *button, const QString &help)
{
    button->setToolTip(help);
    button->setAccessibleName(help);
}

// The swatch dot at the palette's bottom-trailing corner: 5.5 wide, filled with the
// hover surface and ringed in blue.
void paintSwatch(QPainter &painter, const QRectF &frame, const ThemeDefinition &theme)
{
    // Both colours scale the alpha the theme gives them rather than replacing it: a hover surface
    // at 0.5 is painted at 0.475.
    QColor fill = theme.surfaceHover;
    fill.setAlphaF(float(fill.alphaF() * 0.95));
    QColor ring = theme.blue;
    ring.setAlphaF(float(ring.alphaF() * 0.75));
    // QRectF's right() is x plus width, so in a frame 23 wide at the origin the dot runs from 14.5
    // to 20, leaving 3 to the edge.
    const QRectF dot(frame.right() - 3 - 5.5, frame.bottom() - 3 - 5.5, 5.5, 5.5);
    painter.setPen(QPen(ring, 0.8));
    painter.setBrush(fill);
    painter.drawEllipse(dot);
}

// The first name is the theme now in use, the second the one a click leads to, worked out from the
// selected id in the settings. The lookup can give null, so the pointer is tested before its name
// is read.
QString themeHelp(const ThemeManager &theme)
{
    const ThemeDefinition *next = ThemeCatalog::find(ThemeCatalog::nextToolbarThemeID(theme.settings().selectedThemeID));
    return QStringLiteral("Theme: ") + theme.current().name + QStringLiteral(". Click for ") +
           (next ? next->name : QString()) + u'.';
}

} // namespace

SidebarHeaderToolbar::SidebarHeaderToolbar(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("headerToolbarShelf"));
    setAccessibleName(QStringLiteral("Toolbar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_shelfToggle = symbolButton(root, QStringLiteral("headerToolbarToggle"), QSize(25, 23), 13.5,
                                 QStringLiteral("ellipsis"), this);
    // Only the flag flips here; the toggle's colour and the cluster follow in refresh().
    connect(m_shelfToggle, &QAbstractButton::clicked, this, [this] {
        m_root.set<SidebarRootField::IsHeaderToolbarExpanded>(!m_root.values().isHeaderToolbarExpanded);
    });

    m_cluster = new QWidget(this);
    m_cluster->setObjectName(QStringLiteral("headerControlCluster"));
    m_cluster->setAccessibleName(QStringLiteral("Toolbar controls"));
    m_clusterLayout = new QHBoxLayout(m_cluster);
    m_clusterLayout->setContentsMargins(0, 0, 0, 0);
    m_clusterLayout->setSpacing(4);

    // Made without a symbol because the icon depends on the panel mode, which refresh() reads. The
    // green set next is fixed and refresh() leaves it alone.
    auto *lock = symbolButton(root, QStringLiteral("lockButton"), QSize(23, 23), 12, QString(), m_cluster);
    lock->setColor({Role::green, 1});
    connect(lock, &QAbstractButton::clicked, this, [this] { m_root.panelController().cyclePanelMode(); });

    auto *theme = symbolButton(root, QStringLiteral("themeButton"), QSize(23, 23), 12.5,
                               QStringLiteral("paintpalette.fill"), m_cluster);
    theme->setColor({Role::blue, 0.95});
    theme->setDecoration(paintSwatch);
    // Without this policy Qt does not emit customContextMenuRequested. The signal's position is
    // relative to the button, hence the mapping to global coordinates.
    theme->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(theme, &QAbstractButton::clicked, this, [this] { m_root.cycleToolbarTheme(); });
    connect(theme, &QWidget::customContextMenuRequested, this, [this, theme](const QPoint &position) {
        showContextMenu(*theme, theme->mapToGlobal(position), [this](QMenu &menu) { fillThemeMenu(menu); });
    });

    auto *search = symbolButton(root, QStringLiteral("searchButton"), QSize(23, 23), 12.5,
                                QStringLiteral("magnifyingglass"), m_cluster);
    setHelp(search, QStringLiteral("Search project context"));
    connect(search, &QAbstractButton::clicked, this, [this] {
        m_root.set<SidebarRootField::IsGlobalSearchPresented>(!m_root.values().isGlobalSearchPresented);
    });

    auto *edit = new QPushButton(m_cluster);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setFlat(true);
    // A minimum of 40 by 21 rather than a fixed size, as refresh() swaps the text between two
    // words.
    edit->setMinimumSize(30 + 2 * 5, 21);
    SidebarButtonStyle::apply(edit);
    setSidebarFont(edit, SidebarFontStyle::fixed(10, QFont::DemiBold), root.theme());
    connect(edit, &QPushButton::clicked, this, [this] { m_root.toggleModuleReorderMode(); });

    auto *settings = symbolButton(root, QStringLiteral("settingsButton"), QSize(23, 23), 13, QStringLiteral("gear"),
                                  m_cluster);
    settings->setAccessibleName(QStringLiteral("Settings"));
    connect(settings, &QAbstractButton::clicked, this, [this] { m_root.showSettings(); });

    // The map keeps base pointers, and refresh() casts them back unchecked: lock and search have
    // to stay SidebarSymbolButtons and edit a QPushButton.
    m_buttons = {{SidebarToolbarButton::lock, lock},
                 {SidebarToolbarButton::theme, theme},
                 {SidebarToolbarButton::search, search},
                 {SidebarToolbarButton::edit, edit},
                 {SidebarToolbarButton::settings, settings}};
    // The order is taken from the edge once, here; refresh() does not rearrange the buttons. A
    // button named by the order but absent from the map would make at() throw.
    for (SidebarToolbarButton which : sidebarToolbarClusterOrder(root.edge()))
        m_clusterLayout->addWidget(m_buttons.at(which));

    layout->addWidget(m_shelfToggle);
    layout->addWidget(m_cluster);

    // The sidebar widths are watched because the cluster's visibility depends on them, the panel
    // controller's signal because the lock's icon and help do. The closing refreshNow() supplies
    // what the constructor left open, such as the lock's symbol and the edit button's text.
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::LeftSidebarWidth, SidebarStoreField::RightSidebarWidth})
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::IsHeaderToolbarExpanded, SidebarRootField::IsGlobalSearchPresented,
                                  SidebarRootField::IsModuleReorderMode})
        .signal(&root.panelController(), &SidebarPanelController::appFilterEnabledChanged)
        .theme(root.theme());
    observation->refreshNow();
}

// Walks the layout instead of the map, whose order is that of the enum and not of the screen.
// Buttons are listed even while the cluster is hidden.
QList<QAbstractButton *> SidebarHeaderToolbar::clusterButtons() const
{
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < m_clusterLayout->count(); ++i) {
        if (auto *button = qobject_cast<QAbstractButton *>(m_clusterLayout->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

void SidebarHeaderToolbar::fillThemeMenu(QMenu &menu)
{
    for (const ThemeDefinition &theme : ThemeCatalog::toolbarCycleThemes()) {
        QAction *item = menu.addAction(theme.name);
        item->setObjectName(QStringLiteral("themeMenuItem:") + theme.id);
        // Copied for the lambda, which runs when the item is picked, long after the loop's
        // reference has gone.
        const QString id = theme.id;
        connect(item, &QAction::triggered, this, [this, id] { m_root.selectToolbarTheme(id); });
    }
}

void SidebarHeaderToolbar::refresh()
{
    const SidebarRootValues &values = m_root.values();
    const bool expanded = values.isHeaderToolbarExpanded;
    m_shelfToggle->setColor({expanded ? Role::green : Role::text2, 1});
    setHelp(m_shelfToggle, expanded ? QStringLiteral("Hide toolbar controls") : QStringLiteral("Show toolbar controls"));
    // The flag is only one of the conditions, so the toggle can be green while the cluster is
    // hidden for lack of width.
    m_cluster->setVisible(
        shouldShowExpandedHeaderControls(expanded, m_root.edge(), m_root.currentSidebarWidth()));

    auto *lock = static_cast<SidebarSymbolButton *>(m_buttons.at(SidebarToolbarButton::lock));
    // While the filter is on, the icon and the first half of the help describe the present mode;
    // the second half names the mode a click brings.
    const bool filter = m_root.panelController().appFilterEnabled();
    lock->setSymbol(filter ? QStringLiteral("terminal") : QStringLiteral("globe"));
    setHelp(lock, filter ? QStringLiteral("Terminal Apps: show only for selected apps. Click for Global.")
                         : QStringLiteral("Global: stay available for every app. Click for Terminal Apps."));

    setHelp(m_buttons.at(SidebarToolbarButton::theme), themeHelp(m_root.theme()));

    static_cast<SidebarSymbolButton *>(m_buttons.at(SidebarToolbarButton::search))
        ->setColor({values.isGlobalSearchPresented ? Role::green : Role::text2, 1});

    auto *edit = static_cast<QPushButton *>(m_buttons.at(SidebarToolbarButton::edit));
    // One flag drives text, help and colour together, so the button cannot read "Done" with the
    // help for starting.
    const bool reordering = values.isModuleReorderMode;
    edit->setText(reordering ? QStringLiteral("Done") : QStringLiteral("Edit"));
    setHelp(edit, reordering ? QStringLiteral("Finish module reordering") : QStringLiteral("Reorder modules"));
    setSidebarTextColor(edit, ThemeColor{reordering ? Role::green : Role::text2, 1}, m_root.theme());
}

} // namespace qm
