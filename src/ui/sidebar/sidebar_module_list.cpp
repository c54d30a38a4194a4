/*
 * Decides which widgets the selected tab shows and places them in one column or, in landscape, in
 * a row of columns with the footer in the last. A change in the store, the tab or the theme runs
 * refresh, which gets the items, hides those that left, places the rest and shows them. Cards are
 * made on first need, kept in m_cards and reused across tabs, so switching tabs moves and hides
 * widgets but does not rebuild them. m_order holds what was placed last and is what the next
 * refresh compares with.
 */
#include "ui/sidebar/sidebar_module_list.h"

#include "store/dashboard_state.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/grouped_module_header.h"
#include "ui/sidebar/sidebar_landscape_column.h"
#include "ui/sidebar/sidebar_landscape_layout.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_card_info.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SidebarModuleList::SidebarModuleList(SidebarRootState &root, const SidebarModuleRegistry &registry, Layout layout,
                                     QWidget *parent)
    : QWidget(parent), m_root(root), m_registry(registry), m_layoutKind(layout)
{
    setObjectName(QStringLiteral("moduleSections"));
    if (layout == Layout::landscape) {
        m_layout = new QHBoxLayout(this);
        const int inset = SidebarLandscapeMetrics::rowInset;
        m_layout->setContentsMargins(inset, inset, inset, inset);
        m_layout->setSpacing(SidebarLandscapeMetrics::columnSpacing);
        m_layout->setAlignment(Qt::AlignLeft);
        // Keeps the columns running from the left, with the footer last, even where the
        // application's language runs from right to left.
        setLayoutDirection(Qt::LeftToRight);
        m_footerColumn = new SidebarLandscapeColumn(root.theme(), this);
        m_footerColumn->setObjectName(QStringLiteral("landscapeFooterColumn"));
        m_footerColumn->setAccessibleName(QStringLiteral("Footer"));
        m_footerColumn->setTopInset(SidebarLandscapeMetrics::footerTopInset);
        // The footer column goes in first; module columns are later inserted before it, so it
        // stays at the end of the row.
        m_layout->addWidget(m_footerColumn);
    } else {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(14, 12, 14, 20);
        // Without this a short list would be spread over the whole height instead of keeping to
        // the top.
        m_layout->setAlignment(Qt::AlignTop);
    }

    m_projectGitHeader = new GroupedModuleHeader(QStringLiteral("Project Git"), QStringLiteral("Focused repo"),
                                                 root.theme(), this);
    m_globalGitHeader = new GroupedModuleHeader(QStringLiteral("Global Git"), QStringLiteral("Cross-project activity"),
                                                root.theme(), this);
    // Children not hidden explicitly would appear together with the list, although only refresh
    // decides what the tab shows.
    m_projectGitHeader->hide();
    m_globalGitHeader->hide();

    m_emptyCard = new SidebarSection(QString(), root.theme(), this);
    m_emptyCard->setObjectName(QStringLiteral("emptyModulesCard"));
    m_emptyCard->setBodyBuilder([this] {
        m_emptyHint = new WrappedLabel;
        m_emptyHint->setObjectName(QStringLiteral("emptyModulesHint"));
        m_emptyHint->setWordWrap(true);
        setSidebarFont(m_emptyHint, SidebarFontStyle::display(11), m_root.theme());
        setSidebarTextColor(m_emptyHint, ThemeColor{ThemeColorRole::text3, 1}, m_root.theme());
        // The hint may be built after the last updateEmptyCard call, so a new label fetches its
        // text itself.
        updateEmptyCard();
        return m_emptyHint;
    });
    m_emptyCard->hide();

    // The registry may give no footer; m_footer is then not set here, and the later steps test it
    // before use. The wrapper adds the gap of 6 above and is the one item that gets placed.
    if (QWidget *footer = registry.makeFooter(root)) {
        m_footer = new QWidget(this);
        m_footer->setObjectName(QStringLiteral("footerSection"));
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(0, 6, 0, 0);
        row->addWidget(footer);
        // Made apart from the panel: what it measured there follows the panel's text
        // size now, not only after the next theme change.
        SidebarEnvironment::announceChange(footer);
    }

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields |= SidebarStoreFields{SidebarStoreField::GlobalModuleOrder, SidebarStoreField::ModulesByProjectPath,
                                 SidebarStoreField::UsePerProjectModules, SidebarStoreField::IsDemoModeEnabled};
    observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::SelectedSidebarView})
        .theme(root.theme());
    // Comes last, since refresh uses the headers, the empty card and the footer made above.
    observation->refreshNow();
}

