#pragma once

#include "ui/history/history_row_drawing.h"
#include "ui/history/history_row_style.h"
#include "ui/history/history_view_context.h"

#include <QtCore/QHash>
#include <QtWidgets/QStyledItemDelegate>
#include <optional>

namespace qm {

class HistoryTimelineListModel;
class HistoryTimelineListView;

// Paints the timeline's rows (day headings, span rows, action rows) with their pill
// chrome, and tells the list view how tall each is at the view's width. Heights are
// kept until the rows, the width or the theme change.
class HistoryTimelineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Room around the rows: the column's padding, the space between day groups, under a
    // heading and between rows.
    static constexpr double sidePadding = 16;
    static constexpr double groupSpacing = 20;
    static constexpr double rowSpacing = 4;

    HistoryTimelineDelegate(HistoryViewContext context, const HistoryTimelineListModel &rows,
                            HistoryTimelineListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the kept heights and styles (the rows or the theme changed).
    void invalidate();
    // The drawing of a row at the view's present width, without its room around.
    HistoryRowDrawing drawing(int row) const;
    // Where the row's own drawing starts within its item rectangle.
    QMarginsF itemMargins(int row) const;

private:
    const HistoryRowStyle &style() const;
    // The height of a row's drawing, found without drawing it.
    double rowHeight(int row) const;
    double rowWidth() const;
    bool isSelected(int row) const;

    HistoryViewContext m_context;
    const HistoryTimelineListModel &m_rows;
    HistoryTimelineListView *m_view;
    mutable std::optional<HistoryRowStyle> m_style;
    mutable QHash<int, int> m_heights;
    mutable double m_heightsWidth = -1;
};

} // namespace qm
