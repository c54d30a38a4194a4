#pragma once

// SidebarModuleList: the module list of the selected tab. It keeps one card per module
// id for the panel's life, made the first time the module is shown, and only reorders,
// places and hides cards as the tab, the module order or demo mode change. The Git tab
// shows its fixed groups instead: "Project Git" (Git Status, Git History) and "Global
// Git" (Git Activity). A tab without modules shows its empty card; the footer row ends
// the list. Padded 14 on both sides, 12 at the top and 20 at the bottom; the theme's
// section spacing between the items.
//
// On the bottom edge the list is a row of columns instead (landscape): the Git tab's
// groups or the empty card in one column, the cards otherwise in runs of two (three on
// a bottom panel at least 560 high) per column, then a column with the footer; the
// columns have the widths of the screen's visible width, the row is inset 8 and its
// columns are 10 apart, always left to right.

#include "models/sidebar_module_id.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <map>

QT_BEGIN_NAMESPACE
class QBoxLayout;
class QLabel;
QT_END_NAMESPACE

namespace qm {

class GroupedModuleHeader;
class SidebarModuleCard;
class SidebarLandscapeColumn;
class SidebarModuleRegistry;
class SidebarRootState;
class SidebarSection;

class SidebarModuleList : public QWidget {
    Q_OBJECT
public:
    enum class Layout { column, landscape };

    SidebarModuleList(SidebarRootState &root, const SidebarModuleRegistry &registry, Layout layout = Layout::column,
                      QWidget *parent = nullptr);

    // The module's card; null until it was first shown.
    SidebarModuleCard *card(SidebarModuleID module) const;
    // The cards made so far.
    int cardCount() const { return int(m_cards.size()); }
    // What the list shows, top to bottom (cards, group headers, the empty card, the
    // footer).
    QList<QWidget *> shownItems() const { return m_order; }
    SidebarSection *emptyCard() const { return m_emptyCard; }
    // Landscape: the shown module columns, left to right, and the footer column.
    QList<SidebarLandscapeColumn *> shownColumns() const;
    SidebarLandscapeColumn *footerColumn() const { return m_footerColumn; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SidebarModuleCard *cardFor(SidebarModuleID module);
    QList<QWidget *> itemsForSelectedView();
    void updateEmptyCard();
    void placeInColumn(const QList<QWidget *> &items);
    void placeInColumns(const QList<QWidget *> &items);

    SidebarRootState &m_root;
    const SidebarModuleRegistry &m_registry;
    const Layout m_layoutKind;
    QBoxLayout *m_layout;
    QList<SidebarLandscapeColumn *> m_columns;
    SidebarLandscapeColumn *m_footerColumn = nullptr;
    int m_modulesPerColumn = 0;
    std::map<SidebarModuleID, SidebarModuleCard *> m_cards;
    GroupedModuleHeader *m_projectGitHeader;
    GroupedModuleHeader *m_globalGitHeader;
    SidebarSection *m_emptyCard;
    QPointer<QLabel> m_emptyHint;
    QWidget *m_footer = nullptr;
    QList<QWidget *> m_order;
};

} // namespace qm
