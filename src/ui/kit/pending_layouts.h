#pragma once

// Qt lays out nested widgets one level per event-loop turn: a widget whose size hint
// changed asks its parent for a new layout with a posted event, which waits for the
// next turn, while the window's paint request is already queued. A change deep in a
// window then reaches the screen in several frames, the outer levels a frame late each
// (a header that loses a line shows its title out of place until the third frame).
// A window that settles its layouts before it paints shows them in one frame.

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

// Brings every layout within `widget` up to date, innermost first, without waiting for
// the requests Qt has posted (those find nothing left to do). Layouts already up to date
// cost a check each. Does nothing while `presentAhead` paints.
void settleLayouts(QWidget *widget);

// Puts `widget` on the screen at once, laid out within the place it has now: the layouts
// around it, and the views that refresh after it in this event-loop turn, follow in the
// window's next frame. For the part of a window that must answer first (the header of a
// new focus) while the rest takes longer to refresh and draw.
void presentAhead(QWidget *widget);

} // namespace qm
