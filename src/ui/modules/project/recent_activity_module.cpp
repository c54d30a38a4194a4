/*
 * Shows the store's recent activity as a list of pooled rows inside a resizable area. buildBody()
 * creates the body, whose constructor sets up the layout, the row pool and the resizable area and
 * then starts an observation. From there on control comes in through refresh(), on a change of the
 * activity field or of the theme. The body keeps no copy of the entries: each refresh reads them
 * from the store again and writes them into the rows by position.
 */
#include "ui/modules/project/recent_activity_module.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/modules/symbol_entry_row.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

class RecentActivityBody : public QWidget {
public:
    RecentActivityBody(SidebarRootState &root, const QString &heightKey) : m_root(root)
    {
        setObjectName(QStringLiteral("recentActivityBody"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *rows = new QWidget;
        rows->setObjectName(QStringLiteral("activityRows"));
        m_rowsLayout = new QVBoxLayout(rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setAlignment(Qt::AlignTop);
        // The first callback makes the row for an index, the second puts it into the layout. Both
        // use objects made just above, so the pool is created here and not in the initialiser
        // list.
        m_rows.emplace(
            [this, rows](qsizetype) {
                auto *row = new SymbolEntryRow(SymbolEntryRow::Alignment::centre, {ThemeColorRole::text2, 1},
                                               m_root.theme(), rows);
                row->setObjectName(QStringLiteral("activityRow"));
                return row;
            },
            [this](SymbolEntryRow *row, qsizetype) { m_rowsLayout->addWidget(row); });
        ResizableModuleContentOptions options;
        options.defaultHeight = 180;
        options.minHeight = 120;
        options.maxHeight = 420;
        auto *list = resizableModuleContent(root, heightKey, options, rows);
        list->setObjectName(QStringLiteral("recentActivityList"));
        layout->addWidget(list);

        // Stays last in the constructor: refreshNow() runs refresh(), which dereferences both the
        // pool and the rows' layout.
        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(root.store(), {SidebarStoreField::RecentActivity}).theme(root.theme());
        observation->refreshNow();
    }

private:
    void refresh()
    {
        const QList<ActivityItem> &activity = m_root.store().dashboard().recentActivity;
        // Set again on each refresh because the line spacing is a theme setting. The cast drops
        // the fraction: a line spacing of 4.5 gives 10.
        m_rowsLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 6));
        // The pool is brought to the number of entries first, so that row i and entry i match in
        // the loop below. Every row is then filled anew, since a reused one may still hold another
        // entry.
        const QList<SymbolEntryRow *> &rows = m_rows->resize(activity.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i]->setEntry(activity[i].iconName, activity[i].title, std::nullopt, activity[i].subtitle);
    }

    SidebarRootState &m_root;
    QVBoxLayout *m_rowsLayout;
    std::optional<WidgetRowPool<SymbolEntryRow>> m_rows;
};

} // namespace

QWidget *RecentActivityModuleView::buildBody()
{
    // Without a height key of its own the card uses its module's raw value as the key.
    return new RecentActivityBody(root(), heightKey().value_or(rawValue(module())));
}

} // namespace qm
