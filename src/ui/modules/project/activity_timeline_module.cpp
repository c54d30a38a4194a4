/*
 * Shows the store's timeline as a card in two parts that observe the store separately: the module
 * view keeps the subtitle and the body it builds keeps the rows. Both derive a fresh model through
 * the same function from the same store field, so the count and the rows agree. The body also
 * observes the theme, because its row spacing comes from the theme settings. Its constructor has
 * to create the labels, the layout, the row pool and the list before the first refresh, which
 * dereferences them.
 */
#include "ui/modules/project/activity_timeline_module.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/modules/project/activity_timeline_model.h"
#include "ui/modules/symbol_entry_row.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

ActivityTimelineModel timelineModel(const SidebarStore &store)
{
    return activityTimelineModel(store.dashboard().timelineEvents);
}

class ActivityTimelineBody : public QWidget {
public:
    ActivityTimelineBody(SidebarRootState &root, const QString &heightKey) : m_root(root)
    {
        setObjectName(QStringLiteral("activityTimelineBody"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_empty = makeSidebarEmptyText(noTimelineEventsText, root.theme(), this);
        layout->addWidget(m_empty);

        auto *rows = new QWidget;
        rows->setObjectName(QStringLiteral("timelineRows"));
        m_rowsLayout = new QVBoxLayout(rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setAlignment(Qt::AlignTop);
        // The pool can only be made here, not in the initializer list, because its callbacks need
        // the rows container and its layout. The first callback creates a row, the second places
        // it.
        m_rows.emplace(
            [this, rows](qsizetype) {
                auto *row = new SymbolEntryRow(SymbolEntryRow::Alignment::top, {ThemeColorRole::text3, 1},
                                               m_root.theme(), rows);
                row->setObjectName(QStringLiteral("timelineRow"));
                return row;
            },
            [this](SymbolEntryRow *row, qsizetype) { m_rowsLayout->addWidget(row); });
        ResizableModuleContentOptions options;
        options.defaultHeight = 220;
        options.minHeight = 120;
        options.maxHeight = 520;
        m_list = resizableModuleContent(root, heightKey, options, rows);
        m_list->setObjectName(QStringLiteral("activityTimelineList"));
        layout->addWidget(m_list);

        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(root.store(), {SidebarStoreField::TimelineEvents}).theme(root.theme());
        observation->refreshNow();
    }

private:
    void refresh()
    {
        const ActivityTimelineModel model = timelineModel(m_root.store());
        // Exactly one of the two is visible: the text when there are no events, otherwise the
        // list.
        m_empty->setVisible(model.events.isEmpty());
        m_list->setVisible(!model.events.isEmpty());
        // The cast drops the fraction: a line spacing of 2.5 gives 8, not 9.
        m_rowsLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 6));
        // Rows and events are paired by index, so a kept row is rewritten in full when the events
        // shift by one.
        const QList<SymbolEntryRow *> &rows = m_rows->resize(model.events.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TimelineEvent &event = model.events[i];
            rows[i]->setEntry(event.iconName, event.title, timelineTimeText(event.date), event.detail);
        }
    }

    // Held by reference and read again on each refresh, so the root state must outlive this
    // widget.
    SidebarRootState &m_root;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    std::optional<WidgetRowPool<SymbolEntryRow>> m_rows;
    QWidget *m_list;
};

} // namespace

ActivityTimelineModuleView::ActivityTimelineModuleView(const SidebarModuleContext &context)
    : SidebarModuleView(context)
{
    // This observation belongs to the module view, so the subtitle doesn't depend on a body having
    // been built. It leaves out the theme, as the text doesn't use it.
    auto *observation = new ViewObservation(this, [this] { card().setSubtitle(timelineModel(store()).subtitle); });
    observation->store(store(), {SidebarStoreField::TimelineEvents});
    observation->refreshNow();
}

QWidget *ActivityTimelineModuleView::buildBody()
{
    // Without a height key in the context the module's own raw value serves as the key, so the
    // body gets one in either case.
    return new ActivityTimelineBody(root(), heightKey().value_or(rawValue(module())));
}

} // namespace qm