SidebarModuleCard *SidebarModuleList::card(SidebarModuleID module) const
{
    const auto it = m_cards.find(module);
    return it == m_cards.end() ? nullptr : it->second;
}

// Makes the card on first need and keeps it in m_cards. It stays hidden until refresh has given it
// a place.
SidebarModuleCard *SidebarModuleList::cardFor(SidebarModuleID module)
{
    if (SidebarModuleCard *existing = card(module))
        return existing;
    auto *created = new SidebarModuleCard(module, m_root, m_registry, this);
    created->hide();
    m_cards[module] = created;
    return created;
}

// More than a query: it makes missing cards and sets each card's placement, so it has to run
// before the items are placed and shown.
QList<QWidget *> SidebarModuleList::itemsForSelectedView()
{
    QList<QWidget *> items;
    const SidebarViewMode tab = m_root.values().selectedSidebarView;
    if (tab == SidebarViewMode::git) {
        const auto grouped = [this](SidebarModuleID module) {
            SidebarModuleCard *c = cardFor(module);
            // A card that also stood in another tab's list is the same widget, so its placement is
            // set anew on each pass, here and in the branch below.
            c->setPlacement(SidebarModuleCard::Placement::gitGroup);
            return c;
        };
        // The groups have a fixed order; the user's module order plays no part on this tab.
        items = {m_projectGitHeader, grouped(SidebarModuleID::gitStatus), grouped(SidebarModuleID::gitHistory),
                 m_globalGitHeader, grouped(SidebarModuleID::globalGitActivity)};
    } else {
        const QList<SidebarModuleID> modules = m_root.visibleModulesForSelectedView();
        if (modules.isEmpty())
            items.append(m_emptyCard);
        for (SidebarModuleID module : modules) {
            // The compiler API and quick actions have no card.
            if (!sidebarModuleCardInfo(module, tab) || items.contains(card(module)))
                continue;
            // Each card takes a good part of the start: a quit that came meanwhile ends it.
            if (!card(module) && m_root.quitRequested())
                break;
            SidebarModuleCard *c = cardFor(module);
            c->setPlacement(SidebarModuleCard::Placement::list);
            items.append(c);
        }
    }
    if (m_footer)
        items.append(m_footer);
    return items;
}

void SidebarModuleList::updateEmptyCard()
{
    const SidebarViewMode tab = m_root.values().selectedSidebarView;
    m_emptyCard->setTitle(title(tab));
    m_emptyCard->setSubtitle(emptyViewSubtitle(tab));
    // The label is missing until the card's body has been built; the builder then calls this
    // method again.
    if (m_emptyHint)
        m_emptyHint->setText(emptyViewHint(tab));
}

QList<SidebarLandscapeColumn *> SidebarModuleList::shownColumns() const
{
    QList<SidebarLandscapeColumn *> shown;
    for (SidebarLandscapeColumn *column : m_columns) {
        // Tests the column's own hidden state, so the answer holds while the list itself is off
        // screen. The footer column is not among m_columns and so not in the result.
        if (!column->isHidden())
            shown.append(column);
    }
    return shown;
}

