/*
 * Draws a knob for a scroll bar that lives elsewhere and turns mouse input on it into changes of
 * that bar. It keeps no scroll position of its own: painting and hit testing both derive the knob
 * from the bar's range, page step and value. A drag or page click changes the bar's value, and the
 * bar's signal then repaints the knob. The bar is held weakly, so after its destruction nothing is
 * drawn and input has no effect.
 */
#include "ui/kit/sidebar_overlay_scroller.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace qm {

SidebarOverlayScroller::SidebarOverlayScroller(QScrollBar *source, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    const bool vertical = source->orientation() == Qt::Vertical;
    setObjectName(vertical ? QStringLiteral("sidebarVerticalScroller") : QStringLiteral("sidebarHorizontalScroller"));
    setAccessibleName(vertical ? tr("Vertical scroller") : tr("Horizontal scroller"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(source, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(source, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
}

Qt::Orientation SidebarOverlayScroller::orientation() const
{
    return m_source ? m_source->orientation() : Qt::Vertical;
}

void SidebarOverlayScroller::setScrollerAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

double SidebarOverlayScroller::along(const QPointF &point) const
{
    return orientation() == Qt::Vertical ? point.y() : point.x();
}

double SidebarOverlayScroller::trackLength() const
{
    return orientation() == Qt::Vertical ? height() : width();
}

// The knob takes the share of the track that the page has of the whole content: with a track of
// 200, a range of 300 and a page of 100 it is 200 * 100 / 400 = 50. The page counts as at least 1,
// so the divisor stays positive. On a track shorter than the minimum the lower bound drops to the
// track's length, as std::clamp needs its bounds in order. Callers must have checked m_source.
double SidebarOverlayScroller::knobLength() const
{
    const double range = double(m_source->maximum() - m_source->minimum());
    const double page = std::max(1, m_source->pageStep());
    const double length = trackLength() * page / (range + page);
    return std::clamp(length, std::min(double(minimumKnobLength), trackLength()), trackLength());
}

QRectF SidebarOverlayScroller::knobRect() const
{
    if (!m_source || m_source->maximum() <= m_source->minimum())
        return {};
    const double range = double(m_source->maximum() - m_source->minimum());
    const double knob = knobLength();
    // The knob's start moves over the track less the knob. With the track of 200 and knob of 50,
    // value 150 in 0 to 300 gives 0.5 * 150 = 75.
    const double start = (m_source->value() - m_source->minimum()) / range * (trackLength() - knob);
    // Inset across the scroller so the knob floats in its lane.
    const double inset = 1.5;
    if (orientation() == Qt::Vertical)
        return QRectF(inset, start, width() - 2 * inset, knob);
    return QRectF(start, inset, knob, height() - 2 * inset);
}

void SidebarOverlayScroller::paintEvent(QPaintEvent *)
{
    const QRectF knob = knobRect();
    if (knob.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const double radius = std::min(knob.width(), knob.height()) / 2;
    QPainterPath shape;
    shape.addRoundedRect(knob, radius, radius);
    // A dark knob, with a light rim that keeps it visible on dark backgrounds.
    painter.fillPath(shape, QColor(0, 0, 0, 140));
    painter.strokePath(shape, QPen(QColor(255, 255, 255, 110), 0.8));
}

void SidebarOverlayScroller::mousePressEvent(QMouseEvent *event)
{
    const QRectF knob = knobRect();
    // An empty knob also covers a destroyed bar, so m_source can be used without a check below.
    if (event->button() != Qt::LeftButton || knob.isEmpty()) {
        event->ignore();
        return;
    }
    const double position = along(event->position());
    const double knobStart = along(knob.topLeft());
    if (position >= knobStart && position <= knobStart + knobLength()) {
        // A value of 0 or more marks a drag in progress. A press beside the knob leaves it
        // negative, so moving the mouse after paging does not drag.
        m_grabOffset = position - knobStart;
    } else {
        m_source->triggerAction(position < knobStart ? QAbstractSlider::SliderPageStepSub
                                                     : QAbstractSlider::SliderPageStepAdd);
    }
    event->accept();
}

void SidebarOverlayScroller::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grabOffset < 0 || !m_source)
        return;
    // Inverts the formula in knobRect. Grabbed 10 into a knob of 50 on a track of 200, the mouse
    // at 85 gives (85 - 10) / 150 = 0.5, the middle of the range. A knob that fills the track has
    // no travel and would divide by zero.
    const double travel = trackLength() - knobLength();
    if (travel <= 0)
        return;
    const double fraction = std::clamp((along(event->position()) - m_grabOffset) / travel, 0.0, 1.0);
    m_source->setValue(m_source->minimum() + int(std::lround(fraction * (m_source->maximum() - m_source->minimum()))));
}

void SidebarOverlayScroller::mouseReleaseEvent(QMouseEvent *)
{
    m_grabOffset = -1;
}

void SidebarOverlayScroller::wheelEvent(QWheelEvent *event)
{
    if (m_source)
        QCoreApplication::sendEvent(m_source, event);
}

} // namespace qm
