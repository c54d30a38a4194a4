/*
 * Builds the export menu from the model and passes the chosen action back to it.
 * historyExportMenuItems turns the selection and the mode into a plain list; rebuild() makes
 * actions and separators of it, and a triggered action calls one of the model's two export
 * methods.
 */
#include "ui/history/history_export_menu.h"

#include "history/history_window_model.h"

namespace qm {

QList<HistoryExportMenuItem> historyExportMenuItems(bool hasSelection, HistoryTimelineMode mode)
{
    using Format = HistoryExportFormat;
    QList<HistoryExportMenuItem> items{
        {QStringLiteral("Export Current View as Markdown"), false, Format::markdown},
        {QStringLiteral("Export Current View as JSON"), false, Format::json},
    };
    if (!hasSelection)
        return items;
    const QString selected = mode == HistoryTimelineMode::actions ? QStringLiteral("Export Selected Action as ")
                                                                   : QStringLiteral("Export Selected Focus Span as ");
    // An empty title stands for a separator in rebuild(); its other two values go unused.
    items.append({QString(), false, Format::markdown});
    items.append({selected + QStringLiteral("Markdown"), true, Format::markdown});
    items.append({selected + QStringLiteral("JSON"), true, Format::json});
    return items;
}

HistoryExportMenu::HistoryExportMenu(HistoryWindowModel &model, QWidget *parent)
    : QMenu(QStringLiteral("Export"), parent), m_model(model)
{
    setObjectName(QStringLiteral("HistoryExportMenu"));
    // Rebuilt before each showing, so the items match the selection at that moment; the direct
    // call below fills the menu before it is first shown.
    connect(this, &QMenu::aboutToShow, this, &HistoryExportMenu::rebuild);
    rebuild();
}

void HistoryExportMenu::rebuild()
{
    clear();
    const bool hasSelection = m_model.selectedEntry() || m_model.selectedAction();
    for (const HistoryExportMenuItem &item : historyExportMenuItems(hasSelection, m_model.timelineMode())) {
        if (item.title.isEmpty()) {
            addSeparator();
            continue;
        }
        QAction *action = addAction(item.title);
        action->setObjectName(item.title);
        // The item is captured by value because the list it comes from is gone when the loop ends.
        connect(action, &QAction::triggered, this, [this, item] {
            if (item.selectedOnly)
                m_model.exportSelectedEntry(item.format);
            else
                m_model.exportFilteredTimeline(item.format);
        });
    }
}

} // namespace qm
