/*
 * Measures and paints the timeline's rows for the list view. The list model says what a row is,
 * HistoryTimelineRows lays it out, and the window model supplies selection and scope. The style
 * and the heights are built on demand and kept, so the owner must call invalidate() whenever fonts
 * or row contents change. A new viewport width discards the heights without that call.
 */
#include "ui/history/history_timeline_delegate.h"

#include "history/history_window_model.h"
#include "ui/history/history_backgrounds.h"
#include "ui/history/history_timeline_list_model.h"
#include "ui/history/history_timeline_list_view.h"
#include "ui/history/history_timeline_rows.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

using Kind = HistoryTimelineListModel::Kind;

// The rows are held by reference and must stay alive while the delegate is in use; the view is its
// parent and deletes it.
HistoryTimelineDelegate::HistoryTimelineDelegate(HistoryViewContext context, const HistoryTimelineListModel &rows,
                                                 HistoryTimelineListView *view)
    : QStyledItemDelegate(view), m_context(std::move(context)), m_rows(rows), m_view(view)
{
}

void HistoryTimelineDelegate::invalidate()
{
    m_style.reset();
    m_heights.clear();
}

// Built on the first use after invalidate(), so several changes in a row cost one build. The
// returned reference is good only until the next invalidate().
const HistoryRowStyle &HistoryTimelineDelegate::style() const
{
    if (!m_style)
        m_style.emplace(m_context.theme);
    return *m_style;
}

// The clamp covers a viewport narrower than its paddings: 20 px with 16 px on each side would give
// -12, and gives 0 instead.
double HistoryTimelineDelegate::rowWidth() const
{
    return std::max(0.0, m_view->viewport()->width() - 2 * sidePadding);
}

QMarginsF HistoryTimelineDelegate::itemMargins(int row) const
{
    const bool actions = m_rows.isActions();
    if (m_rows.kind(row) == Kind::heading)
        return QMarginsF(sidePadding, m_rows.isFirstHeading(row) ? 0 : groupSpacing, sidePadding, actions ? 8 : 9);
    const bool last = row == m_rows.rowCount() - 1;
    // The very last row ends with the side padding. The last row of an earlier group gets no
    // bottom margin, because the heading after it brings the group spacing as its top margin.
    return QMarginsF(sidePadding, 0, sidePadding, last ? sidePadding : m_rows.isLastOfGroup(row) ? 0 : rowSpacing);
}

// A selection without a value compares unequal to every id, so no row is highlighted then.
bool HistoryTimelineDelegate::isSelected(int row) const
{
    const HistoryWindowModel &model = m_context.model;
    if (const HistoryTimelineEntry *entry = m_rows.entry(row))
        return model.selectedEntryID() == entry->id;
    if (const HistoryActionEvent *action = m_rows.action(row))
        return model.selectedActionID() == action->id;
    return false;
}

// Laid out anew for each paint, so headings and relative times follow the clock.
HistoryRowDrawing HistoryTimelineDelegate::drawing(int row) const
{
    const double width = rowWidth();
    const bool scoped = m_context.model.isProjectScoped();
    switch (m_rows.kind(row)) {
    case Kind::heading:
        return HistoryTimelineRows::dayHeading(m_rows.headingTitle(row, m_context.now()), m_rows.headingCount(row),
                                               width, style());
    case Kind::span:
        return HistoryTimelineRows::spanRow(*m_rows.entry(row), scoped, width, m_context.now(), style());
    case Kind::action:
        return HistoryTimelineRows::actionRow(*m_rows.action(row), scoped, m_rows.showsTimestamp(row), width,
                                              style());
    }
    return {};
}

// Must use the same scope, width and style as drawing(), or the row would be cut off or leave a
// gap. No clock goes in, so a cached height stays valid as relative times move on.
double HistoryTimelineDelegate::rowHeight(int row) const
{
    const bool scoped = m_context.model.isProjectScoped();
    switch (m_rows.kind(row)) {
    case Kind::heading:
        return HistoryTimelineRows::dayHeadingHeight(style());
    case Kind::span:
        return HistoryTimelineRows::spanRowHeight(*m_rows.entry(row), scoped, rowWidth(), style());
    case Kind::action:
        return HistoryTimelineRows::actionRowHeight(*m_rows.action(row), scoped, rowWidth(), style());
    }
    return 0;
}

QSize HistoryTimelineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const double width = rowWidth();
    // Row heights are computed for a given width, so a resize empties the cache.
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    const int row = index.row();
    auto found = m_heights.constFind(row);
    if (found == m_heights.constEnd()) {
        const QMarginsF margins = itemMargins(row);
        // Rounding up keeps the last fraction of a pixel: 33.4 plus margins of 0 and 6 gives 39.4,
        // stored as 40.
        found = m_heights.insert(row, int(std::ceil(rowHeight(row) + margins.top() + margins.bottom())));
    }
    return QSize(int(width + 2 * sidePadding), *found);
}

void HistoryTimelineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const int row = index.row();
    const QMarginsF margins = itemMargins(row);
    // Takes off the same margins that sizeHint() added, so the content starts below the row's gap.
    const QRectF frame = QRectF(option.rect).marginsRemoved(margins);
    const HistoryRowDrawing rowDrawing = drawing(row);
    if (m_rows.kind(row) != Kind::heading) {
        // Painted first so that it lies under the content. It takes the drawing's height because
        // the frame can be almost a pixel taller after the rounding in sizeHint().
        HistoryBackgrounds::paintPillRow(*painter, QRectF(frame.topLeft(), QSizeF(frame.width(), rowDrawing.height)),
                                         isSelected(row), m_view->hoverAmount(row), style().theme);
    }
    rowDrawing.paint(*painter, frame.topLeft(), style().pills);
}

} // namespace qm
