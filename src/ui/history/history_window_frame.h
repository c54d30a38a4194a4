#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>

namespace qm {

// Where the History window opens, in screen coordinates of the window's content.
namespace HistoryWindowFrame {

// The first frame: `size` centred in the primary screen's available area.
QRect centred(QSize size, const QRect &primaryArea);
// A saved frame as it is restored: where it was while it meets one of the screens'
// available areas; otherwise (a monitor was removed) centred on the primary screen at
// its saved size, made to fit that screen. Never below `minimum`.
QRect restored(const QRect &saved, const QList<QRect> &screenAreas, const QRect &primaryArea, QSize minimum);

} // namespace HistoryWindowFrame

} // namespace qm
