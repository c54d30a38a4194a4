#pragma once

#include "history/history_filters.h"
#include "history/history_export.h"

#include <QtWidgets/QMenu>
#include <optional>

namespace qm {

class HistoryWindowModel;

// The items of the History window's Export menu: the current view as Markdown and as
// JSON, then, while a span or an action is selected, a separator and the selected one
// ("Focus Span" or "Action" by the mode). None is ever disabled.
struct HistoryExportMenuItem {
    QString title; // empty: a separator
    bool selectedOnly = false;
    HistoryExportFormat format = HistoryExportFormat::markdown;
    bool operator==(const HistoryExportMenuItem &) const = default;
};
QList<HistoryExportMenuItem> historyExportMenuItems(bool hasSelection, HistoryTimelineMode mode);

// The menu itself: its items are made from the model each time it opens, and each
// calls the model's export.
class HistoryExportMenu : public QMenu {
    Q_OBJECT
public:
    HistoryExportMenu(HistoryWindowModel &model, QWidget *parent = nullptr);

    // Makes the items from the model's present state (also done as the menu opens).
    void rebuild();

private:
    HistoryWindowModel &m_model;
};

} // namespace qm
