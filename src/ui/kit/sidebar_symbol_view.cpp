/*
 * Draws one symbol in a square around the frame's centre, in the colour last handed in; it follows
 * no theme, so the caller must call setSymbol() again when the colour should change.
 */
#include "ui/kit/sidebar_symbol_view.h"

#include "ui/kit/symbol_icon.h"

#include <QtGui/QPainter>

namespace qm {

SidebarSymbolView::SidebarSymbolView(QSize frame, double symbolSize, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_symbolSize(symbolSize)
{
    setFixedSize(frame);
}

void SidebarSymbolView::setSymbol(const QString &name, const QColor &color)
{
    if (name == m_symbol && color == m_color)
        return;
    m_symbol = name;
    m_color = color;
    update();
}

void SidebarSymbolView::setTopOffset(double offset)
{
    m_topOffset = offset;
    update();
}

void SidebarSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The offset moves the drawing and not the widget, so a symbol pushed past the frame is
    // clipped.
    const QPointF centre = QRectF(rect()).center() + QPointF(0, m_topOffset);
    SymbolIcon::paint(painter,
                      QRectF(centre - QPointF(m_symbolSize / 2, m_symbolSize / 2), QSizeF(m_symbolSize, m_symbolSize)),
                      m_symbol, m_color);
}

} // namespace qm
