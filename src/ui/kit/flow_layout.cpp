/*
 * Places children row by row from their sizes alone, and lets a Qt layout use that one computation
 * for its height, its size hint and the real placement, so that the three agree. Sizes are read
 * from the items afresh each time. The layout owns its items until takeAt gives them up.
 */
#include "ui/kit/flow_layout.h"

#include <cmath>
#include <limits>

namespace qm {

FlowRows flowRows(const QList<QSizeF> &sizes, double width, double spacing)
{
    FlowRows result;
    result.frames.reserve(sizes.size());
    double rowWidth = 0;
    double rowHeight = 0;
    double rowTop = 0;
    double widest = 0;
    for (const QSizeF &size : sizes) {
        // At width 100 and spacing 8, widths 40, 50 and 30 (each 20 high) give 40 + 8 + 50 = 98,
        // which fits, then 98 + 8 + 30 = 136, which wraps: the third lands at (0, 28) and the size
        // is 98 by 48.
        if (rowWidth > 0 && rowWidth + spacing + size.width() > width) {
            widest = std::max(widest, rowWidth);
            rowTop += rowHeight + spacing;
            rowWidth = 0;
            rowHeight = 0;
        }
        const double x = rowWidth > 0 ? rowWidth + spacing : 0;
        result.frames.append(QRectF(QPointF(x, rowTop), size));
        rowWidth = x + size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    result.size = QSizeF(std::max(widest, rowWidth), rowTop + rowHeight);
    return result;
}

FlowLayout::FlowLayout(double spacing, QWidget *parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // From here the caller owns the item; the destructor no longer deletes it.
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    // An empty item, such as a hidden widget, still gets an entry, so that the frames and m_items
    // share their indexes.
    for (const QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

FlowRows FlowLayout::rows(double width) const
{
    return flowRows(itemSizes(), width, m_spacing);
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Rounded up, so that a fractional height does not cut into the last row.
    return int(std::ceil(rows(width - m.left() - m.right()).size.height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    // No finite sum exceeds infinity, so this measures the row with nothing wrapped.
    const QSizeF open = rows(std::numeric_limits<double>::infinity()).size;
    return QSize(int(std::ceil(open.width())) + m.left() + m.right(),
                 int(std::ceil(open.height())) + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Any width will do: what does not fit wraps, and the height follows the width.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const FlowRows placed = rows(area.width());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QRectF frame = placed.frames[i].translated(area.topLeft());
        m_items[i]->setGeometry(QRect(QPoint(int(std::round(frame.x())), int(std::round(frame.y()))),
                                      m_items[i]->sizeHint()));
    }
}

} // namespace qm