void SidebarModuleList::refresh()
{
    // The setting is cut to whole pixels: 9.8 gives 9.
    const int spacing = int(m_root.theme().settings().sectionSpacing);
    const QList<QWidget *> items = itemsForSelectedView();
    // Done even if the items are the same as before, since going from one empty tab to another
    // keeps the card but changes its texts.
    if (items.contains(m_emptyCard))
        updateEmptyCard();
    // From A, B, C to A, C, D only B is hidden here. This needs the old m_order, as does
    // placeInColumn, so the new order is stored only after placing.
    for (QWidget *item : std::as_const(m_order)) {
        if (!items.contains(item))
            item->hide();
    }
    if (m_layoutKind == Layout::landscape) {
        for (SidebarLandscapeColumn *column : std::as_const(m_columns))
            column->setSpacing(spacing);
        m_footerColumn->setSpacing(spacing);
        placeInColumns(items);
    } else {
        m_layout->setSpacing(spacing);
        placeInColumn(items);
    }
    m_order = items;
    for (QWidget *item : items)
        item->show();
}

// Rebuilds the layout's order by taking out old and new items and appending the new ones in turn.
// Taking a widget out of a layout neither deletes it nor changes its parent.
void SidebarModuleList::placeInColumn(const QList<QWidget *> &items)
{
    // The spacing is set before this call, so a change of that alone needs no new placing.
    if (items == m_order)
        return;
    for (QWidget *item : std::as_const(m_order))
        m_layout->removeWidget(item);
    // Cards keep their widgets; only their places in the layout change.
    for (QWidget *item : items)
        m_layout->removeWidget(item);
    for (QWidget *item : items)
        m_layout->addWidget(item);
}

// Spreads the items over the columns. There is no early return for unchanged items, because the
// panel's height or width may call for another grouping or other column widths.
void SidebarModuleList::placeInColumns(const QList<QWidget *> &items)
{
    QList<QWidget *> modules = items;
    QList<QWidget *> footer;
    // The footer was appended to the items like a module; it is taken out so that it neither
    // counts in the grouping nor lands in a module column.
    if (m_footer && modules.removeOne(m_footer))
        footer.append(m_footer);
    // Kept so that resizeEvent can tell whether a new height changes the grouping.
    m_modulesPerColumn = landscapeModulesPerColumn(m_root.panelController().bottomPanelHeight());
    // The Git tab's groups and the empty card stand in one column.
    const bool oneColumn =
        m_root.values().selectedSidebarView == SidebarViewMode::git || modules.contains(m_emptyCard);
    const QList<QList<QWidget *>> groups =
        oneColumn ? QList<QList<QWidget *>>{modules} : landscapeModuleGroups(modules, m_modulesPerColumn);

    const SidebarLandscapeColumnWidths widths = SidebarLandscapeColumnWidths::forWidth(m_root.currentSidebarWidth());
    // Columns are added when needed and not removed. With two columns and three groups, one more
    // is made, named landscapeColumn:2 but read out as "Modules column 3".
    while (m_columns.size() < groups.size()) {
        auto *column = new SidebarLandscapeColumn(m_root.theme(), this);
        column->setObjectName(QStringLiteral("landscapeColumn:%1").arg(m_columns.size()));
        column->setAccessibleName(QStringLiteral("Modules column %1").arg(m_columns.size() + 1));
        // refresh set the spacing before this column existed, so it is set again here.
        column->setSpacing(int(m_root.theme().settings().sectionSpacing));
        // The index equals the number of module columns so far, which is the place just before the
        // footer column.
        m_layout->insertWidget(int(m_columns.size()), column);
        m_columns.append(column);
    }
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        SidebarLandscapeColumn *column = m_columns.at(i);
        // Columns beyond the groups are emptied and hidden: going from three groups to one leaves
        // the second and third without items, ready for reuse.
        column->setItems(i < groups.size() ? groups.at(i) : QList<QWidget *>{});
        column->setFixedWidth(qRound(widths.module));
        column->setVisible(i < groups.size());
    }
    m_footerColumn->setItems(footer);
    m_footerColumn->setFixedWidth(qRound(widths.footer));
}

void SidebarModuleList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bottom panel's height is read, not observed: a new height regroups the cards.
    if (m_layoutKind == Layout::landscape
        && landscapeModulesPerColumn(m_root.panelController().bottomPanelHeight()) != m_modulesPerColumn)
        refresh();
}

} // namespace qm
