#include "ui/sidebar/sidebar_module_list.h"

#include "store/dashboard_state.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/grouped_module_header.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_card_spec.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SidebarModuleList::SidebarModuleList(SidebarRootState &root, const SidebarModuleRegistry &registry, QWidget *parent)
    : QWidget(parent), m_root(root), m_registry(registry)
{
    setObjectName(QStringLiteral("moduleSections"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 12, 14, 20);
    m_layout->setAlignment(Qt::AlignTop);

    m_projectGitHeader = new GroupedModuleHeader(QStringLiteral("Project Git"), QStringLiteral("Focused repo"),
                                                 root.theme(), this);
    m_globalGitHeader = new GroupedModuleHeader(QStringLiteral("Global Git"), QStringLiteral("Cross-project activity"),
                                                root.theme(), this);
    m_projectGitHeader->hide();
    m_globalGitHeader->hide();

    m_emptyCard = new SidebarSection(QString(), root.theme(), this);
    m_emptyCard->setObjectName(QStringLiteral("emptyModulesCard"));
    m_emptyCard->setBodyBuilder([this] {
        m_emptyHint = new QLabel;
        m_emptyHint->setObjectName(QStringLiteral("emptyModulesHint"));
        m_emptyHint->setWordWrap(true);
        setSidebarFont(m_emptyHint, SidebarFontSpec::display(11), m_root.theme());
        setSidebarTextColor(m_emptyHint, ThemeColor{ThemeColorRole::text3, 1}, m_root.theme());
        updateEmptyCard();
        return m_emptyHint;
    });
    m_emptyCard->hide();

    if (QWidget *footer = registry.makeFooter(root)) {
        m_footer = new QWidget(this);
        m_footer->setObjectName(QStringLiteral("footerSection"));
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(0, 6, 0, 0);
        row->addWidget(footer);
    }

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields |= SidebarStoreFields{SidebarStoreField::GlobalModuleOrder, SidebarStoreField::ModulesByProjectPath,
                                 SidebarStoreField::UsePerProjectModules, SidebarStoreField::IsDemoModeEnabled};
    observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::SelectedSidebarView})
        .theme(root.theme());
    observation->refreshNow();
}

SidebarModuleCard *SidebarModuleList::card(SidebarModuleID module) const
{
    const auto it = m_cards.find(module);
    return it == m_cards.end() ? nullptr : it->second;
}

SidebarModuleCard *SidebarModuleList::cardFor(SidebarModuleID module)
{
    if (SidebarModuleCard *existing = card(module))
        return existing;
    auto *created = new SidebarModuleCard(module, m_root, m_registry, this);
    created->hide();
    m_cards[module] = created;
    return created;
}

QList<QWidget *> SidebarModuleList::itemsForSelectedView()
{
    QList<QWidget *> items;
    const SidebarViewMode tab = m_root.values().selectedSidebarView;
    if (tab == SidebarViewMode::git) {
        const auto grouped = [this](SidebarModuleID module) {
            SidebarModuleCard *c = cardFor(module);
            c->setPlacement(SidebarModuleCard::Placement::gitGroup);
            return c;
        };
        items = {m_projectGitHeader, grouped(SidebarModuleID::gitStatus), grouped(SidebarModuleID::gitHistory),
                 m_globalGitHeader, grouped(SidebarModuleID::globalGitActivity)};
    } else {
        const QList<SidebarModuleID> modules = m_root.visibleModulesForSelectedView();
        if (modules.isEmpty())
            items.append(m_emptyCard);
        for (SidebarModuleID module : modules) {
            // The compiler API and quick actions have no card.
            if (!sidebarModuleCardSpec(module, tab) || items.contains(card(module)))
                continue;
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
    if (m_emptyHint)
        m_emptyHint->setText(emptyViewHint(tab));
}

void SidebarModuleList::refresh()
{
    m_layout->setSpacing(int(m_root.theme().settings().sectionSpacing));
    const QList<QWidget *> items = itemsForSelectedView();
    if (items.contains(m_emptyCard))
        updateEmptyCard();
    if (items != m_order) {
        for (QWidget *item : std::as_const(m_order)) {
            if (!items.contains(item)) {
                m_layout->removeWidget(item);
                item->hide();
            }
        }
        // Cards keep their widgets; only their places in the layout change.
        for (QWidget *item : items)
            m_layout->removeWidget(item);
        for (QWidget *item : items)
            m_layout->addWidget(item);
        m_order = items;
    }
    for (QWidget *item : items)
        item->show();
}

} // namespace qm
