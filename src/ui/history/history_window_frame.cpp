/*
 * Computes the window's opening frame from plain rectangles, without asking Qt for screens or
 * windows.
 */
#include "ui/history/history_window_frame.h"

#include <algorithm>

namespace qm::HistoryWindowFrame {

QRect centred(QSize size, const QRect &primaryArea)
{
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(primaryArea.center());
    return frame;
}

QRect restored(const QRect &saved, const QList<QRect> &screenAreas, const QRect &primaryArea, QSize minimum)
{
    const QSize size = saved.size().expandedTo(minimum);
    const bool onScreen = std::any_of(screenAreas.begin(), screenAreas.end(),
                                      [&saved](const QRect &area) { return area.intersects(saved); });
    if (onScreen)
        return QRect(saved.topLeft(), size);
    // The minimum is applied last and wins: a saved 2000x1200 on a 1440x860 area becomes 1440x860,
    // but a 700 px wide area still gets 820.
    return centred(size.boundedTo(primaryArea.size()).expandedTo(minimum), primaryArea);
}

} // namespace qm::HistoryWindowFrame
