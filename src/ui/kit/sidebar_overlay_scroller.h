#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QScrollBar>

namespace qm {

// A thin scroller drawn over a scroll area's content: a dark rounded knob that mirrors
// the area's own (hidden) scroll bar and moves it when dragged or clicked.
class SidebarOverlayScroller : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 8;
    static constexpr int minimumKnobLength = 18;

    SidebarOverlayScroller(QScrollBar *source, QWidget *parent);

    QScrollBar *source() const { return m_source; }
    Qt::Orientation orientation() const;
    // The opacity of the whole scroller.
    double scrollerAlpha() const { return m_alpha; }
    void setScrollerAlpha(double alpha);
    // Where the knob is drawn, in this widget's coordinates; empty without a range.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double along(const QPointF &point) const;
    double trackLength() const;
    double knobLength() const;

    QPointer<QScrollBar> m_source;
    double m_alpha = 1.0;
    // While dragging: where on the knob it was grabbed; negative otherwise.
    double m_grabOffset = -1;
};

} // namespace qm
