/*
 * Draws a clickable symbol whose colour and opacity are worked out afresh at every paint from the
 * enabled state, the pressed state and the theme in force. The setters store a value and ask for a
 * repaint, so several calls in a row can end in one paint. The theme manager is held by reference
 * and must outlive the button.
 */
#include "ui/kit/sidebar_symbol_button.h"

#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

SidebarSymbolButton::SidebarSymbolButton(const ThemeManager &theme, QSize frame, double symbolSize, QWidget *parent)
    : QAbstractButton(parent), m_theme(theme), m_frame(frame), m_symbolSize(symbolSize)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(frame);
    setAttribute(Qt::WA_Hover);
    connect(&theme, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SidebarSymbolButton::setSymbol(const QString &name)
{
    if (name == m_symbol)
        return;
    m_symbol = name;
    update();
}

void SidebarSymbolButton::setSymbolSize(double size)
{
    m_symbolSize = size;
    update();
}

void SidebarSymbolButton::setColor(ThemeColor color)
{
    m_color = color;
    // A fixed colour left in place would win over the role in symbolColor(), so the later call
    // must clear it.
    m_fixedColor.reset();
    update();
}

void SidebarSymbolButton::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    update();
}

void SidebarSymbolButton::setDisabledColor(std::optional<ThemeColor> color)
{
    m_disabledColor = color;
    update();
}

void SidebarSymbolButton::setDisabledOpacity(double opacity)
{
    m_disabledOpacity = opacity;
    update();
}

void SidebarSymbolButton::setDecoration(Decoration decoration)
{
    m_decoration = std::move(decoration);
    update();
}

QColor SidebarSymbolButton::symbolColor() const
{
    const ThemeDefinition &theme = m_theme.current();
    // The disabled colour comes before the fixed one; without it a disabled button keeps its
    // enabled colour and only the opacity tells the state.
    if (!isEnabled() && m_disabledColor)
        return m_disabledColor->resolved(theme);
    return m_fixedColor ? *m_fixedColor : m_color.resolved(theme);
}

void SidebarSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double opacity = isEnabled() ? 1 : m_disabledOpacity;
    if (isDown())
        opacity *= 0.5;
    // Set on the painter, so it dims the decoration along with the symbol.
    painter.setOpacity(opacity);
    const QRectF frame(rect());
    // A symbol of 12 in a frame 20 wide starts at 10 − 6 = 4.
    const QRectF symbol(frame.center() - QPointF(m_symbolSize / 2, m_symbolSize / 2), QSizeF(m_symbolSize, m_symbolSize));
    SymbolIcon::paint(painter, symbol, m_symbol, symbolColor());
    if (m_decoration)
        m_decoration(painter, frame, m_theme.current());
}

void SidebarSymbolButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit hovered();
}

} // namespace qm
