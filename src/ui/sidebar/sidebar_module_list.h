#pragma once

// SidebarModuleList: the module list of the selected tab. It keeps one card per module
// id for the panel's life, made the first time the module is shown, and only reorders,
// places and hides cards as the tab, the module order or demo mode change. The Git tab
// shows its fixed groups instead: "Project Git" (Git Status, Git History) and "Global
// Git" (Git Activity). A tab without modules shows its empty card; the footer row ends
// the list. Padded 14 on both sides, 12 at the top and 20 at the bottom; the theme's
// section spacing between the items.

#include "models/sidebar_module_id.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <map>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class GroupedModuleHeader;
class SidebarModuleCard;
class SidebarModuleRegistry;
class SidebarRootState;
class SidebarSection;

class SidebarModuleList : public QWidget {
    Q_OBJECT
public:
    SidebarModuleList(SidebarRootState &root, const SidebarModuleRegistry &registry, QWidget *parent = nullptr);

    // The module's card; null until it was first shown.
    SidebarModuleCard *card(SidebarModuleID module) const;
    // The cards made so far.
    int cardCount() const { return int(m_cards.size()); }
    // What the list shows, top to bottom (cards, group headers, the empty card, the
    // footer).
    QList<QWidget *> shownItems() const { return m_order; }
    SidebarSection *emptyCard() const { return m_emptyCard; }

    void refresh();

private:
    SidebarModuleCard *cardFor(SidebarModuleID module);
    QList<QWidget *> itemsForSelectedView();
    void updateEmptyCard();

    SidebarRootState &m_root;
    const SidebarModuleRegistry &m_registry;
    QVBoxLayout *m_layout;
    std::map<SidebarModuleID, SidebarModuleCard *> m_cards;
    GroupedModuleHeader *m_projectGitHeader;
    GroupedModuleHeader *m_globalGitHeader;
    SidebarSection *m_emptyCard;
    QPointer<QLabel> m_emptyHint;
    QWidget *m_footer = nullptr;
    QList<QWidget *> m_order;
};

} // namespace qm
