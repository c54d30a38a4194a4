/*
 * Swaps scroll positions by key: switchTo stores the outgoing position and sets a target, the
 * range signals apply it again, and a scroll not made by moveToWanted ends it.
 */
#include "ui/kit/kept_scroll_positions.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace qm {

KeptScrollPositions::KeptScrollPositions(QAbstractScrollArea *area, const QString &key)
    : QObject(area), m_area(area), m_key(key)
{
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            if (m_wanted)
                moveToWanted();
        });
        // The user, or anything else, scrolled: that position is the one to keep.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_moving)
                m_wanted.reset();
        });
    }
}

QPoint KeptScrollPositions::current() const
{
    return {m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()};
}

void KeptScrollPositions::switchTo(const QString &key)
{
    if (key == m_key)
        return;
    // A target not yet reached counts before the bar's value: with 500 wanted and a maximum of 200
    // the bar stands at 200, yet 500 is kept.
    m_positions.insert(m_key, m_wanted.value_or(current()));
    m_key = key;
    m_wanted = m_positions.value(key, QPoint(0, 0));
    moveToWanted();
}

void KeptScrollPositions::moveToWanted()
{
    QScrollBar *horizontal = m_area->horizontalScrollBar();
    QScrollBar *vertical = m_area->verticalScrollBar();
    // setValue emits valueChanged at once; without the flag the horizontal move would clear
    // m_wanted before its y is read.
    m_moving = true;
    horizontal->setValue(std::min(m_wanted->x(), horizontal->maximum()));
    vertical->setValue(std::min(m_wanted->y(), vertical->maximum()));
    m_moving = false;
}

} // namespace qm
