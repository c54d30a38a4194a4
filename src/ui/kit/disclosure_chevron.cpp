/*
 * Paints a right-pointing symbol, turned a quarter when open, either straight into a caller's
 * painter or through a small widget that passes its own state to that same function.
 */
#include "ui/kit/disclosure_chevron.h"

#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

void paintDisclosureChevron(QPainter &painter, QPointF center, double size, const QColor &color, bool open)
{
    painter.save();
    // With the origin moved to the centre, the turn leaves the mark in place; y grows downwards,
    // so 90 degrees is clockwise and right becomes down.
    painter.translate(center);
    if (open)
        painter.rotate(90);
    SymbolIcon::paint(painter, QRectF(-size / 2, -size / 2, size, size), QStringLiteral("chevron.right"), color);
    painter.restore();
}

DisclosureChevron::DisclosureChevron(const ThemeManager &theme, double size, ThemeColor color, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_size(size), m_color(color)
{
    setFixedSize(8, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DisclosureChevron::setOpen(bool open)
{
    m_open = open;
    update();
}

void DisclosureChevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDisclosureChevron(painter, QRectF(rect()).center(), m_size, m_color.resolved(m_theme.current()), m_open);
}

} // namespace qm
